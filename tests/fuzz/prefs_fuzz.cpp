// The preferences file's parser on any bytes: it parses them or says why not,
// and what a parsed store writes reads back as the same store, written the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/log.h"
#include "platform/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tw::Log log;  // quiet: the warnings are made, not printed
  log.SetStdout(false);
  tw::Prefs once;
  // A store on a file that is not there, so that parsing also words its warnings.
  once.OpenReadOnly("/nonexistent/twinwalls-fuzz/prefs.json", log);
  std::string error;
  if (!once.Parse(text, error)) {
    TW_FUZZ_CHECK(!error.empty());
    TW_FUZZ_CHECK(once.GetInt("HighScore", 7) == 7);  // nothing of it is kept
    return 0;
  }
  const std::string written = once.ToText();
  tw::Prefs twice;
  TW_FUZZ_CHECK(twice.Parse(written, error));
  TW_FUZZ_CHECK(twice.ToText() == written);
  return 0;
}
