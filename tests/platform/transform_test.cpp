// Transforms: world and local placement through parents, the sideways mirror
// of a half turn about the vertical axis, re-parenting, children and finds.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "web_support.h"

namespace tw {
namespace {

using test::QuietEngine;

// Allows for rounding in turns and scales. Tests that need a value without any rounding error call
// Exact instead.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Both objects start unturned and unscaled at the origin, so each test sets just the values it is
// about. The engine owns them.
struct ParentAndChild {
  QuietEngine e;
  GameObject *parent = nullptr, *child = nullptr;
  ParentAndChild() {
    e.Build([&] {
      parent = &e.Create("Parent");
      child = &e.Create("Child", parent);
    });
  }
  Transform& P() { return parent->GetTransform(); }
  Transform& C() { return child->GetTransform(); }
};

// Scale comes first, then the turn, then the parent's position. The local (1, 0) scales to (2, 0)
// and lands at (3, 2); with the quarter turn it becomes (0, 2) and lands at (1, 4).
TEST(Transforms, AChildsWorldPositionGoesThroughItsParentsPlacementTurnAndScale) {
  ParentAndChild t;
  t.P().SetLocalPosition({1, 2, 0});
  t.P().SetLocalScale({2, 2, 2});
  t.C().SetLocalPosition({1, 0, 0});
  ExpectNear(t.C().Position(), {3, 2, 0});
  t.P().SetLocalEulerAngles({0, 0, 90});
  ExpectNear(t.C().Position(), {1, 4, 0});
  // Setting the world position works the locals out back through the parent.
  t.C().SetPosition({1, 0, 0});
  // The same steps undone in reverse: (1, 0) less the parent's (1, 2) is (0, -2), turned back by
  // 90 degrees is (-2, 0), and halved is (-1, 0).
  ExpectNear(t.C().LocalPosition(), {-1, 0, 0});
  ExpectNear(t.C().Position(), {1, 0, 0});
}

TEST(Transforms, AHalfTurnAboutTheVerticalAxisMirrorsTheObjectAndItsChildrenSideways) {
  ParentAndChild t;
  t.C().SetLocalPosition({2, 1, 0});
  t.P().SetLocalEulerAngles({0, 180, 0});
  // Compared exactly on purpose. The sine of a half turn worked out in floating point is not quite
  // zero, and a trace of it would leave mirrored objects slightly off in x or z.
  EXPECT_TRUE(t.C().Position().Exact({-2, 1, 0}));
  EXPECT_TRUE(t.P().Right().Exact({-1, 0, 0}));
  EXPECT_TRUE(t.C().Right().Exact({-1, 0, 0}));
  EXPECT_TRUE(t.P().Up().Exact({0, 1, 0}));
  // Written whole, read back as written.
  EXPECT_TRUE(t.P().LocalEulerAngles().Exact({0, 180, 0}));
}

TEST(Transforms, TranslateMovesAlongTheObjectsOwnAxesSoAMirroredObjectGoesToMinusX) {
  ParentAndChild t;
  t.P().SetLocalEulerAngles({0, 180, 0});
  // The x part flips because the object's right is now world -x, while its up is unchanged, so the
  // y part stays 0.5.
  t.P().Translate({1, 0.5f, 0});
  ExpectNear(t.P().Position(), {-1, 0.5f, 0});
  // Under a mirrored parent, the child's own right is world -x too, and
  // Translate uses the world turn, not the parent's scale.
  t.P().SetLocalScale({3, 3, 3});
  t.C().Translate({1, 0, 0});
  // Measured from the parent, which itself has moved to (-1, 0.5). One unit of travel stays one
  // unit in the world despite the scale of 3, so the child's local x must come out as a third.
  ExpectNear(t.C().Position() - t.P().Position(), {-1, 0, 0});
}

TEST(Transforms, RotateTurnsAboutTheObjectsOwnAxes) {
  ParentAndChild t;
  // Each call adds to the turn already there: 30 and then 60 degrees about z make 90, which points
  // the object's right straight up.
  t.P().Rotate({0, 0, 30});
  t.P().Rotate({0, 0, 60});
  ExpectNear(t.P().LocalEulerAngles(), {0, 0, 90});
  ExpectNear(t.P().Right(), {0, 1, 0});
}

// Exactly one of the two placements survives the move unchanged; the other has to be worked out
// again from the new parent.
struct ReparentCase {
  const char* name;
  bool keepWorld;
  Vec3 worldAfter, localAfter;
};
void PrintTo(const ReparentCase& c, std::ostream* os) { *os << c.name; }  // the case, by name

class Reparenting : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(Reparenting, KeepsTheWorldPlacementOrTheLocalValuesAsAsked) {
  QuietEngine e;
  GameObject *obstacleParent = nullptr, *bird = nullptr;
  e.Build([&] {
    obstacleParent = &e.Create("ObstacleParent");
    obstacleParent->GetTransform().SetPosition({10, 20, 0});
    obstacleParent->GetTransform().SetLocalScale({2, 2, 1});
    // Built without a parent, so its local and world positions agree until it is moved.
    bird = &e.Create("Bird");
    bird->GetTransform().SetPosition({1, 2, 0});
  });
  bird->GetTransform().SetParent(&obstacleParent->GetTransform(), GetParam().keepWorld);
  ExpectNear(bird->GetTransform().Position(), GetParam().worldAfter);
  ExpectNear(bird->GetTransform().LocalPosition(), GetParam().localAfter);
  // The parent's scale of 2 must be cancelled by a local scale of one half, or the bird would
  // double in size on being attached.
  if (GetParam().keepWorld) ExpectNear(bird->GetTransform().LossyScale(), {1, 1, 1});
  EXPECT_EQ(obstacleParent->GetTransform().GetChild(0), &bird->GetTransform());
}

// Keeping the world placement gives local (1 - 10) / 2 = -4.5 and (2 - 20) / 2 = -9. Keeping the
// local values gives world 10 + 2 * 1 = 12 and 20 + 2 * 2 = 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reparenting,
    ::testing::Values(ReparentCase{"KeepWorld", true, {1, 2, 0}, {-4.5f, -9, 0}},
                      ReparentCase{"KeepLocal", false, {12, 24, 0}, {1, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transforms, KeepingTheWorldPlacementUnderAMirroredParentKeepsTheFacing) {
  QuietEngine e;
  GameObject *mirrored = nullptr, *piece = nullptr;
  e.Build([&] {
    mirrored = &e.Create("Roof");
    mirrored->GetTransform().SetLocalEulerAngles({0, 180, 0});
    piece = &e.Create("Piece");
    piece->GetTransform().SetPosition({2, 0, 0});
  });
  // The position and the turn both need converting: x becomes -2 in the mirrored space, and the
  // piece takes on a half turn of its own that cancels the parent's, so that its right still
  // points to +x.
  piece->GetTransform().SetParent(&mirrored->GetTransform(), true);
  ExpectNear(piece->GetTransform().Position(), {2, 0, 0});
  ExpectNear(piece->GetTransform().LocalPosition(), {-2, 0, 0});
  ExpectNear(piece->GetTransform().Right(), {1, 0, 0});
}

TEST(Transforms, SiblingIndexAndChildCountIncludeInactiveChildrenAndFindSeesThem) {
  QuietEngine e;
  GameObject *root = nullptr, *hidden = nullptr, *shown = nullptr;
  e.Build([&] {
    root = &e.Create("Bird");
    hidden = &e.Create("HitEffect", root);  // child 0, inactive in the template
    hidden->SetActive(false);
    shown = &e.Create("Body", root);
    // A grandchild of the root: it does not add to the root's child count, and a find from the
    // root reaches it through a path with a slash, not by its bare name.
    e.Create("Wing", shown);
  });
  Transform& r = root->GetTransform();
  EXPECT_EQ(r.ChildCount(), 2);
  EXPECT_EQ(hidden->GetTransform().SiblingIndex(), 0);
  EXPECT_EQ(shown->GetTransform().SiblingIndex(), 1);
  EXPECT_EQ(r.GetChild(0), &hidden->GetTransform());
  EXPECT_EQ(r.Find("HitEffect"), &hidden->GetTransform());
  EXPECT_EQ(r.Find("Body/Wing")->GetGameObject().Name(), "Wing");
  EXPECT_EQ(r.Find("Wing"), nullptr);  // direct children only
  // The whole-scene find returns active objects only.
  EXPECT_EQ(e.Find("HitEffect"), nullptr);
  // Unlike the find on a transform, the scene's find reaches objects at any depth by their plain
  // name.
  EXPECT_EQ(e.Find("Wing"), &shown->GetTransform().GetChild(0)->GetGameObject());
  // Moving Body to the front pushes HitEffect back by one; sibling indices stay gapless.
  shown->GetTransform().SetSiblingIndex(0);
  EXPECT_EQ(hidden->GetTransform().SiblingIndex(), 1);
}

TEST(TransformsDeathTest, MakingAnObjectItsOwnAncestorStopsWithAMessage) {
  TW_SKIP_IN_WEB_BUILD("needs a separate process");
  ParentAndChild t;
  // The child already hangs under the parent, so this would close a loop, and walking up the
  // parents would never end.
  EXPECT_DEATH_IF_SUPPORTED(t.P().SetParent(&t.C()), "its own ancestor");
}

TEST(Transforms, ReparentingUnderAnInactiveParentDeactivatesTheObject) {
  test::Journal j;
  QuietEngine e;
  GameObject *closed = nullptr, *item = nullptr;
  e.Build([&] {
    closed = &e.Create("Panel");
    closed->SetActive(false);
    item = &e.Create("Item");
    item->AddComponent<test::Recorder>(j, "Item");
  });
  item->GetTransform().SetParent(&closed->GetTransform());
  EXPECT_FALSE(item->ActiveInHierarchy());
  // The object's own flag is untouched; only the state it gets from its parents changes. The
  // component therefore hears a single OnDisable, and no second Awake.
  EXPECT_TRUE(item->ActiveSelf());
  EXPECT_EQ(j, (test::Journal{"Item.Awake", "Item.OnEnable", "Item.OnDisable"}));
}

}  // namespace
}  // namespace tw
