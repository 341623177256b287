// What a run is asked to write, by its script or its command line, is
// written, or the run fails saying which file it did not write.
#include "app/binary_fixture.h"

namespace tw {
namespace {

// One run to try. The "@" marks let the table name an output file whose path is known only once
// the fixture supplies it.
struct Case {
  const char* name;
  std::string script;             // "@" stands for the output file
  std::vector<std::string> args;  // "@" likewise
  const char* error;              // the start of the error line; none: the run succeeds
};
// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its name instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct Outputs : Binary, ::testing::WithParamInterface<Case> {};

// Replaces the first "@" only; text without one comes back unchanged, so plain arguments such as
// "--dump" can pass through too.
std::string With(std::string text, const std::string& file) {
  if (size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, file);
  return text;
}

TEST_P(Outputs, AnOutputNotWrittenFailsTheRun) {
  const Case& c = GetParam();
  const std::string out = File("out.x");
  std::vector<std::string> args = {"--headless",       "--offline", "--prefs",
                                   File("prefs.json"), "--seconds", "12"};
  if (!c.script.empty()) {
    WriteAll(dir / "s.txt", With(c.script, out));
    args.insert(args.end(), {"--script", File("s.txt")});
  }
  for (const std::string& a : c.args) args.push_back(With(a, out));
  const Outcome o = Run(args);
  // A null error marks the case where the run must succeed and leave the file behind.
  if (!c.error) {
    EXPECT_EQ(o.code, 0) << o.out << o.err;
    EXPECT_TRUE(fs::exists(out));
    return;
  }
  EXPECT_EQ(o.code, 1) << o.out << o.err;
  EXPECT_FALSE(fs::exists(out));
  // The timed cases carry "@" in the expected error as well, so it is filled in before counting.
  // Exactly one line may start with it.
  EXPECT_EQ(CountPrefix(o.out, With(c.error, out)), 1) << o.out;
}

// The runs last 12 s. A foreground due 30 s after the background, a screenshot 20 s after the wait
// and outputs timed at 20 s all fall past that end.
INSTANTIATE_TEST_SUITE_P(
    Binary, Outputs,
    ::testing::Values(
        Case{"ADumpReachedIsWritten", "at 0 wait HomePopUp 10\nafter 0.5 dump @\n", {}, nullptr},
        Case{"ADumpAfterAReturnTheRunNeverReached",
             "at 0 wait HomePopUp 10\nafter 1 background\nafter 30 foreground\nafter 0 dump @\n",
             {},
             "[error] script "},
        Case{"AScreenshotTheRunNeverReached",
             "at 0 wait HomePopUp 10\nafter 20 screenshot @\n",
             {},
             "[error] script "},
        Case{"ADumpAfterQuit", "at 1 quit\nat 2 dump @\n", {}, "[error] script "},
        Case{"ATimedDumpPastTheEnd", "", {"--dump", "20:@"}, "[error] the scene dump @ at 20 s"},
        Case{"ATimedScreenshotPastTheEnd",
             "",
             {"--screenshot", "20:@"},
             "[error] the screenshot @ at 20 s"}),
    [](const auto& info) { return std::string(info.param.name); });

// The dump is the fourth line of the script, hence ":4:" in the message.
TEST_F(Binary, TheErrorNamesTheScriptLineAndWhenTheRunEnded) {
  WriteAll(dir / "s.txt",
           "at 0 wait HomePopUp 10\nafter 1 background\nafter 30 foreground\n"
           "after 0 dump " +
               File("d.json") + "\n");
  const Outcome o = Run({"--headless", "--offline", "--prefs", File("prefs.json"), "--seconds",
                         "12", "--script", File("s.txt")});
  EXPECT_EQ(o.code, 1);
  EXPECT_TRUE(HasLine(o.out, "[error] script " + File("s.txt") + ":4: dump " + File("d.json") +
                                 " was not written: the run ended at 12 s"))
      << o.out;
}

}  // namespace
}  // namespace tw
