/*
 * Steps the squirrel hazard through a scene frame by frame and checks its run between two walls at
 * local x -1.65 and 1.65, the speed it picks from the player's climb, and what a hit does to it.
 * The tests place the template at a height above the player, advance with Frames and read the
 * position of child 0, because the body moves while the root stays where it was placed.
 */
#include <gtest/gtest.h>

#include "game/hazards/SquirrelController.h"
#include "hazard_fixture.h"

namespace tw {
namespace {

using hazard_test::HazardScene;

// Root, body at child 0 carrying the "Squirrel" volume, hit effect at child 1.
GameObject& SquirrelTemplate(Engine& e) {
  // The creation order gives the child indices that BodyX and the hit test rely on, so further
  // parts belong after these two.
  GameObject& root = e.Create("0.Squirrel");
  GameObject& body = e.Create("Squirrel", &root);
  body.SetTag("Squirrel");
  body.AddComponent<Collider2D>();
  body.GetTransform().SetLocalPosition({0, 0.42f, 0});
  GameObject& effect = e.Create("HitEffect", &root);
  // Starts hidden so that the hit test can see DestroySquirrelHere switch it on.
  effect.SetActive(false);
  root.AddComponent<SquirrelController>();
  return root;
}

SquirrelController& Squirrel(GameObject& go) { return *go.GetComponent<SquirrelController>(); }
float BodyX(GameObject& go) { return go.GetTransform().GetChild(0)->LocalPosition().x; }

TEST(SquirrelController, RunsLeftFirstAndStandsStillForTheStepInWhichItArrives) {
  HazardScene s;
  GameObject& go = s.Place(SquirrelTemplate, 10);
  s.Frames(1);
  EXPECT_TRUE(Squirrel(go).SquirrelObj == &go.GetTransform().GetChild(0)->GetGameObject());
  EXPECT_EQ(Squirrel(go).TargetPos, (Vec3{-1.65f, 0.42f, 0}));
  // 0.15 short of the left wall point; a step at speed 15 covers 0.3.
  go.GetTransform().GetChild(0)->SetLocalPosition({-1.5f, 0.42f, 0});
  s.Frames(1);
  EXPECT_FLOAT_EQ(BodyX(go), -1.65f);  // arrives
  EXPECT_TRUE(Squirrel(go).IsLeftSide);
  // Turning round uses up a whole step: side, target and facing change while x stays, and the run
  // resumes one step later at -1.65 + 0.3 = -1.35.
  s.Frames(1);
  EXPECT_FLOAT_EQ(BodyX(go), -1.65f);  // stands still, turns round
  EXPECT_FALSE(Squirrel(go).IsLeftSide);
  EXPECT_EQ(Squirrel(go).TargetPos, (Vec3{1.65f, 0.42f, 0}));
  EXPECT_EQ(go.GetTransform().GetChild(0)->LocalEulerAngles(), (Vec3{0, 0, 0}));
  s.Frames(1);
  EXPECT_FLOAT_EQ(BodyX(go), -1.35f);  // heads for the other wall
}

TEST(SquirrelController, CrossesTheShaftBackAndForthWithoutPause) {
  HazardScene s;
  GameObject& go = s.Place(SquirrelTemplate, 10);
  float lowest = 0, highest = 0;
  int turns = 0;
  bool left = true;
  for (int i = 0; i < 100; ++i) {
    s.Frames(1);
    lowest = std::min(lowest, BodyX(go));
    highest = std::max(highest, BodyX(go));
    if (Squirrel(go).IsLeftSide != left) {
      left = !left;
      ++turns;
    }
  }
  EXPECT_FLOAT_EQ(lowest, -1.65f);
  EXPECT_FLOAT_EQ(highest, 1.65f);
  // From x 0 the first wall is 5.5 steps away, so the first turn comes around step 7 and the next
  // ones about 12 apart (11 to cross, 1 to turn), the eighth near step 91. The bound leaves one to
  // spare.
  EXPECT_GE(turns, 7);  // 100 steps of 0.3 over a 3.3 crossing (12 steps each)
}

struct SpeedCase {
  const char* what;
  float upwardSpeed;
  float above;  // squirrel root height minus player height
  float step;   // distance covered in one physics step of 0.02
};

TEST(SquirrelController, HurriesOnlyWhenThePlayerClimbsFastAndIsClose) {
  // Both conditions must hold: a climb strictly faster than 7.65 and a squirrel at most 3 above
  // the player, with negative heights included. The normal step is 15 x 0.02 = 0.3; 0.75 means a
  // speed of 37.5.
  const SpeedCase cases[] = {
      {"at exactly 7.65 it never hurries", 7.65f, 0, 0.3f},
      {"above 7.65, exactly 3 above the player, it hurries", 7.66f, 3, 0.75f},
      {"above 7.65 but over 3 above, it runs at its own speed", 7.66f, 3.5f, 0.3f},
      {"above 7.65 and below the player it hurries", 7.66f, -2, 0.75f},
      {"a slow climb never hurries it", 5, 0, 0.3f},
  };
  for (const SpeedCase& c : cases) {
    HazardScene s;
    s.movement->UpwardSpeed = c.upwardSpeed;
    GameObject& go = s.Place(SquirrelTemplate, c.above);
    // With the target set by hand before the first frame, that one frame moves the body from 0
    // towards the left wall, so x is minus the distance covered.
    Squirrel(go).TargetPos = {-1.65f, 0.42f, 0};
    s.Frames(1);
    EXPECT_FLOAT_EQ(BodyX(go), -c.step) << c.what;
  }
}

TEST(SquirrelController, KeepsRunningWhileThePauseShows) {
  HazardScene s;
  GameObject& go = s.Place(SquirrelTemplate, 10);
  s.Frames(1);
  s.pausePanel->SetActive(true);
  float before = BodyX(go);
  s.Frames(2);
  EXPECT_NE(BodyX(go), before);
}

TEST(SquirrelController, AHitHidesTheBodyAndShowsTheEffectWhereItWas) {
  HazardScene s;
  GameObject& go = s.Place(SquirrelTemplate, 10);
  // A few steps take the body away from its starting spot, so the effect can match it only by
  // being moved there.
  s.Frames(3);
  GameObject& body = go.GetTransform().GetChild(0)->GetGameObject();
  GameObject& effect = go.GetTransform().GetChild(1)->GetGameObject();
  Vec3 at = body.GetTransform().LocalPosition();
  Squirrel(go).DestroySquirrelHere();
  EXPECT_FALSE(body.ActiveSelf());
  EXPECT_TRUE(effect.ActiveSelf());
  EXPECT_EQ(effect.GetTransform().LocalPosition(), at);
  EXPECT_EQ(s.sound->sqInt, 1);
  EXPECT_EQ(s.Played(HapticPreset::Selection), 1);
  // The hidden body keeps running between the walls; the root stays.
  s.Frames(2);
  EXPECT_NE(body.GetTransform().LocalPosition(), at);
  EXPECT_TRUE(go.Alive());
}

}  // namespace
}  // namespace tw
