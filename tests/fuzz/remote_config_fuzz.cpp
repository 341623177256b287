// The remote configuration client on any document: it fetches as a success
// or a failure, never crashes, and every key then reads through the two views
// consistently (a missing key is "" and false; true only for true, "true", "1").
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/engine.h"
#include "sim/SimRemoteConfig.h"

namespace {

const char* const kKeys[] = {
    "Update_TitleText",
    "GDPR_Status",
    "GDPR_TestID",
    "_Ask_For_Update",
    "_Can_ShowAds",
    "_Is_Alternate_Ads",
    "_TestMode",
    "Show_ShopButton",
    "Provider_AppOpen",
    "Live_Version",
    "Show_Rating_After",
    "MyPlayStoreLink",
    "Unity_Game_ID",
    "AdMob_Test_Android_AppID",
    "",
};

// Frames until the task is done; the fetch runs on a worker thread of its own.
template <class T>
void Finish(tw::Engine& e, const tw::Task<T>& t) {
  for (int i = 0; i < 100 && !t.IsCompleted(); ++i) {
    e.MainThread().WaitForHolds(5);
    e.Frame(1.0 / 60);
  }
  TW_FUZZ_CHECK(t.IsCompleted());
  e.Frame(1.0 / 60);  // the continuations and the warning
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::Engine e;
  e.Logger().SetStdout(false);
  tw::SimConfig config;
  config.bundledDocument.assign(reinterpret_cast<const char*>(data), size);
  config.headless = true;
  tw::SimRemoteConfig client(e, config);
  Finish(e, client.FetchAsync(0));
  const tw::ConfigInfo info = client.Info();
  TW_FUZZ_CHECK(info.FetchStatus != tw::LastFetchStatus::Pending);
  if (info.FetchStatus == tw::LastFetchStatus::Failure) {
    TW_FUZZ_CHECK(e.Logger().ErrorCount() == 0);  // a warning, not an error
  } else {
    Finish(e, client.ActivateAsync());
  }
  for (const char* key : kKeys) {
    const tw::ConfigValue v = client.GetValue(key);
    if (v.BooleanValue) TW_FUZZ_CHECK(v.StringValue == "true" || v.StringValue == "1");
  }
  TW_FUZZ_CHECK(client.GetValue("no such key, surely").StringValue.empty());
  return 0;
}
