// The preferences file's parser on any bytes: it parses them or says why not,
// what a parsed store writes reads back as the same store, written the same,
// and the game's own shape read straight from the text writes what the full
// parser makes of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

// A section this game does not use, put first: a store with it is always
// read by the full parser.
constexpr std::string_view kForeign = R"("~x":0)";

}  // namespace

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

  // The same store with a section the game does not use, first: the full
  // parser reads it, and it writes the same text with that section among
  // the others.
  if (text.find("~x") != std::string_view::npos) return 0;
  const size_t open = text.find('{');  // the top level's, as it parsed as an object
  TW_FUZZ_CHECK(open != std::string_view::npos);
  size_t next = open + 1;
  while (next < text.size() &&
         std::string_view(" \t\r\n").find(text[next]) != std::string_view::npos)
    ++next;
  const bool empty = next < text.size() && text[next] == '}';
  std::string foreign(text.substr(0, open + 1));
  foreign += kForeign;
  if (!empty) foreign += ',';
  foreign += text.substr(open + 1);
  tw::Prefs full;
  TW_FUZZ_CHECK(full.Parse(foreign, error));
  const std::string all = full.ToText();
  auto without = [&](const std::string& member) {
    std::string rest = all;
    if (const size_t at = rest.find(member); at != std::string::npos) rest.erase(at, member.size());
    return rest;
  };
  const std::string member(kForeign);
  TW_FUZZ_CHECK(without("," + member) == written || without(member + ",") == written);
  return 0;
}
