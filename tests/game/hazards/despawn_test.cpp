// Every hazard and the shield pickup go once the player is more than 6.1
// above them, and face either side of the shaft with even chance.
#include <gtest/gtest.h>

#include "game/hazards/BirdController.h"
#include "game/hazards/RoofController.h"
#include "game/hazards/RunningNinja.h"
#include "game/hazards/ShildController.h"
#include "game/hazards/SpikeNinja.h"
#include "game/hazards/SquirrelController.h"
#include "hazard_fixture.h"

namespace tw {
namespace {

using hazard_test::HazardScene;

// Builds a bare hazard of type T: a root, numbered children with two pieces below them, and the
// component, added last when the children already exist.
template <class T>
Template Bare(const char* name, int children) {
  return [name, children](Engine& e) -> GameObject& {
    GameObject& root = e.Create(name);
    for (int i = 0; i < children; ++i) {
      GameObject& c = e.Create("Child" + std::to_string(i), &root);
      // A roof needs its two pieces one level down.
      e.Create("PieceA", &c);
      e.Create("PieceB", &c);
    }
    root.AddComponent<T>();
    return root;
  };
}

struct Kind {
  const char* name;
  Template make;
};

std::vector<Kind> Kinds() {
  return {
      {"bird", Bare<BirdController>("Bird", 2)},
      {"squirrel", Bare<SquirrelController>("Squirrel", 2)},
      {"spike ninja", Bare<SpikeNinja>("1.SpikeNinja", 2)},
      {"running ninja", Bare<RunningNinja>("RunningNinja", 0)},
      {"roof", Bare<RoofController>("Roof", 1)},
      {"shield pickup", Bare<ShildController>("ShieldPickup", 0)},
  };
}

TEST(Despawn, AHazardExactly6Point1BelowThePlayerStaysAndOneFurtherBelowGoes) {
  for (const Kind& k : Kinds()) {
    for (float below : {6.1f, 6.2f}) {
      HazardScene s;
      s.run->ScoreInt = 9000;
      // The hazard sits at height 0, so the player's height is the distance. The limit itself is
      // kept: 6.1 stays, 6.2 goes.
      s.SetPlayerHeight(below);
      // A Ref turns false once its object is destroyed, so it can be tested after the frame.
      Ref<GameObject> go = &s.Place(k.make, 0);
      s.Frames(1);
      EXPECT_EQ(static_cast<bool>(go), below == 6.1f) << k.name << " " << below << " below";
    }
  }
}

TEST(Despawn, AHazardAboveThePlayerNeverGoes) {
  for (const Kind& k : Kinds()) {
    HazardScene s;
    Ref<GameObject> go = &s.Place(k.make, 8);
    s.Frames(3);
    EXPECT_TRUE(go) << k.name;
  }
}

TEST(Facing, EachHazardFacesEitherSideWithEvenChance) {
  for (const Kind& k : Kinds()) {
    HazardScene s;
    int mirrored = 0;
    const int n = 200;
    for (int i = 0; i < n; ++i) {
      GameObject& go = s.Place(k.make, 8);
      // Read before any frame, so the facing must already be set when the object has been placed.
      Vec3 r = go.GetTransform().LocalEulerAngles();
      EXPECT_TRUE(r == (Vec3{0, 180, 0}) || r == (Vec3{0, 0, 0})) << k.name;
      mirrored += hazard_test::Mirrored(go);
      // The old object must be gone before the next is placed: a shield pickup placed while
      // another is registered is removed.
      s.e.Destroy(go);
      s.Frames(1);
    }
    // With 200 draws the integer bounds accept 67 to 132 mirrored, wide around the expected 100.
    EXPECT_GT(mirrored, n / 3) << k.name;
    EXPECT_LT(mirrored, 2 * n / 3) << k.name;
  }
}

}  // namespace
}  // namespace tw
