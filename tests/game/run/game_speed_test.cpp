/*
 * Checks how overlapping slow motions and an advert's freeze combine into one time scale and one
 * physics step. The table cases replay a sequence of events against a single engine and compare
 * the clock after each one, so a row builds on those before it. Among running effects the lowest
 * scale wins, whichever began first. Two further tests start from a speed other than normal, and
 * switch off an effect's object without ending the effect.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/run/GameSpeed.h"
#include "platform/engine_fixture.h"

namespace tw {
namespace {

// A behaviour with a slow motion of its own, like the offer's or the celebration's.
struct Slowing : Behaviour, SlowMotion {};

// One thing that changes the game's speed, and the time scale and physics
// step the game then runs at.
struct Step {
  enum What { Offer, OfferEnds, Celebration, CelebrationEnds, AdvertStarts, AdvertEnds } what;
  float scale, step;
};

// GoogleTest makes the name part of the test's own name, so it has to be unique in the table and
// free of spaces.
struct Case {
  const char* name;
  std::vector<Step> steps;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the case's name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct Speeds : test::QuietEngine {
  Slowing *offer = nullptr, *celebration = nullptr;
  Speeds() {
    // Both effects exist from the start but slow nothing until StartSlow is called for them.
    Build([&] {
      offer = &Create("Offer").AddComponent<Slowing>();
      celebration = &Create("Celebration").AddComponent<Slowing>();
    });
  }
};

struct Composition : ::testing::TestWithParam<Case> {};

TEST_P(Composition, EachEffectEndsOnlyItsOwnAndTheStepFollowsTheScale) {
  Speeds e;  // normal speed, 0.02 s steps
  Clock& time = e.Time();
  for (const Step& s : GetParam().steps) {
    switch (s.what) {
      case Step::Offer:
        GameSpeed::StartSlow(*e.offer, *e.offer, 0.15f);
        break;
      case Step::OfferEnds:
        GameSpeed::StopSlow(*e.offer, *e.offer);
        break;
      case Step::Celebration:
        GameSpeed::StartSlow(*e.celebration, *e.celebration, 0.5f);
        break;
      case Step::CelebrationEnds:
        GameSpeed::StopSlow(*e.celebration, *e.celebration);
        break;
      case Step::AdvertStarts:
        // Writes the clock without going through GameSpeed, so the step stays where the last
        // effect left it: under the celebration the scale drops from 0.5 to 0 while the step
        // remains 0.01.
        time.SetTimeScale(0);
        break;  // what the freeze does
      case Step::AdvertEnds:
        // The scale comes back to that of the effects still running, or to 1 with none. The offer
        // is passed even in cases where it never slowed anything.
        GameSpeed::Resume(*e.offer);
        break;
    }
    // The trace shows the event as its position in the enum, so 4 in a failure means AdvertStarts.
    SCOPED_TRACE(static_cast<int>(s.what));
    EXPECT_FLOAT_EQ(time.TimeScale(), s.scale);
    EXPECT_FLOAT_EQ(time.FixedDeltaTime(), s.step);
  }
}

// The step is 0.02 s times the slowest running scale: 0.02 * 0.15 = 0.003 and 0.02 * 0.5 = 0.01.
// Scales don't multiply, so both effects together give 0.15, not 0.075. An effect that ends under
// the freeze leaves the scale at 0 but already puts the step back to 0.02.
INSTANTIATE_TEST_SUITE_P(
    GameSpeed, Composition,
    ::testing::Values(Case{"OfferAlone",
                           {{Step::Offer, 0.15f, 0.003f}, {Step::OfferEnds, 1, 0.02f}}},
                      Case{"CelebrationDuringTheOffer",
                           {{Step::Offer, 0.15f, 0.003f},
                            {Step::Celebration, 0.15f, 0.003f},
                            {Step::CelebrationEnds, 0.15f, 0.003f},
                            {Step::OfferEnds, 1, 0.02f}}},
                      Case{"OfferDuringTheCelebration",
                           {{Step::Celebration, 0.5f, 0.01f},
                            {Step::Offer, 0.15f, 0.003f},
                            {Step::CelebrationEnds, 0.15f, 0.003f},
                            {Step::OfferEnds, 1, 0.02f}}},
                      Case{"TheOfferEndsFirst",
                           {{Step::Celebration, 0.5f, 0.01f},
                            {Step::Offer, 0.15f, 0.003f},
                            {Step::OfferEnds, 0.5f, 0.01f},
                            {Step::CelebrationEnds, 1, 0.02f}}},
                      Case{"AnAdvertDuringTheCelebration",
                           {{Step::Celebration, 0.5f, 0.01f},
                            {Step::AdvertStarts, 0, 0.01f},
                            {Step::AdvertEnds, 0.5f, 0.01f},
                            {Step::CelebrationEnds, 1, 0.02f}}},
                      Case{"AnEffectEndingUnderAnAdvertLeavesTheFreeze",
                           {{Step::Offer, 0.15f, 0.003f},
                            {Step::AdvertStarts, 0, 0.003f},
                            {Step::OfferEnds, 0, 0.02f},
                            {Step::AdvertEnds, 1, 0.02f}}},
                      Case{"AnAdvertWithNoSlowMotion",
                           {{Step::AdvertStarts, 0, 0.02f}, {Step::AdvertEnds, 1, 0.02f}}},
                      Case{"EndingTwiceEndsOnce",
                           {{Step::Celebration, 0.5f, 0.01f},
                            {Step::CelebrationEnds, 1, 0.02f},
                            {Step::CelebrationEnds, 1, 0.02f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameSpeed, TheLastEffectToEndGivesBackTheSpeedAndStepFoundAtTheFirst) {
  Speeds e;
  // Both values must be set before the first StartSlow, because that is when they are taken as the
  // ones to give back. The slowed step also starts from them: 0.01 * 0.5 = 0.005.
  e.Time().SetTimeScale(0.8f);
  e.Time().SetFixedDeltaTime(0.01f);
  GameSpeed::StartSlow(*e.celebration, *e.celebration, 0.5f);
  EXPECT_FLOAT_EQ(e.Time().FixedDeltaTime(), 0.005f);
  GameSpeed::StartSlow(*e.offer, *e.offer, 0.15f);
  // The effect that began first ends first, so the values found at the start have to outlive it.
  GameSpeed::StopSlow(*e.celebration, *e.celebration);
  GameSpeed::StopSlow(*e.offer, *e.offer);
  EXPECT_FLOAT_EQ(e.Time().TimeScale(), 0.8f);
  EXPECT_FLOAT_EQ(e.Time().FixedDeltaTime(), 0.01f);
}

TEST(GameSpeed, AnEffectWhoseObjectHasGoneNoLongerSlowsTheGame) {
  Speeds e;
  GameSpeed::StartSlow(*e.celebration, *e.celebration, 0.5f);
  e.celebration->GetGameObject().SetActive(false);  // its scene is being left
  // StopSlow is never called for the celebration. Its inactive object alone must stop it counting
  // when the scale is worked out again.
  GameSpeed::Resume(*e.offer);
  EXPECT_FLOAT_EQ(e.Time().TimeScale(), 1);
}

}  // namespace
}  // namespace tw
