#include <gtest/gtest.h>

#include "game/run/Detect_ColliderOverlap.h"

namespace tw {
namespace {

// A hazard root under "ObstacleParent" whose grandchild carries the check and
// its own volume, plus `others` volumes at the same spot.
struct OverlapScene {
  Engine e;
  GameObject* hazard = nullptr;
  explicit OverlapScene(int others, bool ownVolume = true) {
    e.Logger().SetStdout(false);
    e.Build([&] {
      GameObject& parent = e.Create("ObstacleParent");
      hazard = &e.Create("Hazard", &parent);
      hazard->GetTransform().SetLocalPosition({1, 20, 0});
      GameObject& body = e.Create("Body", hazard);
      GameObject& probe = e.Create("Probe", &body);
      if (ownVolume) probe.AddComponent<Collider2D>();
      probe.AddComponent<Detect_ColliderOverlap>();
      // A second volume on the hazard's body counts as another collider.
      for (int k = 0; k < others; ++k) {
        GameObject& o = e.Create("Other");
        o.GetTransform().SetPosition({1.2f, 20.1f, 0});
        o.AddComponent<Collider2D>();
      }
      GameObject& far = e.Create("FarAway");
      far.GetTransform().SetPosition({1, 30, 0});
      far.AddComponent<Collider2D>();
    });
  }
};

TEST(Detect_ColliderOverlap, OneSecondInItLiftsTheHazardThreePerOtherColliderAtItsSpot) {
  struct Case {
    int others;
    bool ownVolume;
    float lift;
  };
  for (Case c : {Case{0, true, 0}, Case{1, true, 3}, Case{2, true, 6}, Case{2, false, 6}}) {
    OverlapScene s(c.others, c.ownVolume);
    for (int f = 0; f < 49; ++f) s.e.Frame(1 / 50.0);
    EXPECT_FLOAT_EQ(s.hazard->GetTransform().LocalPosition().y, 20) << c.others;
    s.e.Frame(1 / 50.0);
    s.e.Frame(1 / 50.0);
    EXPECT_FLOAT_EQ(s.hazard->GetTransform().LocalPosition().y, 20 + c.lift) << c.others;
    EXPECT_FLOAT_EQ(s.hazard->GetTransform().LocalPosition().x, 1);
    for (int f = 0; f < 100; ++f) s.e.Frame(1 / 50.0);
    EXPECT_FLOAT_EQ(s.hazard->GetTransform().LocalPosition().y, 20 + c.lift)
        << "the check runs once";
  }
}

TEST(Detect_ColliderOverlap, EveryActivationSchedulesAnotherCheck) {
  OverlapScene s(1);
  for (int f = 0; f < 60; ++f) s.e.Frame(1 / 50.0);
  ASSERT_FLOAT_EQ(s.hazard->GetTransform().LocalPosition().y, 23);
  // Lifted clear of the other volume, a second activation finds nothing.
  s.hazard->SetActive(false);
  s.hazard->SetActive(true);
  for (int f = 0; f < 60; ++f) s.e.Frame(1 / 50.0);
  EXPECT_FLOAT_EQ(s.hazard->GetTransform().LocalPosition().y, 23);
}

}  // namespace
}  // namespace tw
