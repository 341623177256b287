// The script parser on any bytes: it reads them or names the line that is
// wrong, in one line; what it reads is in file order with times that never
// go back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Script.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tw::Script script;
  std::string error;
  if (!tw::ParseScript(text, "fuzz.txt", script, error)) {
    TW_FUZZ_CHECK(error.starts_with("twinwalls: fuzz.txt:"));
    TW_FUZZ_CHECK(error.find('\n') == std::string::npos);
    return 0;
  }
  int line = 0;
  double at = 0;
  for (const tw::ScriptCommand& c : script.commands) {
    TW_FUZZ_CHECK(c.line > line);
    line = c.line;
    // An "after" counts from the previous command; the "at" times never go back.
    TW_FUZZ_CHECK(c.at >= 0);
    if (c.after) continue;
    TW_FUZZ_CHECK(c.at >= at);
    at = c.at;
  }
  return 0;
}
