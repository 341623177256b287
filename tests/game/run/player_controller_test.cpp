/*
 * Drives the player controller through whole frames and checks wall switches, landings, the climb,
 * boosts, falls, revives and pauses. A test usually runs one frame, calls OpenPlay, pushes taps
 * and compares positions and sound counters after further frames. Each frame is one physics step
 * of 0.02 s, so expected distances are speed times 0.02. A tap is read after the step of its
 * frame, so its movement starts one frame later.
 */
#include <gtest/gtest.h>

#include "game/run/PlayerController.h"
#include "run_fixture.h"

namespace tw {
namespace {

using testing::RunOptions;
using testing::RunScene;

// Local to the player, so x is the place between the walls at -1.9 and 1.9, whatever the climb has
// reached.
Vec3 VisualAt(RunScene& s) { return s.visual->GetTransform().LocalPosition(); }
float Height(RunScene& s) { return s.player->GetTransform().Position().y; }
// Indices follow the fixture's order of creation: 0 is InAir, 1 is Falling, 2 to 4 are the looks.
bool ChildOn(GameObject* go, int i) {
  return go->GetTransform().GetChild(i)->GetGameObject().ActiveSelf();
}

TEST(PlayerController, ATapSwitchesWallsOnlyWithinHalfAUnitOfTheTarget) {
  struct Case {
    float away;  // from the target wall
    bool accepted;
  };
  for (Case c : {Case{0, true}, Case{0.3f, true}, Case{0.49f, true}, Case{0.51f, false},
                 Case{1.5f, false}}) {
    RunScene s;
    s.Frames();
    s.OpenPlay();
    s.pc->SwitchSpeed = 0;  // hold the ninja where the case puts it
    // The ninja starts out bound for the left wall at -1.9. An offset of 0.49 puts it at -1.41 and
    // the tap counts; 0.51 puts it at -1.39 and the tap is dropped.
    s.visual->GetTransform().SetLocalPosition({-1.9f + c.away, 0, 0});
    s.Frames();
    // The sound's list index serves as a call counter, so only its change since here matters.
    const int jumps = s.sound->jmpInt;
    s.Tap();
    s.Frames();
    EXPECT_EQ(s.pc->IsLeftSide, !c.accepted) << c.away;
    EXPECT_EQ(s.sound->jmpInt, jumps + (c.accepted ? 1 : 0)) << c.away;
  }
}

TEST(PlayerController, ATapIsIgnoredBeforePlayOpensOrWhileTapsAreNotAllowed) {
  struct Case {
    const char* name;
    bool started, canJump;
  };
  for (Case c : {Case{"countdown", false, false}, Case{"offer", true, false},
                 Case{"failed run", false, true}}) {
    RunScene s;
    s.Frames();
    s.OpenPlay();
    // Overrides what OpenPlay just set. The last two cases each clear a single flag, showing that
    // a tap needs both.
    s.gm->IsGameStarted = c.started;
    s.gm->CanJump = c.canJump;
    s.Tap();
    s.Frames();
    EXPECT_TRUE(s.pc->IsLeftSide) << c.name;
  }
}

TEST(PlayerController, ATapThatPressesAButtonDoesNotSwitchButTheNextTapOnThePlayAreaDoes) {
  RunScene s;
  s.e.Build([&] {
    GameObject& b = s.e.Create("Pause", s.e.Find("Canvas"));
    b.AddComponent<Button>().size = {200, 200, 0};
    b.GetTransform().SetLocalPosition({0, 500, 0});
  });
  s.Frames();
  s.OpenPlay();
  // Hits the button, which becomes the selected element and thereby keeps the press from the
  // ninja.
  s.Pointer(InputEvent::Kind::PointerDown, 0, 500);
  s.Frames();
  EXPECT_NE(s.e.UI().Selected(), nullptr);
  EXPECT_TRUE(s.pc->IsLeftSide);
  s.Pointer(InputEvent::Kind::PointerUp, 0, 500);
  s.Frames();
  // Well outside the 200-unit button, so the selection is cleared and the press itself switches
  // the wall, without waiting for a release.
  s.Pointer(InputEvent::Kind::PointerDown, 300, -500);
  s.Frames();
  EXPECT_EQ(s.e.UI().Selected(), nullptr);
  EXPECT_FALSE(s.pc->IsLeftSide);
}

TEST(PlayerController, EachUnboostedLeapPlaysExactlyOneLanding) {
  // 500 lands in one step; 190 covers the 3.8 between the walls in about one.
  for (float speed : {10.0f, 17.25f, 190.0f, 500.0f}) {
    RunScene s;
    s.Frames();
    s.OpenPlay();
    s.pc->SwitchSpeed = speed;
    const int before = s.sound->a;
    for (int leap = 1; leap <= 3; ++leap) {
      s.Tap();
      // The slowest speed moves 0.2 a step and needs 19 steps for the 3.8 between the walls, so 30
      // frames finish any of these leaps.
      s.Frames(30);
      EXPECT_EQ(VisualAt(s), Vec3(leap % 2 ? 1.9f : -1.9f, 0, 0)) << speed;
      EXPECT_FALSE(s.pc->IsInAir);
      EXPECT_FALSE(s.pc->LoopOnce);
      EXPECT_EQ(s.sound->a, before + leap) << speed;
    }
  }
}

TEST(PlayerController, TheLandingSoundComesInTheFirstStepWithinOneOfTheWall) {
  RunScene s;
  s.Frames();
  s.OpenPlay();
  s.pc->SwitchSpeed = 12;  // 0.24 a step: 1.16 left after step 11, 0.92 after step 12
  const int before = s.sound->a;
  s.Tap();
  s.Frames();  // the tap is read after this frame's step
  // The wall is reached in step 16, since 16 * 0.24 exceeds 3.8. The remaining steps check that
  // arriving adds no second sound.
  for (int step = 1; step <= 20; ++step) {
    s.Frames();
    EXPECT_EQ(s.sound->a - before, step >= 12 ? 1 : 0) << "step " << step;
  }
  EXPECT_EQ(VisualAt(s), Vec3(1.9f, 0, 0));
}

TEST(PlayerController, TheClimbRampsUpPerStepQuickensTheSwitchAndIsCapped) {
  struct Case {
    float start;
    int fastFrom;  // first step whose speed exceeds 7.65; 0 never
  };
  // Starting at 7.6495, the speed is 7.649835 after step 1 and 7.65017 after step 2, so the faster
  // switch begins in step 2.
  for (Case c : {Case{5, 0}, Case{7.6495f, 2}, Case{10.25f, 1}}) {
    RunScene s;
    s.Frames();
    s.OpenPlay();
    s.pc->UpwardSpeed = c.start;
    float v = c.start, y = Height(s);
    for (int step = 1; step <= 50; ++step) {
      s.Frames();
      // Height uses the speed from before this step's increase; swapping these lines would no
      // longer mirror the controller.
      y += v * 0.02f;
      v += 0.000335f;
      if (v > 10.25f) v = 10.25f;
      EXPECT_NEAR(s.pc->UpwardSpeed, v, 2e-5) << c.start << " step " << step;
      EXPECT_LE(s.pc->UpwardSpeed, 10.25f);
      const bool fast = c.fastFrom && step >= c.fastFrom;
      EXPECT_FLOAT_EQ(s.pc->SwitchSpeed, fast ? 17.25f : 10.0f) << c.start << " step " << step;
    }
    EXPECT_NEAR(Height(s), y, 1e-3) << c.start;
    EXPECT_NEAR(s.pc->UpwardSpeed, std::min(c.start + 50 * 0.000335f, 10.25f), 1e-4);
  }
}

TEST(PlayerController, NothingClimbsBeforePlayOpens) {
  RunScene s;
  // Without OpenPlay the run is still closed, so neither the height nor the speed ramp may move.
  s.Frames(20);
  EXPECT_FLOAT_EQ(Height(s), 0);
  EXPECT_FLOAT_EQ(s.pc->UpwardSpeed, 5);
}

TEST(PlayerController, ABoostZigzagsBetweenTheInnerPointsAndClimbsFasterWithoutTheRamp) {
  RunScene s;
  s.Frames();
  ASSERT_FALSE(s.gm->IsGameStarted);  // a boost climbs even during a countdown
  s.boost->IsBoosted = true;
  const int landings = s.sound->a, jumps = s.sound->jmpInt;
  // Below any reachable x, so the first step replaces it.
  float lowest = 0, highest = -10;
  bool sawLeft = false, sawRight = false;
  for (int step = 1; step <= 100; ++step) {
    if (step == 50) s.Tap();
    const float before = Height(s);
    s.Frames();
    EXPECT_NEAR(Height(s) - before, 5 * 1.75f * 0.02f, 1e-4) << step;
    const float x = VisualAt(s).x;
    lowest = std::min(lowest, x), highest = std::max(highest, x);
    sawLeft |= VisualAt(s) == Vec3(-1.6f, 0, 0);
    sawRight |= VisualAt(s) == Vec3(1.6f, 0, 0);
  }
  EXPECT_TRUE(sawLeft);
  EXPECT_TRUE(sawRight);
  // The ninja sets out from the wall at -1.9, outside the inner points at -1.6 and 1.6, so the
  // lower bound is wider than the upper one.
  EXPECT_GE(lowest, -1.9f);
  EXPECT_LE(highest, 1.6f + 1e-6f);
  EXPECT_FLOAT_EQ(s.pc->UpwardSpeed, 5);
  EXPECT_EQ(s.sound->a, landings);
  EXPECT_EQ(s.sound->jmpInt, jumps);  // taps are ignored
  EXPECT_FALSE(s.visual->GetComponent<SpriteRenderer>()->Enabled());
}

TEST(PlayerController, AFallPlaysItsSoundOnceRecordsItsHeightOnceAndSinksAtThreeQuarters) {
  RunScene s;
  s.Frames();
  s.OpenPlay();
  s.Frames(40);
  // Above the 7.65 limit, but no climbing step follows before the fall, so SwitchSpeed stays at 10
  // as the drift below assumes.
  s.pc->UpwardSpeed = 8;
  s.visual->GetTransform().SetLocalPosition({1.0f, 0, 0});
  s.pc->FallDownPlayer();
  EXPECT_TRUE(s.pc->IsLevelFailed);
  EXPECT_FALSE(s.gm->IsGameStarted);

  const float start = Height(s);
  const int falls = s.sound->FallInt, jumps = s.sound->jmpInt;
  for (int step = 1; step <= 20; ++step) {
    // Granted anew before each step, so the fall must clear the shield every time, not just at its
    // start.
    s.col->IsShilded = true;
    const float before = Height(s);
    s.Tap();
    s.Frames();
    EXPECT_NEAR(Height(s) - before, -0.75f * 8 * 0.02f, 1e-5) << step;
    // The ninja drifts 10 * 0.35 * 0.02 = 0.07 a step towards the middle: 0.93 after step 1, and
    // held at 0 from step 15.
    EXPECT_NEAR(VisualAt(s).x, std::max(0.0f, 1.0f - step * 10 * 0.35f * 0.02f), 1e-5) << step;
    EXPECT_FLOAT_EQ(s.pc->LastYPos, start);
    EXPECT_EQ(s.sound->FallInt, falls + 1);
    EXPECT_FALSE(s.col->IsShilded);
  }
  EXPECT_EQ(s.sound->jmpInt, jumps);
  EXPECT_FLOAT_EQ(s.pc->UpwardSpeed, 8);
  EXPECT_FALSE(s.visual->GetComponent<Animator>()->Enabled());
  EXPECT_FALSE(s.visual->GetComponent<SpriteRenderer>()->Enabled());
  EXPECT_FALSE(s.trail->ActiveSelf());
  const bool poses[] = {false, true, false, false, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ChildOn(s.visual, i), poses[i]) << i;
}

TEST(PlayerController, AReviveGoesBackToTheFallsHeightInTheMiddleAndCountsDownAgain) {
  RunScene s({.follower = true});
  s.Frames();
  s.OpenPlay();
  s.Frames(40);
  s.pc->FallDownPlayer();
  s.Frames();
  // Kept in a local because LastYPos is back at 0 by the end of the test.
  const float fellAt = s.pc->LastYPos;
  // Long enough for the follower to set its LoopOnce, which the revive has to clear again.
  s.Frames(80);
  ASSERT_TRUE(s.follower->LoopOnce);
  const float speed = s.pc->UpwardSpeed;
  s.pc->ReviveAgain();

  EXPECT_FALSE(s.pc->IsLevelFailed);
  EXPECT_FALSE(s.follower->LoopOnce);
  EXPECT_EQ(s.player->GetTransform().Position(), Vec3(0, fellAt, 0));
  EXPECT_TRUE(s.visual->GetComponent<SpriteRenderer>()->Enabled());
  EXPECT_FALSE(s.visual->GetComponent<Animator>()->Enabled());
  EXPECT_FALSE(s.trail->ActiveSelf());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(ChildOn(s.visual, i)) << i;
  EXPECT_EQ(s.countText->Value(), "3");
  EXPECT_FALSE(s.gm->IsGameStarted);
  EXPECT_FLOAT_EQ(s.pc->UpwardSpeed, speed);

  // The countdown carries the ninja back to its wall without climbing.
  s.Frames(60);
  EXPECT_EQ(VisualAt(s), Vec3(-1.9f, 0, 0));
  EXPECT_FLOAT_EQ(Height(s), fellAt);
  EXPECT_FLOAT_EQ(s.pc->LastYPos, 0);
}

TEST(PlayerController, WhilePausedStepsDoNothingButATapStillFlipsTheWall) {
  RunScene s;
  s.Frames();
  s.OpenPlay();
  // At 0.1 a step the ninja is still in mid-leap when the pause begins, so any further movement
  // would show.
  s.pc->SwitchSpeed = 5;
  s.Tap();
  s.Frames(3);
  const Vec3 at = VisualAt(s);
  const float h = Height(s);
  s.pausePanel->SetActive(true);
  s.Frames(10);
  EXPECT_EQ(VisualAt(s), at);
  EXPECT_FLOAT_EQ(Height(s), h);

  // Near the right wall, a tap during the pause is taken and acts on resume.
  s.visual->GetTransform().SetLocalPosition({1.7f, 0, 0});
  s.Tap();
  s.Frames();
  // At 1.7 the ninja is 0.2 from its target at 1.9, within the half unit, so the tap turns it back
  // to the left.
  EXPECT_TRUE(s.pc->IsLeftSide);
  s.pausePanel->SetActive(false);
  s.Frames();
  EXPECT_LT(VisualAt(s).x, 1.7f);
}

TEST(PlayerController, InMidLeapTheInAirPoseReplacesTheSprite) {
  RunScene s;
  s.Frames();
  s.OpenPlay();
  s.Tap();
  s.Frames(3);
  ASSERT_TRUE(s.pc->IsInAir);
  EXPECT_FALSE(s.visual->GetComponent<SpriteRenderer>()->Enabled());
  EXPECT_TRUE(ChildOn(s.visual, 0));
  EXPECT_FLOAT_EQ(s.visual->GetTransform().LocalEulerAngles().y, 180);
  s.Frames(40);
  ASSERT_FALSE(s.pc->IsInAir);
  EXPECT_TRUE(s.visual->GetComponent<SpriteRenderer>()->Enabled());
  EXPECT_FALSE(ChildOn(s.visual, 0));
}

TEST(PlayerController, WithoutTheOtherSingletonsItStillClimbsAndFalls) {
  RunScene s({.sound = false, .ui = false, .boost = false});
  s.Frames();
  s.OpenPlay();
  s.Tap();
  s.Frames(40);
  // The climb also matters below: a fall from height 0 would record 0, the same as no record at
  // all.
  EXPECT_GT(Height(s), 0);
  s.pc->FallDownPlayer();
  s.Frames(5);
  EXPECT_NE(s.pc->LastYPos, 0);
}

}  // namespace
}  // namespace tw
