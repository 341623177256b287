// The command line parser on any arguments (the input split at NUL bytes, as
// argv would hold them): it accepts them or refuses them with one message
// that starts as every message of the game's does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  const tw::ParseResult r = tw::ParseOptions(args);
  if (r.action == tw::ParseResult::Action::Fail) {
    TW_FUZZ_CHECK(r.error.starts_with("twinwalls: "));
  } else {
    TW_FUZZ_CHECK(r.error.empty());
    TW_FUZZ_CHECK(r.options.fps >= 1 && r.options.fps <= 1000);
    TW_FUZZ_CHECK(r.options.seconds >= 0);
  }
  return 0;
}
