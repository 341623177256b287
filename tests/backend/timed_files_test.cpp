#include <gtest/gtest.h>

#include "backend/ScreenshotRequest.h"
#include "backend/TimedFiles.h"

namespace tw {
namespace {

// Both loops take their timed files through this: in time order, the command
// line's order for one time, a frame time a rounding away from a request
// counts as reached, and what never fell due is one warning each.
TEST(TimedFiles, FallDueInTimeOrderAndAreAnErrorOnceForEachNeverReached) {
  TimedFiles<ScreenshotRequest> timed(
      {{2, "b.png"}, {0.1, "a.png"}, {2, "c.png"}, {9, "late.png"}, {3.5, "later.png"}});
  std::vector<std::string> due;
  timed.Due(0, due);
  EXPECT_TRUE(due.empty());
  // Six frames at 60 fps add up to a hair under 0.1.
  double t = 0;
  for (int i = 0; i < 6; ++i) t += 1.0 / 60;
  ASSERT_LT(t, 0.1);
  timed.Due(t, due);
  EXPECT_EQ(due, std::vector<std::string>{"a.png"});
  timed.Due(3, due);
  EXPECT_EQ(due, (std::vector<std::string>{"a.png", "b.png", "c.png"}));

  Log log;
  log.SetStdout(false);
  log.KeepLines(true);
  EXPECT_TRUE(timed.Missed(log, "the screenshot", "taken", 3));
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{
                "[error] the screenshot later.png at 3.5 s was not taken: the run ended at 3 s",
                "[error] the screenshot late.png at 9 s was not taken: the run ended at 3 s"}));
  EXPECT_FALSE(timed.Missed(log, "the screenshot", "taken", 3));
  EXPECT_EQ(log.Lines().size(), 2u) << "each is missed once";
}

}  // namespace
}  // namespace tw
