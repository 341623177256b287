/*
 * Checks a camera that stays at the offset (0, 1.2, -10) from the player, closes large gaps at a
 * limited speed, and freezes on the 65th frame of a fall while asking once for the revive offer.
 * Each test sets ObjToFollow before the first frame; FallDownPlayer starts the count in FollowInt
 * and ReviveAgain lets it begin anew.
 */
#include <gtest/gtest.h>

#include "game/run/CameraFollower.h"
#include "run_fixture.h"

namespace tw {
namespace {

using testing::RunOptions;
using testing::RunScene;

Vec3 CameraAt(RunScene& s) { return s.camera->GetTransform().Position(); }

TEST(CameraFollower, ItStandsAtTheOffsetFromThePlayerAfterEveryFrame) {
  RunScene s({.follower = true});
  s.follower->ObjToFollow = s.player;
  s.Frames();
  s.OpenPlay();
  for (int f = 0; f < 30; ++f) {
    s.Frames();
    EXPECT_EQ(CameraAt(s), s.player->GetTransform().Position() + Vec3(0, 1.2f, -10)) << f;
  }
}

TEST(CameraFollower, ALargeJumpIsClosedAtFiveHundredUnitsPerSecond) {
  RunScene s({.follower = true});
  s.follower->ObjToFollow = s.player;
  s.Frames();
  s.player->GetTransform().SetPosition({0, 25, 0});
  s.Frames();
  EXPECT_NEAR(CameraAt(s).y, 1.2f + 10, 1e-4);  // 500 x 0.02 = 10 a frame
  s.Frames();
  EXPECT_NEAR(CameraAt(s).y, 1.2f + 20, 1e-4);
  // The goal is 25 + 1.2 = 26.2. After 11.2 and 21.2 only 5 are left, less than one frame's 10, so
  // the camera lands exactly.
  s.Frames();
  EXPECT_EQ(CameraAt(s), Vec3(0, 26.2f, -10));
}

TEST(CameraFollower, AFallIsFollowedFor64FramesAndTheReviveOfferIsAskedOnceOnThe65th) {
  RunScene s({.follower = true});
  s.follower->ObjToFollow = s.player;
  s.Frames();
  s.OpenPlay();
  s.Frames(10);
  s.pc->FallDownPlayer();
  Vec3 last = CameraAt(s);
  for (int f = 1; f <= 64; ++f) {
    s.Frames();
    EXPECT_EQ(CameraAt(s), s.player->GetTransform().Position() + Vec3(0, 1.2f, -10)) << f;
    EXPECT_FALSE(s.ui->IsInvoking("EnableRevive")) << f;
    last = CameraAt(s);
  }
  s.Frames();  // the 65th
  EXPECT_EQ(CameraAt(s), last);
  EXPECT_TRUE(s.ui->IsInvoking("EnableRevive"));
  EXPECT_TRUE(s.follower->LoopOnce);
  EXPECT_EQ(s.follower->FollowInt, 65);

  // Removes the pending call, since it would otherwise hide whether a later frame asks a second
  // time.
  s.ui->CancelInvoke("EnableRevive");
  for (int f = 0; f < 100; ++f) {
    s.Frames();
    EXPECT_FALSE(s.ui->IsInvoking("EnableRevive"));
    EXPECT_EQ(CameraAt(s), last);
  }
  EXPECT_LT(s.player->GetTransform().Position().y + 1.2f, last.y);  // the player sinks out of view
}

TEST(CameraFollower, AfterAReviveTheNextFallAsksAgain) {
  RunScene s({.follower = true});
  s.follower->ObjToFollow = s.player;
  s.Frames();
  s.OpenPlay();
  s.pc->FallDownPlayer();
  // Five frames past the freeze, so the first offer has been asked for before it is cancelled.
  s.Frames(70);
  s.ui->CancelInvoke("EnableRevive");
  s.pc->ReviveAgain();
  s.Frames();
  EXPECT_EQ(s.follower->FollowInt, 0);
  s.OpenPlay();
  s.Frames(5);
  s.pc->FallDownPlayer();
  // A full 64 frames must pass again, which shows that the count restarted from 0 and did not
  // carry on from the first fall.
  s.Frames(64);
  EXPECT_FALSE(s.ui->IsInvoking("EnableRevive"));
  s.Frames();
  EXPECT_TRUE(s.ui->IsInvoking("EnableRevive"));
}

TEST(CameraFollower, WithoutTheInRunScreensAFallStillFreezesTheCamera) {
  RunScene s({.ui = false, .follower = true});
  s.follower->ObjToFollow = s.player;
  s.Frames();
  s.pc->FallDownPlayer();
  // With no in-run screens there is no offer to look for, so LoopOnce and the still camera are the
  // evidence.
  s.Frames(65);
  const Vec3 frozen = CameraAt(s);
  EXPECT_TRUE(s.follower->LoopOnce);
  s.Frames(10);
  EXPECT_EQ(CameraAt(s), frozen);
}

}  // namespace
}  // namespace tw
