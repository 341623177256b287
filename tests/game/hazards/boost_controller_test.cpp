/*
 * Exercises the boost controller through its two ways in: take-outs, which must come three in a
 * row of one kind while play is running, and grants, which start a boost at once. Either way a
 * start raises that kind's saved level, shows its effect and schedules a stop 3.7 s of game time
 * later, which clears the counts. The fixture wires up pips and effects by hand, and the tests
 * step frames of 0.02 s around the stop times. Kinds are plain indexes, 0 to 3 for squirrel, bird,
 * spike and bomb, and every array here must keep that order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/hazards/BoostController.h"
#include "hazard_fixture.h"

namespace tw {
namespace {

// The run scene with pips (three per kind), the four boost effects and the
// player's foot effect; play is running.
struct BoostScene : hazard_test::HazardScene {
  GameObject* pips[4] = {};
  GameObject* effects[4] = {};
  GameObject* inAirPose = nullptr;
  ParticleSystem* foot = nullptr;

  BoostScene() {
    e.Build([&] {
      const char* kinds[4] = {"Squirrel", "Bird", "Spike", "Bomb"};
      for (int k = 0; k < 4; ++k) {
        pips[k] = &e.Create(std::string(kinds[k]) + "Pips");
        for (int i = 0; i < 3; ++i) e.Create("Pip" + std::to_string(i), pips[k]);
        effects[k] = &e.Create(std::string(kinds[k]) + "BoostEffect");
        effects[k]->SetActive(false);
      }
      GameObject& footObj = e.Create("FootParti");
      foot = &footObj.AddComponent<ParticleSystem>();
    });
    // The base fixture is constructed first, so its controllers already exist and only need their
    // references filled in.
    boost->SquirrelParent = pips[0];
    boost->BirdParent = pips[1];
    boost->SpikeParent = pips[2];
    boost->BombParent = pips[3];
    boost->SqBoost = effects[0];
    boost->BrdBoost = effects[1];
    boost->SpkBoost = effects[2];
    boost->BmBoost = effects[3];
    contacts->FootParti = foot;
    inAirPose = &contacts->GetTransform().GetChild(0)->GetGameObject();
    run->IsGameStarted = true;
    // With all counts at zero this darkens the pips without running a frame, which the first test
    // relies on.
    boost->UpdateBoosters();
  }

  // Adds up the pips' own active flags, each true one counting as 1, so the result runs from 0 to
  // 3.
  int Lit(int kind) const {
    int n = 0;
    for (int i = 0; i < 3; ++i)
      n += pips[kind]->GetTransform().GetChild(i)->GetGameObject().ActiveSelf();
    return n;
  }
  int Counts(int kind) const {
    const int c[4] = {boost->SquirrelInt, boost->BirdInt, boost->SpikeInt, boost->BombInt};
    return c[kind];
  }
};

using Add = void (BoostController::*)();
constexpr Add kAdds[4] = {&BoostController::Squirrel_Add, &BoostController::Bird_Add,
                          &BoostController::Spike_Add, &BoostController::Bomb_Add};
constexpr Add kGrants[4] = {&BoostController::Boost_SQ, &BoostController::Boost_BRD,
                            &BoostController::Boost_SPK, &BoostController::Boost_BMB};
const char* const kLevelKeys[4] = {keys::SquirrelLevel, keys::BirdLevel, keys::SpikeLevel,
                                   keys::BombLevel};

TEST(BoostController, BeforeTheFirstFrameEveryPipIsDark) {
  BoostScene s;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s.Lit(k), 0);
}

TEST(BoostController, ATakeOutOfAnotherKindRestartsTheCount) {
  // The bird resets the squirrel count from 2 to 0, and the last squirrel brings it to 1. Without
  // the reset it would be the third squirrel and start a boost.
  BoostScene s;
  // squirrel, squirrel, bird, squirrel
  for (int kind : {0, 0, 1, 0}) (s.boost->*kAdds[kind])();
  EXPECT_EQ(s.boost->SquirrelInt, 1);
  EXPECT_EQ(s.boost->BirdInt, 0);
  EXPECT_EQ(s.Lit(0), 1);
  EXPECT_EQ(s.Lit(1), 0);
  EXPECT_FALSE(s.boost->IsBoosted);
}

TEST(BoostController, TakeOutsWhilePlayIsNotRunningCountNothing) {
  BoostScene s;
  s.run->IsGameStarted = false;  // the countdown, or after a fall
  // Three of each kind would be enough for a boost if any of them counted.
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) (s.boost->*kAdds[k])();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s.Counts(k), 0);
  EXPECT_FALSE(s.boost->IsBoosted);
}

TEST(BoostController, ThreeInARowStartThatKindsBoostForItsKind) {
  for (int k = 0; k < 4; ++k) {
    BoostScene s;
    // Starting from 2 rather than nothing shows that the level is raised by one, not set to a
    // fixed value.
    s.e.PlayerPrefs().SetInt(kLevelKeys[k], 2);
    (s.boost->*kAdds[k])();
    (s.boost->*kAdds[k])();
    EXPECT_FALSE(s.boost->IsBoosted);
    (s.boost->*kAdds[k])();
    EXPECT_TRUE(s.boost->IsBoosted) << kLevelKeys[k];
    EXPECT_EQ(s.Lit(k), 3);
    EXPECT_EQ(s.e.PlayerPrefs().GetInt(kLevelKeys[k]), 3) << kLevelKeys[k];
    for (int other = 0; other < 4; ++other) {
      EXPECT_EQ(s.effects[other]->ActiveSelf(), other == k) << kLevelKeys[k];
      if (other != k) {
        // The default of -1 tells a key that was never written from one holding 0.
        EXPECT_EQ(s.e.PlayerPrefs().GetInt(kLevelKeys[other], -1), -1);
      }
    }
    EXPECT_FALSE(s.inAirPose->ActiveSelf());
    EXPECT_EQ(s.Played(HapticPreset::MediumImpact), 1);
  }
}

TEST(BoostController, ABoostEndsAfter3Point7SecondsOfGameTime) {
  BoostScene s;
  // Started here so that the check after the boost proves the stop also halts the foot effect.
  s.foot->Play();
  s.boost->Boost_BMB();
  s.Frames(184);  // 3.68 s
  EXPECT_TRUE(s.boost->IsBoosted);
  EXPECT_EQ(s.Lit(3), 0);  // a grant does not refresh the pips
  // 186 frames make 3.72 s, just past the stop.
  s.Frames(2);
  EXPECT_FALSE(s.boost->IsBoosted);
  EXPECT_FALSE(s.effects[3]->ActiveSelf());
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(s.Counts(k), 0);
    EXPECT_EQ(s.Lit(k), 0);
  }
  EXPECT_FALSE(s.foot->IsPlaying());
  EXPECT_FALSE(s.inAirPose->ActiveSelf());  // nothing here shows it again
}

TEST(BoostController, ABoostEndsLaterUnderSlowMotion) {
  BoostScene s;
  s.boost->Boost_SQ();
  s.e.Time().SetTimeScale(0.5f);
  s.Frames(360);  // 7.2 s of real time, 3.6 s of game time
  EXPECT_TRUE(s.boost->IsBoosted);
  // 380 frames at half speed are 3.8 s of game time, past the 3.7 s limit.
  s.Frames(20);
  EXPECT_FALSE(s.boost->IsBoosted);
}

TEST(BoostController, EveryStartSchedulesItsOwnStop) {
  BoostScene s;
  s.boost->Boost_SQ();
  s.Frames(100);  // 2 s
  s.boost->Boost_BRD();
  s.Frames(90);  // 3.8 s: the first stop ends the granted bird boost too
  EXPECT_FALSE(s.boost->IsBoosted);
  EXPECT_FALSE(s.effects[1]->ActiveSelf());
  // Granted at 3.8 s, so its own stop would fall at 7.5 s. The bird grant made at 2 s still has
  // its stop pending at 5.7 s, and that one ends this boost early.
  s.boost->Boost_SPK();
  s.Frames(90);  // 5.6 s
  EXPECT_TRUE(s.boost->IsBoosted);
  s.Frames(10);  // 5.8 s: the grant's own stop, 3.7 s after it
  EXPECT_FALSE(s.boost->IsBoosted);
}

TEST(BoostController, AGrantStartsTheKindsBoostAtOnce) {
  for (int k = 0; k < 4; ++k) {
    BoostScene s;
    (s.boost->*kAdds[(k + 1) % 4])();
    (s.boost->*kGrants[k])();
    EXPECT_TRUE(s.boost->IsBoosted);
    // The single take-out of the next kind, wrapping from bomb to squirrel, must be wiped by the
    // grant, which sets its own count to 3.
    for (int other = 0; other < 4; ++other) {
      EXPECT_EQ(s.Counts(other), other == k ? 3 : 0);
      EXPECT_EQ(s.effects[other]->ActiveSelf(), other == k);
    }
    EXPECT_EQ(s.e.PlayerPrefs().GetInt(kLevelKeys[k]), 1);
  }
}

TEST(BoostController, WithoutThePlayersContactObjectOrSoundABoostStillRuns) {
  tw::Engine e;
  e.Logger().SetStdout(false);
  BoostController* boost = nullptr;
  // Built without the fixture, so the pip and effect references stay unset too, and starting and
  // stopping have to cope with that.
  e.Build([&] { boost = &e.Create("BoostController").AddComponent<BoostController>(); });
  e.Frame(0.02);
  boost->Squirrel_Add();  // no run controller: play is not running
  EXPECT_EQ(boost->SquirrelInt, 0);
  boost->Boost_SQ();
  EXPECT_TRUE(boost->IsBoosted);
  // 190 frames are 3.8 s, enough for the scheduled stop to run in this bare scene as well.
  for (int i = 0; i < 190; ++i) e.Frame(0.02);
  EXPECT_FALSE(boost->IsBoosted);
}

}  // namespace
}  // namespace tw
