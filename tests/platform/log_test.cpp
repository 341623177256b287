// The log: one message, one line, whatever the message holds.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tw {
namespace {

TEST(Log, AMessageWithLineBreaksStaysOneLineWithItsLevel) {
  struct Case {
    LogLevel level;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {LogLevel::Warning, "app open ad failed to load\ncode 1: no fill",
       "[warning] app open ad failed to load code 1: no fill"},
      {LogLevel::Info, "a\r\nb", "[info] a  b"},
      {LogLevel::Error, "\n", "[error]  "},
      {LogLevel::Info, "plain", "[info] plain"},
  };
  const std::string path = ::testing::TempDir() + "/tw_log_test.txt";
  Log log;
  log.SetStdout(false);
  log.KeepLines(true);
  ASSERT_TRUE(log.OpenFile(path));
  for (const Case& c : cases) log.Write(c.level, c.text);
  // Read while the log is still open, so every Write must already have reached the file.
  std::ifstream in(path);
  std::stringstream file;
  file << in.rdbuf();
  std::string expected;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    // Stops before indexing past the kept lines if fewer were kept than written.
    ASSERT_LT(i, log.Lines().size());
    EXPECT_EQ(log.Lines()[i], cases[i].line);
    expected += std::string(cases[i].line) + "\n";
  }
  // Comparing the whole file also catches surplus lines, which the loop would not notice.
  EXPECT_EQ(file.str(), expected);
}

}  // namespace
}  // namespace tw
