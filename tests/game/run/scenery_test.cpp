// The small scenery behaviours: parallax layers, followers and spinners.
#include <gtest/gtest.h>

#include "game/run/MyFollower.h"
#include "game/run/ParallaxBG.h"
#include "game/run/Rotator.h"

namespace tw {
namespace {

// Layer k is expected at camera height * (1 - k * 0.00045). At height 1000 that gives 1000 for k =
// 0, 999.55 for k = 1 and 999.1 for k = 2. Creation order under the parent sets k.
TEST(ParallaxBG, EachLayerTrailsTheCameraBy0045PercentOfItsHeightPerSiblingPosition) {
  Engine e;
  e.Logger().SetStdout(false);
  GameObject* camera = nullptr;
  std::vector<GameObject*> layers;
  e.Build([&] {
    camera = &e.Create("Main Camera");
    camera->AddComponent<Camera>();
    camera->GetTransform().SetPosition({0, 1000, -10});
    GameObject& bg = e.Create("Background");
    for (int k = 0; k < 3; ++k) {
      GameObject& l = e.Create("Layer" + std::to_string(k), &bg);
      // The different x values and the shared z must survive the frame, since only y follows the
      // camera; the starting y of -3 is overwritten.
      l.GetTransform().SetPosition({0.5f * k, -3, 2});
      l.AddComponent<ParallaxBG>();
      layers.push_back(&l);
    }
  });
  e.Frame(1 / 50.0);
  const float expected[] = {1000, 999.55f, 999.1f};
  for (int k = 0; k < 3; ++k) {
    const Vec3 p = layers[static_cast<size_t>(k)]->GetTransform().Position();
    EXPECT_NEAR(p.y, expected[k], 1e-3) << k;
    EXPECT_FLOAT_EQ(p.x, 0.5f * k);
    EXPECT_FLOAT_EQ(p.z, 2);
  }
  // Below zero the lag points upwards: layer 2 ends at -200 + 0.18 = -199.82.
  camera->GetTransform().SetPosition({0, -200, -10});
  e.Frame(1 / 50.0);
  EXPECT_FLOAT_EQ(layers[0]->GetTransform().Position().y, -200);
  EXPECT_NEAR(layers[2]->GetTransform().Position().y, -200 + 200 * 2 * 0.00045f, 1e-4);
}

TEST(MyFollower, TheFollowerMirrorsActivationAndCopiesThePositionEveryStep) {
  Engine e;
  e.Logger().SetStdout(false);
  GameObject *leader = nullptr, *shadow = nullptr;
  e.Build([&] {
    shadow = &e.Create("Shadow");
    // Starting inactive proves that the later active state came from the leader and not from
    // creation.
    shadow->SetActive(false);
    leader = &e.Create("Leader");
    leader->AddComponent<MyFollower>().TargetObj = shadow;
  });
  EXPECT_TRUE(shadow->ActiveSelf());  // the leader's activation switched it on
  leader->GetTransform().SetPosition({3, 4, 5});
  e.Frame(1 / 50.0);
  EXPECT_EQ(shadow->GetTransform().Position(), Vec3(3, 4, 5));

  leader->SetActive(false);
  EXPECT_FALSE(shadow->ActiveSelf());
  leader->SetActive(true);
  EXPECT_TRUE(shadow->ActiveSelf());
  // Disabling the component alone must hide the target too, even though the leader object stays
  // active.
  leader->GetComponent<MyFollower>()->SetEnabled(false);
  EXPECT_FALSE(shadow->ActiveSelf());

  // Once the follower is gone, the leader carries on alone.
  leader->GetComponent<MyFollower>()->SetEnabled(true);
  // The target dies while TargetObj still refers to it, then a step and a deactivation run. There
  // is no expectation here; getting to the end is the check.
  e.Destroy(*shadow);
  e.Frame(1 / 50.0);
  leader->SetActive(false);
  e.Frame(1 / 50.0);
}

TEST(Rotator, ItTurnsByDirectionTimesSpeedTimesTheStepLengthEveryStep) {
  struct Case {
    Vec3 direction;
    float speed;
    int steps;
    float z;
  };
  // The angle is direction * speed * 0.02 * steps: 10 * 5 * 0.02 * 10 = 10 and 10 * 1 * 0.02 * 25
  // = 5. The last row gives -30 * 5 * 0.02 * 6 = -18, which reads back as 342 because the angle is
  // reported from 0 up to 360.
  for (Case c :
       {Case{{0, 0, 10}, 5, 10, 10}, Case{{0, 0, 10}, 1, 25, 5}, Case{{0, 0, -30}, 5, 6, 342}}) {
    Engine e;
    GameObject* spike = nullptr;
    e.Build([&] {
      spike = &e.Create("Spike");
      auto& r = spike->AddComponent<Rotator>();
      r.Direction = c.direction;
      r.Speed = c.speed;
    });
    for (int k = 0; k < c.steps; ++k) e.Frame(0.02);
    EXPECT_NEAR(spike->GetTransform().LocalEulerAngles().z, c.z, 1e-2) << c.steps;
  }
}

TEST(Rotator, ASwitchedOffRotatorHoldsStill) {
  Engine e;
  GameObject* spike = nullptr;
  e.Build([&] {
    spike = &e.Create("Spike");
    spike->AddComponent<Rotator>().Direction = {0, 0, 90};
  });
  e.Frame(0.02);
  spike->GetComponent<Rotator>()->SetEnabled(false);
  // Read after the switch-off, so any turn in the ten frames that follow shows up as a difference.
  const float held = spike->GetTransform().LocalEulerAngles().z;
  for (int k = 0; k < 10; ++k) e.Frame(0.02);
  EXPECT_FLOAT_EQ(spike->GetTransform().LocalEulerAngles().z, held);
}

}  // namespace
}  // namespace tw
