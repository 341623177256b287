/*
 * Runs a real Engine through HeadlessLoop without a window and checks the frames, times, sound,
 * pictures and log lines that come out. A test fills a Config with a frame rate, a length and
 * hooks, hands it to a loop with the engine, and calls Run, whose result is the run's exit code.
 * Time is counted from the frame rate and not from the wall clock, so the expected values can be
 * exact frame numbers. The last tests bring in work that holds the clock through the engine's
 * dispatcher, where real time does matter.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "backend/headless/HeadlessLoop.h"
#include "platform/engine.h"
#include "web_support.h"

namespace tw {
namespace {

HeadlessLoop::Config Frames(int fps, double seconds) {
  HeadlessLoop::Config c;
  c.fps = fps;
  c.seconds = seconds;
  return c;
}

struct HeadlessLoopTest : ::testing::Test {
  Engine e;
  void SetUp() override {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
  }
};

TEST_F(HeadlessLoopTest, TwoSecondsAtSixtyAreAHundredAndTwentyFramesOfExactlyOneSixtieth) {
  HeadlessLoop loop(e, Frames(60, 2));
  EXPECT_EQ(loop.Run(), 0);
  EXPECT_EQ(loop.Frames(), 120);
  EXPECT_EQ(e.Time().FrameCount(), 120);
  EXPECT_NEAR(e.Time().UnscaledTime(), 2.0, 1e-6) << "the engine counts in float steps";
  EXPECT_FLOAT_EQ(e.Time().UnscaledDeltaTime(), 1.0f / 60);
  // The loop's own time is held to a tighter bound than the engine's. As a float, 1/60 is about
  // 8.7e-10 too large, so 120 steps drift by about 1e-7: within the engine's 1e-6 but far outside
  // this 1e-9.
  EXPECT_NEAR(loop.Now(), 2.0, 1e-9);
}

TEST_F(HeadlessLoopTest, ARunThatIsNotAWholeNumberOfFramesEndsAfterItsTime) {
  HeadlessLoop loop(e, Frames(10, 0.25));
  loop.Run();
  EXPECT_EQ(loop.Frames(), 3) << "frames start at 0, 0.1 and 0.2";
}

TEST_F(HeadlessLoopTest, BeforeFrameSeesEachFramesStartAndCanStopTheRun) {
  std::vector<double> starts;
  // A length of 0 sets no end, so this run ends only through Stop.
  HeadlessLoop::Config c = Frames(4, 0);
  c.beforeFrame = [&](HeadlessLoop& l, double now) {
    starts.push_back(now);
    if (now >= 1) l.Stop(3);
  };
  HeadlessLoop loop(e, c);
  EXPECT_EQ(loop.Run(), 3);
  // Five starts but four frames: the hook is called at 1 s and stops the run before that frame.
  // Quarters are exact in binary, so the times can be compared with ==.
  EXPECT_EQ(starts, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_EQ(e.Time().FrameCount(), 4) << "no frame runs after the stop";
}

TEST_F(HeadlessLoopTest, TheRecordingIsExactlyAsLongAsTheRunWhateverTheFrameRate) {
  for (int fps : {60, 7, 1000}) {
    Engine engine;
    engine.Logger().SetStdout(false);
    long long total = 0;
    int calls = 0;
    HeadlessLoop::Config c = Frames(fps, 1);
    c.mixAudio = [&](int n) {
      total += n;
      ++calls;
      // 48000 / 7 is 6857 with 1 left over, so equal chunks of 6857 would end one sample short;
      // some call has to take one more.
      EXPECT_LE(std::abs(n - 48000 / fps), 1) << fps;
    };
    HeadlessLoop loop(engine, c);
    loop.Run();
    EXPECT_EQ(total, 48000) << fps;
    EXPECT_EQ(calls, fps) << fps;
  }
}

TEST_F(HeadlessLoopTest, ScreenshotsComeAfterTheFirstFrameAtOrAfterTheirTimeAndAtTheEnd) {
  std::vector<std::pair<std::string, long>> taken;  // file, frames run when taken
  HeadlessLoop::Config c = Frames(10, 1);
  // Listed out of time order on purpose: they must be taken by time. Frames start every 0.1 s, so
  // 0.45 waits for the one at 0.5, the sixth; no frame starts at 1, so that picture follows the
  // tenth and last.
  c.screenshots = {{1, "end.png"}, {0, "first.png"}, {0.45, "half.png"}, {2, "never.png"}};
  c.screenshot = [&](const std::string& f, std::string*) {
    taken.push_back({f, e.Time().FrameCount()});
    return true;
  };
  c.beforeFrame = [](HeadlessLoop& l, double now) {
    // A window around 0.7, since a time made from tenths need not equal the literal. The request
    // comes before the eighth frame and is met after it.
    if (now > 0.69 && now < 0.71) l.RequestScreenshot("asked.png");
  };
  HeadlessLoop loop(e, c);
  EXPECT_EQ(loop.Run(), 1) << "a screenshot asked for and not taken fails the run";
  using Shot = std::pair<std::string, long>;
  EXPECT_EQ(taken, (std::vector<Shot>{
                       {"first.png", 1}, {"half.png", 6}, {"asked.png", 8}, {"end.png", 10}}));
  EXPECT_TRUE(e.Logger().Contains(
      "[error] the screenshot never.png at 2 s was not taken: the run ended at 1 s"));
}

TEST_F(HeadlessLoopTest, AFailedScreenshotIsAnErrorNamingTheFile) {
  HeadlessLoop::Config c = Frames(10, 0.5);
  c.screenshots = {{0, "shots/a.png"}};
  c.screenshot = [](const std::string&, std::string* error) {
    *error = "no such folder";
    return false;
  };
  HeadlessLoop loop(e, c);
  EXPECT_EQ(loop.Run(), 1) << "the run goes on to its end, and then fails";
  EXPECT_EQ(loop.Frames(), 5);
  EXPECT_TRUE(
      e.Logger().Contains("[error] cannot write the screenshot 'shots/a.png': no such folder"));
}

TEST_F(HeadlessLoopTest, WithoutAScreenshotHookOneWarningSaysSo) {
  HeadlessLoop::Config c = Frames(10, 0.5);
  c.screenshots = {{0, "a.png"}, {0.2, "b.png"}};
  HeadlessLoop(e, c).Run();
  int warnings = 0;
  // Searching back from position 0 can match only at the start of the line, so this counts lines
  // that begin with the tag.
  for (const std::string& l : e.Logger().Lines()) warnings += l.rfind("[warning]", 0) == 0;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(e.Logger().Contains("[warning] screenshots are not available in this build"));
}

TEST_F(HeadlessLoopTest, NoFramesRunInTheBackgroundAndTheFirstOneBackGetsTheWholeInterval) {
  HeadlessLoop::Config c = Frames(10, 1);
  c.beforeFrame = [&](HeadlessLoop&, double now) {
    // Set before the frame at 0.2, so that frame is already paused; likewise the one at 0.5
    // already runs.
    if (now > 0.19 && now < 0.21) e.SetBackground(true);
    if (now > 0.49 && now < 0.51) e.SetBackground(false);
  };
  HeadlessLoop loop(e, c);
  loop.Run();
  EXPECT_EQ(loop.Frames(), 10);
  EXPECT_EQ(e.Time().FrameCount(), 7) << "the frames at 0.2, 0.3 and 0.4 were paused";
  // Six frames of 0.1 s and one of 0.4 s, the first one back, add up to 1.
  EXPECT_NEAR(e.Time().UnscaledTime(), 1.0, 1e-6) << "real time went on all the same";
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// Stands in for an SDK fetching over the network: in the frame it is told
// to, it starts a worker that holds the clock, works for `sleep` of real
// time, posts its answer and releases.
struct FakeFetch : Behaviour {
  long startFrame = 3;
  std::chrono::milliseconds sleep{0};
  long askedIn = -1, answeredIn = -1;
  double askedAt = 0, answeredAt = 0;
  std::thread worker;

  void Update() override {
    Clock& clock = GetEngine().Time();
    // Equality lets the worker start once; assigning a new thread over one still joinable would
    // end the process.
    if (clock.FrameCount() != startFrame) return;
    askedIn = clock.FrameCount();
    askedAt = clock.UnscaledTime();
    std::promise<void> held;
    Dispatcher& d = GetEngine().MainThread();
    worker = std::thread([this, &d, &held, &clock] {
      d.Hold();
      held.set_value();
      std::this_thread::sleep_for(sleep);
      // Posted before the release: the other way round, the clock could move on before the answer
      // was queued, and it would land in a later frame.
      d.Post([this, &clock] {
        answeredIn = clock.FrameCount();
        answeredAt = clock.UnscaledTime();
      });
      d.Release();
    });
    // The frame doesn't end until the hold is taken. Otherwise the loop could run on before the
    // worker reached Hold, and the answer's frame would depend on thread timing.
    held.get_future().wait();
  }
  void OnDestroy() override {
    // Destroying a thread that is still joinable ends the process.
    if (worker.joinable()) worker.join();
  }
};

TEST_F(HeadlessLoopTest, WorkHoldingTheClockLandsInTheNextFrameHoweverLongItTakes) {
  TW_SKIP_IN_WEB_BUILD("starts a thread");
  // 50 ms is three frames' worth of real time at 60 a second, yet the answer must land in frame 4
  // just as with 0.
  for (int ms : {0, 50}) {
    Engine engine;
    engine.Logger().SetStdout(false);
    engine.Logger().KeepLines(true);
    FakeFetch* fetch = nullptr;
    engine.Build([&] { fetch = &engine.Create("Fetch").AddComponent<FakeFetch>(); });
    fetch->sleep = std::chrono::milliseconds(ms);
    HeadlessLoop loop(engine, Frames(60, 0.2));
    loop.Run();
    if (fetch->worker.joinable()) fetch->worker.join();
    EXPECT_EQ(fetch->askedIn, 3) << ms << " ms";
    EXPECT_EQ(fetch->answeredIn, 4) << ms << " ms";
    EXPECT_NEAR(fetch->answeredAt - fetch->askedAt, 1.0 / 60, 1e-6) << ms << " ms";
    EXPECT_TRUE(engine.Logger().Lines().empty()) << ms << " ms";
  }
}

TEST_F(HeadlessLoopTest, AHoldPastTheLimitIsOneWarningAndTheRunGoesOn) {
  // Held for the whole run, so no frame finds the clock free; six frames must still give one
  // warning, not six.
  e.MainThread().Hold();
  HeadlessLoop::Config c = Frames(60, 0.1);
  c.holdLimit = 0.01;
  HeadlessLoop loop(e, std::move(c));
  EXPECT_EQ(loop.Run(), 0);
  EXPECT_EQ(loop.Frames(), 6);
  EXPECT_EQ(e.Logger().Lines().size(), 1u);
  EXPECT_TRUE(
      e.Logger().Contains("[warning] work on another thread held the clock for over 0.01 s; the "
                          "run goes on without it"));
  e.MainThread().Release();
}

}  // namespace
}  // namespace tw
