// The sandbox file's parser on any bytes: it takes the document or says, in
// one line, why not; a refused document leaves the defaults it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "sim/SimServices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tw::Sandbox sb;
  std::string error;
  if (tw::ParseSandbox(text, sb, error)) {
    TW_FUZZ_CHECK(error.empty());
    for (const tw::Sandbox::Network* n : {&sb.admob, &sb.unity}) {
      TW_FUZZ_CHECK(n->latency >= 0 && n->length >= 0);
      for (double f : {n->fillBanner, n->fillInterstitial, n->fillRewarded, n->fillAppOpen})
        TW_FUZZ_CHECK(f >= 0 && f <= 1);
    }
  } else {
    TW_FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
  }
  return 0;
}
