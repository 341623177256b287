/*
 * Checks that a roof keeps one of its two pieces by a random draw, and that a hit switches that
 * piece off while its effect shows. The first test predicts the draw with a second generator
 * seeded like the engine's; the second places a roof in the full hazard scene, so that sound and
 * haptics can be counted.
 */
#include <gtest/gtest.h>

#include "game/hazards/RoofController.h"
#include "hazard_fixture.h"

namespace tw {
namespace {

using hazard_test::Mirrored;

// Child 0 holds the two alternative pieces; each has a sprite, a "Roof"
// volume and its hit effect at child 0.
GameObject& RoofTemplate(Engine& e) {
  GameObject& root = e.Create("4.Roof");
  GameObject& holder = e.Create("Pieces", &root);
  for (const char* name : {"PieceA", "PieceB"}) {
    GameObject& piece = e.Create(name, &holder);
    piece.SetTag("Roof");
    piece.AddComponent<SpriteRenderer>();
    piece.AddComponent<Collider2D>();
    // The effect has to be the piece's child 0 and start inactive: the hit test finds it by index
    // and expects the hit to switch it on.
    e.Create("HitEffect", &piece).SetActive(false);
  }
  root.AddComponent<RoofController>();
  return root;
}

Transform& Pieces(GameObject& go) { return *go.GetTransform().GetChild(0); }

TEST(RoofController, KeepsTheSecondPieceMirroredOrTheFirstUnmirroredByTheDraw) {
  int mirrored = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Engine e(seed);
    e.Logger().SetStdout(false);
    Random same(seed);
    int draw = same.Range(1, 3);  // the roof's draw is the engine's first
    GameObject& go = e.Instantiate(RoofTemplate);
    EXPECT_EQ(Mirrored(go), draw == 1) << "seed " << seed;
    // The facing shows at once, but the pieces are counted after a frame, when the dropped one has
    // left the holder.
    e.Frame(0.02);
    ASSERT_EQ(Pieces(go).ChildCount(), 1);
    EXPECT_EQ(Pieces(go).GetChild(0)->GetGameObject().Name(), draw == 1 ? "PieceB" : "PieceA");
    mirrored += draw == 1;
  }
  EXPECT_GT(mirrored, 0);  // both shapes came up
  EXPECT_LT(mirrored, 12);
}

TEST(RoofController, AHitHidesTheSurvivingPieceAndShowsItsEffect) {
  hazard_test::HazardScene s;
  GameObject& go = s.Place(RoofTemplate, 20);
  // After this frame one piece is left, so child 0 of the holder is the survivor.
  s.Frames(1);
  GameObject& piece = Pieces(go).GetChild(0)->GetGameObject();
  go.GetComponent<RoofController>()->DestroyRoofHere();
  EXPECT_FALSE(piece.GetComponent<SpriteRenderer>()->Enabled());
  EXPECT_FALSE(piece.GetComponent<Collider2D>()->Enabled());
  EXPECT_TRUE(piece.GetTransform().GetChild(0)->GetGameObject().ActiveSelf());
  EXPECT_EQ(s.sound->RoofInt, 1);
  EXPECT_EQ(s.Played(HapticPreset::Selection), 1);
  s.Frames(1);
  EXPECT_TRUE(go.Alive());
}

}  // namespace
}  // namespace tw
