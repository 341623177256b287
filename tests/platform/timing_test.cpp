// Game time: scheduled calls and routines under time scales and step lengths,
// and how many physics steps each frame runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_fixture.h"
#include "platform/engine.h"

namespace tw {
namespace {

using test::Journal;
using test::QuietEngine;
using test::Recorder;

// Frames of 1/64 s keep game time exact at time scale 1.
constexpr double kFrame = 1 / 64.0;

// Keeps the frame numbers at which its scheduled calls and routines ran.
class Timer : public Behaviour {
 public:
  // Invoke takes a name, not a member pointer, and this table is what turns the name into a
  // member. An operation missing from it cannot be scheduled, so a new one needs a row here. The
  // array is static, so the returned span stays valid after the call.
  static std::span<const Operation> Operations() {
    static const Operation kOperations[] = {
        {"Ping", &Timer::Ping},
        {"Pong", &Timer::Pong},
        {"Chain", &Timer::Chain},
        {"ScheduleMore", &Timer::ScheduleMore},
        {"PingTwiceThenStop", &Timer::PingTwiceThenStop},
    };
    return kOperations;
  }
  // Both pointers are optional and start out null, so a plain Ping leaves just a frame number
  // behind.
  void Ping() {
    pings.push_back(Time().FrameCount());
    if (journal) journal->push_back("Timer.Ping");
    if (counter) ++*counter;
  }
  // Relies on pings being empty at the start, since Ping adds to the same list whoever calls it.
  // The cancel is made while the engine is still running this very call.
  void PingTwiceThenStop() {
    Ping();
    if (pings.size() == 2) CancelInvoke("PingTwiceThenStop");
  }
  void Pong() { pongs.push_back(Time().FrameCount()); }
  // Writes to pings, not to a list of its own, then asks for Pong with no delay from inside the
  // scheduled-call phase. A test can thus tell whether such a call runs at once or in the next
  // phase.
  void Chain() {
    pings.push_back(Time().FrameCount());
    Invoke("Pong", 0);
  }
  void ScheduleMore() { Invoke("Pong", 0); }

  // The seconds count from the moment the routine is started, in scaled game time.
  Routine WaitThenMark(float seconds) {
    co_await Wait(seconds);
    waited.push_back(Time().FrameCount());
    if (journal) journal->push_back("Timer.Resumed");
  }
  Routine NextFrameThenMark() {
    co_await NextFrame();
    nextFramed.push_back(Time().FrameCount());
  }
  // Takes a moment on the game clock, not a length of time, so it matches WaitThenMark only when
  // both start at time zero. The condition captures gameTime by value and this by pointer, so it
  // must not be evaluated once the timer is gone.
  Routine UntilThenMark(double gameTime) {
    co_await Until([this, gameTime] { return Time().Time() >= gameTime; });
    untilled.push_back(Time().FrameCount());
  }
  // Never returns by itself; it ends when the engine drops it. Setting began before the first wait
  // separates a body that was entered from one that was resumed, which ticks counts.
  Routine Ticker() {
    began = true;
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  }

  std::vector<long> pings, pongs, waited, nextFramed, untilled;
  bool began = false;
  int ticks = 0;
  Journal* journal = nullptr;  // where Ping and a finished wait write, when set
  long* counter = nullptr;     // counts pings beyond the timer's own life, when set
};

// The engine owns the object and the timer; the two pointers are plain views of them and must not
// be followed after the object is destroyed.
struct TimedFixture {
  QuietEngine e;
  Timer* timer = nullptr;
  GameObject* go = nullptr;
  TimedFixture() {
    e.Build([&] {
      go = &e.Create("Timer");
      timer = &go->AddComponent<Timer>();
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Frame(kFrame);
  }
};

struct ScaleCase {
  const char* name;
  float timeScale;
  float stepLength;
  long dueFrame;  // 0: never within the run
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }  // the case, by name

class TimedWaits : public ::testing::TestWithParam<ScaleCase> {};

// Frames count from 1, so n frames end at n * timeScale / 64 seconds. At scale 0.15, frame 170
// ends at 0.398 s and frame 171 at 0.401 s, which makes 171 the first to reach 0.4. The 300 frames
// leave room for the slowest case that comes due.
TEST_P(TimedWaits, AnInvokeAndAWaitOf04SecondsComeDueInTheFirstFrameWhoseGameTimeReachesIt) {
  const ScaleCase& c = GetParam();
  TimedFixture f;
  f.e.Time().SetTimeScale(c.timeScale);
  f.e.Time().SetFixedDeltaTime(c.stepLength);
  f.timer->Invoke("Ping", 0.4f);
  f.timer->StartRoutine(f.timer->WaitThenMark(0.4f));
  f.timer->StartRoutine(f.timer->UntilThenMark(0.4));
  f.timer->StartRoutine(f.timer->NextFrameThenMark());
  f.Frames(300);
  std::vector<long> expected;
  // With a due frame of 0 the list stays empty, so the checks below then demand that nothing ran
  // in the whole run.
  if (c.dueFrame) expected.push_back(c.dueFrame);
  EXPECT_EQ(f.timer->pings, expected);
  EXPECT_EQ(f.timer->waited, expected);
  EXPECT_EQ(f.timer->untilled, expected);
  // Waiting for the next frame does not depend on game time.
  EXPECT_EQ(f.timer->nextFramed, std::vector<long>{1});
}

// The last two cases swap the step lengths of the first two and keep their due frames, which shows
// that the physics step has no say in when calls and waits come due.
INSTANTIATE_TEST_SUITE_P(
    Scales, TimedWaits,
    ::testing::Values(ScaleCase{"TimeScale1", 1.0f, 0.02f, 26},       // 0.4 / (1/64) = 25.6
                      ScaleCase{"TimeScale015", 0.15f, 0.003f, 171},  // 0.4 / (0.15/64) = 170.7
                      ScaleCase{"TimeScale0", 0.0f, 0.02f, 0},
                      ScaleCase{"TimeScale1WithAShortStep", 1.0f, 0.003f, 26},
                      ScaleCase{"TimeScale015WithTheNormalStep", 0.15f, 0.02f, 171}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScheduledCalls, KeepRunningOnADisabledBehaviourAndOnAnInactiveObject) {
  TimedFixture f;
  // Due at 0.1, 0.2 and 0.3 s. Each block of seven frames passes exactly one of these times, so
  // one missed call shows up in the very next count.
  f.timer->InvokeRepeating("Ping", 0.1f, 0.1f);
  f.Frames(7);  // 0.109 s
  ASSERT_EQ(f.timer->pings.size(), 1u);
  f.timer->SetEnabled(false);
  f.Frames(7);  // 0.219 s
  EXPECT_EQ(f.timer->pings.size(), 2u);
  // Routines stop when their object is deactivated, but scheduled calls do not; the two must be
  // kept apart in the engine.
  f.go->SetActive(false);
  f.Frames(7);  // 0.328 s
  EXPECT_EQ(f.timer->pings.size(), 3u);
  EXPECT_TRUE(f.timer->IsInvoking("Ping"));
}

TEST(ScheduledCalls, CancelInvokeByNameStopsOnlyThatCallAndWithoutANameStopsAll) {
  TimedFixture f;
  f.timer->Invoke("Ping", 0.1f);
  f.timer->Invoke("Pong", 0.1f);
  f.timer->CancelInvoke("Ping");
  EXPECT_FALSE(f.timer->IsInvoking("Ping"));
  EXPECT_TRUE(f.timer->IsInvoking("Pong"));
  f.Frames(10);
  EXPECT_TRUE(f.timer->pings.empty());
  EXPECT_EQ(f.timer->pongs.size(), 1u);

  // Starts at 10 / 64 = 0.156 s. Left alone, Ping would run at 0.256, 0.356 and 0.456 s, all
  // within the next 20 frames, which end at 0.469 s. The single Pong counted at the end is the one
  // from the first half.
  f.timer->InvokeRepeating("Ping", 0.1f, 0.1f);
  f.timer->Invoke("Pong", 0.1f);
  f.timer->CancelInvoke();
  f.Frames(20);
  EXPECT_TRUE(f.timer->pings.empty());
  EXPECT_EQ(f.timer->pongs.size(), 1u);
}

TEST(ScheduledCalls, ARepeatingCallCanCancelItselfFromInsideItsOwnCall) {
  TimedFixture f;
  // The second call is due at 0.1 s, one period after the first was due, and so runs in frame 7.
  // Counting from the moment the first one ran, 0.0625 s, would give 0.1125 s and frame 8.
  f.timer->InvokeRepeating("PingTwiceThenStop", 0.05f, 0.05f);
  f.Frames(40);
  EXPECT_EQ(f.timer->pings, (std::vector<long>{4, 7}));  // 0.0625 and 0.109 s
  EXPECT_FALSE(f.timer->IsInvoking("PingTwiceThenStop"));
}

TEST(ScheduledCalls, ARepeatingCallKeepsItsPeriodInGameTime) {
  TimedFixture f;
  f.e.Time().SetTimeScale(0.5f);
  // The delay before the first call and the period are separate arguments. In frames of 1/128 s,
  // 0.1 s is 12.8 and so frame 13; 0.35 s is 44.8 and so frame 45. The fifth call, at 1.1 s, lies
  // beyond the run.
  f.timer->InvokeRepeating("Ping", 0.1f, 0.25f);
  f.Frames(128);  // one second of game time
  // Due at 0.1, 0.35, 0.6 and 0.85 s of game time, 1/128 s a frame.
  EXPECT_EQ(f.timer->pings, (std::vector<long>{13, 45, 77, 109}));
}

TEST(ScheduledCalls, ADelayOfZeroOrLessRunsAtTheNextScheduledCallPhase) {
  // Declared before the fixture so that it outlives the engine, whose recorder writes to it.
  Journal j;
  TimedFixture f;
  Recorder* r = nullptr;
  f.e.Build([&] { r = &f.e.Create("Probe").AddComponent<Recorder>(j, "Probe", true); });
  f.e.Frame(kFrame);
  r->onUpdate = [&] {
    // Chain notes its frame in pings as Ping does, so the two calls together leave two entries
    // there. The delay of -1 is treated like 0.
    f.timer->Invoke("Chain", 0);
    f.timer->Invoke("Ping", -1);
    r->onUpdate = nullptr;
  };
  f.e.Frame(kFrame);  // frame 2
  // Called from Update: both run in this frame's scheduled-call phase.
  EXPECT_EQ(f.timer->pings, (std::vector<long>{2, 2}));
  // Scheduled from inside that phase: waits for the next one.
  EXPECT_TRUE(f.timer->pongs.empty());
  f.e.Frame(kFrame);
  EXPECT_EQ(f.timer->pongs, std::vector<long>{3});
}

TEST(ScheduledCalls, RunAfterUpdateThenRoutinesResumeThenLateUpdate) {
  Journal j;
  TimedFixture f;
  f.timer->journal = &j;
  f.e.Build([&] { f.e.Create("Probe").AddComponent<Recorder>(j, "Probe", true); });
  // Brings the clock to 1/64 s, short of the first physics step at 0.02 s. The next frame ends at
  // 2/64 = 0.031 s, so exactly one FixedUpdate falls in the frame whose journal is checked.
  f.e.Frame(kFrame);
  // Started before Ping is scheduled and with the same delay, yet it must be journaled after it:
  // the phase decides the order, not which was asked for first.
  f.timer->StartRoutine(f.timer->WaitThenMark(0.01f));
  f.timer->Invoke("Ping", 0.01f);
  // Drops the entries from building the probe and from its first frame, leaving the journal to the
  // one frame under test.
  j.clear();
  f.e.Frame(kFrame);
  EXPECT_EQ(j, (Journal{"Probe.FixedUpdate", "Probe.Update", "Timer.Ping", "Timer.Resumed",
                        "Probe.LateUpdate"}));
}

// ScheduleMore adds a call while the engine is still working through the calls that are due.
// Neither that addition nor moving the repeating call ahead may make it skip the second Ping. The
// new Pong waits for frame 5.
TEST(ScheduledCalls, ACallDueInTheSamePhaseAsARepeatingCallThatSchedulesMoreStillRuns) {
  TimedFixture f;
  f.timer->Invoke("Ping", 0.05f);                       // due with the others, runs first
  f.timer->InvokeRepeating("ScheduleMore", 0.05f, 10);  // goes 10 s ahead, then schedules
  f.timer->Invoke("Ping", 0.05f);                       // must still run in this phase
  f.Frames(4);                                          // 0.0625 s
  EXPECT_EQ(f.timer->pings, (std::vector<long>{4, 4}));
  f.e.Frame(kFrame);
  EXPECT_EQ(f.timer->pongs, std::vector<long>{5});
}

TEST(ScheduledCalls, StopWhenTheirBehaviourIsDestroyed) {
  TimedFixture f;
  // Kept outside the timer because the timer's own lists cannot be read once it is destroyed.
  long calls = 0;
  f.timer->counter = &calls;
  f.timer->InvokeRepeating("Ping", 0.05f, 0.05f);
  f.Frames(4);
  ASSERT_EQ(calls, 1);
  f.e.Destroy(*f.go);
  // Runs on to 24 / 64 = 0.375 s; a surviving call would have come due six more times, from 0.1 to
  // 0.35 s.
  f.Frames(20);
  EXPECT_EQ(calls, 1);
}

TEST(ScheduledCalls, AnUnknownOperationIsReportedAndNothingIsScheduled) {
  TimedFixture f;
  // The name is looked up when the call is scheduled, not when it comes due: the error line is
  // expected without a frame having run.
  f.timer->Invoke("NoSuchThing", 0.1f);
  EXPECT_FALSE(f.timer->IsInvoking("NoSuchThing"));
  EXPECT_TRUE(f.e.Logger().Contains(
      "[error] cannot schedule \"NoSuchThing\": object \"Timer\" has no such operation"));
}

TEST(Routines, StartingARoutineRunsItsBodyAtOnceUpToTheFirstWait) {
  TimedFixture f;
  f.timer->StartRoutine(f.timer->Ticker());
  // No frame has run yet, so the body was entered inside StartRoutine itself.
  EXPECT_TRUE(f.timer->began);
  EXPECT_EQ(f.timer->ticks, 0);
  f.Frames(3);
  EXPECT_EQ(f.timer->ticks, 3);
}

TEST(Routines, DisablingTheBehaviourLeavesThemRunning) {
  TimedFixture f;
  f.timer->StartRoutine(f.timer->Ticker());
  f.Frames(2);
  ASSERT_EQ(f.timer->ticks, 2);
  f.timer->SetEnabled(false);
  f.Frames(2);
  EXPECT_EQ(f.timer->ticks, 4);
}

// The parameter is whether the behaviour is enabled at the moment its object is deactivated.
class RoutinesOnDeactivation : public ::testing::TestWithParam<bool> {};

TEST_P(RoutinesOnDeactivation, StopForGoodWhetherTheBehaviourIsEnabledOrNot) {
  TimedFixture f;
  f.timer->StartRoutine(f.timer->Ticker());
  f.Frames(2);
  // Must come before SetActive, so that in one of the two cases the deactivation meets a behaviour
  // that is already disabled and still has to stop its routine.
  f.timer->SetEnabled(GetParam());
  f.go->SetActive(false);
  f.Frames(2);
  f.go->SetActive(true);
  // Brings both cases back to a fully active state, so a routine that had merely been paused would
  // tick again in the last two frames.
  f.timer->SetEnabled(true);
  f.Frames(2);
  EXPECT_EQ(f.timer->ticks, 2);  // stopped, not paused
}

INSTANTIATE_TEST_SUITE_P(BehaviourEnabled, RoutinesOnDeactivation, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Enabled" : "Disabled");
                         });

TEST(Routines, StartingOneOnAnInactiveObjectIsRefusedWithAnErrorLine) {
  TimedFixture f;
  f.go->SetActive(false);
  // Calling Ticker only creates the routine; its body waits for StartRoutine. A refusal therefore
  // leaves began false.
  f.timer->StartRoutine(f.timer->Ticker());
  EXPECT_FALSE(f.timer->began);
  EXPECT_TRUE(f.e.Logger().Contains("[error] cannot start a routine on inactive object \"Timer\""));
}

TEST(Routines, StopWhenTheirBehaviourIsDestroyed) {
  TimedFixture f;
  f.timer->StartRoutine(f.timer->Ticker());
  f.e.Destroy(*f.go);
  f.Frames(3);  // the routine's frame goes with its behaviour
  EXPECT_EQ(f.e.ObjectCount(), 0u);
}

// ---------------------------------------------------------------- physics steps

struct StepFixture {
  // Comes before the engine so that it is destroyed after the recorder that writes to it.
  Journal j;
  QuietEngine e;
  Recorder* r = nullptr;
  StepFixture() {
    e.Build([&] { r = &e.Create("Ninja").AddComponent<Recorder>(j, "Ninja"); });
  }
  // Returns the steps of this one frame, as the difference of a running count. Time left over from
  // earlier frames still counts towards them.
  int StepsIn(double realSeconds) {
    int before = r->fixedSteps;
    e.Frame(realSeconds);
    return r->fixedSteps - before;
  }
};

TEST(PhysicsSteps, At60FramesASecondWithSteps0f002FiveFramesOfSixRunOneStep) {
  StepFixture f;
  std::vector<int> perFrame;
  // After n frames, n / 1.2 whole steps have fallen due: none after one, 1 after two, 5 after six
  // and still 5 after seven. The sixth frame ends right on the fifth step at 0.1 s, and rounding
  // must not push that step into the seventh.
  for (int i = 0; i < 12; ++i) perFrame.push_back(f.StepsIn(1 / 60.0));
  EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
}

// Sixty frames would end exactly on a step, at 1 s. With 61 the clock stands at 1.017 s, between
// steps 50 and 51 at normal speed, so rounding cannot change the count.
struct RateCase {
  const char* name;
  float timeScale, stepLength;
  int steps;  // in 61 frames at 60 per second
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }  // the case, by name

class StepRates : public ::testing::TestWithParam<RateCase> {};

TEST_P(StepRates, FollowScaledGameTimeInStepsOfTheStepLength) {
  StepFixture f;
  f.e.Time().SetTimeScale(GetParam().timeScale);
  f.e.Time().SetFixedDeltaTime(GetParam().stepLength);
  int steps = 0;
  for (int i = 0; i < 61; ++i) steps += f.StepsIn(1 / 60.0);
  EXPECT_EQ(steps, GetParam().steps);
}

// The rate per real second is timeScale / stepLength. Scaling both alike keeps it at 50, as 0.15 /
// 0.003 does; halving the scale alone gives 0.5 / 0.02 = 25.
INSTANTIATE_TEST_SUITE_P(
    Rates, StepRates,
    ::testing::Values(RateCase{"NormalPlay", 1.0f, 0.02f, 50},
                      RateCase{"HalfSpeedWithAHalvedStepKeepsTheRealTimeRate", 0.5f, 0.01f, 50},
                      RateCase{"SlowMotionWithAShortenedStepKeepsTheRealTimeRate", 0.15f, 0.003f,
                               50},
                      RateCase{"HalfSpeedWithTheNormalStepHalvesTheRate", 0.5f, 0.02f, 25},
                      RateCase{"TimeScaleZeroRunsNoSteps", 0.0f, 0.02f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsSteps, ALongFrameIsCappedAtAThirdOfASecond) {
  StepFixture f;
  float deltaInUpdate = -1;
  f.r->onUpdate = [&] { deltaInUpdate = f.e.Time().DeltaTime(); };
  EXPECT_EQ(f.StepsIn(1.0), 16);  // 1/3 s holds 16 whole steps of 0.02
  EXPECT_FLOAT_EQ(deltaInUpdate, 1.0f / 3.0f);
  EXPECT_NEAR(f.e.Time().Time(), 1.0 / 3.0, 1e-6);
  // The cap holds back game time only; the unscaled clock takes the whole second.
  EXPECT_NEAR(f.e.Time().UnscaledTime(), 1.0, 1e-9);
  EXPECT_EQ(f.StepsIn(1.0), 17);  // the 0.013 left over joins the next frame
}

TEST(PhysicsSteps, DeltaTimeIsTheStepLengthInsideAStepAndTheFrameTimeOutside) {
  StepFixture f;
  std::vector<float> inSteps;
  float inUpdate = 0;
  f.r->onFixed = [&] { inSteps.push_back(f.e.Time().DeltaTime()); };
  f.r->onUpdate = [&] { inUpdate = f.e.Time().DeltaTime(); };
  f.e.Time().SetTimeScale(0.5f);
  // 0.1 s at half speed is 0.05 s of game time: two steps of 0.02, with 0.01 carried over.
  f.e.Frame(0.1);
  EXPECT_EQ(inSteps, (std::vector<float>{0.02f, 0.02f}));
  EXPECT_FLOAT_EQ(inUpdate, 0.05f);
}

TEST(PhysicsSteps, ANewStepLengthTakesEffectFromTheNextStep) {
  StepFixture f;
  std::vector<float> lengths;
  f.r->onFixed = [&] {
    lengths.push_back(f.e.Time().DeltaTime());
    // Changes the length once, in the middle of a frame, so the time still to be stepped in that
    // same frame has to be divided by the new length.
    if (lengths.size() == 1) f.e.Time().SetFixedDeltaTime(0.01f);
  };
  f.e.Frame(0.1);
  // One step of 0.02, then eight of 0.01 up to 0.1.
  ASSERT_EQ(lengths.size(), 9u);
  EXPECT_FLOAT_EQ(lengths[0], 0.02f);
  for (size_t i = 1; i < lengths.size(); ++i) EXPECT_FLOAT_EQ(lengths[i], 0.01f);
}

TEST(PhysicsSteps, UnscaledTimeIgnoresTheTimeScale) {
  StepFixture f;
  // Zero scale stops game time, but frames must still be counted and updated, or nothing driven by
  // Update could ever set the scale back.
  f.e.Time().SetTimeScale(0);
  for (int i = 0; i < 10; ++i) f.e.Frame(0.1);
  EXPECT_DOUBLE_EQ(f.e.Time().Time(), 0.0);
  EXPECT_NEAR(f.e.Time().UnscaledTime(), 1.0, 1e-6);
  EXPECT_EQ(f.r->updates, 10);  // frames still run their updates
}

}  // namespace
}  // namespace tw
