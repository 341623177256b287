/*
 * Exercises a ninja that throws a projectile: what it keeps at a given score, when its throw
 * starts, and what a hit does to the projectile, the effect and the sound. The templates build the
 * child layout that the tests then walk by index, so the order of the Create calls matters. A
 * throw counts as started once the thrower's animator, built disabled, is enabled.
 */
#include <gtest/gtest.h>

#include "game/hazards/SpikeNinja.h"
#include "game/run/Rotator.h"
#include "hazard_fixture.h"

namespace tw {
namespace {

using hazard_test::HazardScene;

// Both keys hold Z at 0, so the running clip does not disturb the positions that the tests
// compare.
AnimClip::TrackDef Still() { return {"", AnimProp::PosZ, {{0, 0}, {1, 0}}}; }

// Root named `name`: child 0 a stand, child 1 the thrower with the throw
// animator (disabled) whose children are the projectile parent and the extra
// element that only exists from a score of 8500.
Template SpikeNinjaTemplate(std::string name, std::string parentName = "SpikeParent") {
  // The strings are captured by value because the returned template runs after this call has
  // ended.
  return [name, parentName](Engine& e) -> GameObject& {
    GameObject& root = e.Create(name);
    e.Create("Stand", &root);
    GameObject& thrower = e.Create("Thrower", &root);
    auto clip = std::make_shared<AnimClip>();
    clip->name = "Throw";
    clip->loop = true;
    clip->tracks.push_back(Still());
    thrower.AddComponent<Animator>(std::vector<ClipPtr>{clip}, false);
    GameObject& parent = e.Create(parentName, &thrower);
    e.Create("Extra", &thrower);
    GameObject& proj = e.Create("Spike", &parent);
    proj.SetTag("Spikes");
    // The offset keeps the projectile away from the root, so an effect left at the root's own
    // position would fail the hit test.
    proj.GetTransform().SetLocalPosition({1, 0.5f, 0});
    proj.AddComponent<SpriteRenderer>();
    proj.AddComponent<Collider2D>();
    proj.AddComponent<Rotator>().Direction = {0, 0, 90};
    // The effect comes before the visual: the hit test takes child 0 as the effect and child 1 as
    // the look to hide.
    GameObject& effect = e.Create("HitEffect", &proj);
    effect.SetActive(false);
    e.Create("Visual", &proj);
    root.AddComponent<SpikeNinja>();
    return root;
  };
}

Transform& Thrower(GameObject& go) { return *go.GetTransform().GetChild(1); }
// Follows first children from the thrower: its child 0 is the projectile parent, whose child 0 is
// the projectile.
GameObject& Projectile(GameObject& go) {
  return Thrower(go).GetChild(0)->GetChild(0)->GetGameObject();
}

TEST(SpikeNinja, KeepsTheFullThrowFromAScoreOf8500) {
  struct Case {
    float score;
    bool keepsExtra;
  };
  // The limit is inclusive: 8500 keeps the extra element, while 8499.9 already loses it.
  for (Case c : {Case{8500, true}, Case{9000, true}, Case{8499.9f, false}, Case{0, false}}) {
    HazardScene s;
    s.run->ScoreInt = c.score;
    GameObject& go = s.Place(SpikeNinjaTemplate("1.SpikeNinja"), 20);
    s.Frames(1);
    ASSERT_GE(Thrower(go).ChildCount(), 1);
    bool hasExtra =
        Thrower(go).ChildCount() == 2 && Thrower(go).GetChild(1)->GetGameObject().Name() == "Extra";
    EXPECT_EQ(hasExtra, c.keepsExtra) << "score " << c.score;
  }
}

TEST(SpikeNinja, StartsItsThrowAtMost3Point75AboveThePlayerAndKeepsThrowing) {
  HazardScene s;
  GameObject& go = s.Place(SpikeNinjaTemplate("1.SpikeNinja"), 3.76f);
  Animator& anim = *Thrower(go).GetGameObject().GetComponent<Animator>();
  s.Frames(2);
  EXPECT_FALSE(anim.Enabled());
  go.GetTransform().SetPosition({0, 3.75f, 0});
  s.Frames(1);
  EXPECT_TRUE(anim.Enabled());
  // The player is now 2.25 above the ninja: past it, but short of the 6.1 at which hazards are
  // removed.
  s.SetPlayerHeight(6);  // the player passes it
  s.Frames(3);
  EXPECT_TRUE(anim.Enabled());
}

TEST(SpikeNinja, WithOneChildTheThrowSitsOnChild0) {
  HazardScene s;
  Template single = [](Engine& e) -> GameObject& {
    GameObject& root = e.Create("2.BombNinja");
    GameObject& thrower = e.Create("Thrower", &root);
    auto clip = std::make_shared<AnimClip>();
    clip->name = "Throw";
    clip->loop = true;
    clip->tracks.push_back(Still());
    thrower.AddComponent<Animator>(std::vector<ClipPtr>{clip}, false);
    root.AddComponent<SpikeNinja>();
    return root;
  };
  // Height 1 is within the 3.75 throw range of the player at 0, so one frame is enough to start
  // the throw.
  GameObject& go = s.Place(single, 1);
  s.Frames(1);
  EXPECT_TRUE(go.GetTransform().GetChild(0)->GetGameObject().GetComponent<Animator>()->Enabled());
}

TEST(SpikeNinja, AHitLeavesTheEffectWhereTheProjectileWasWhileTheThrowGoesOn) {
  HazardScene s;
  s.run->ScoreInt = 9000;
  GameObject& go = s.Place(SpikeNinjaTemplate("1.SpikeNinja"), 20);
  s.Frames(1);
  GameObject& proj = Projectile(go);
  GameObject& effect = proj.GetTransform().GetChild(0)->GetGameObject();
  GameObject& visual = proj.GetTransform().GetChild(1)->GetGameObject();
  // Copied before the hit, since the projectile is moved later and its position could no longer
  // serve as the reference.
  Vec3 hitAt = proj.GetTransform().Position();
  go.GetComponent<SpikeNinja>()->DestroySpikeHere(proj);
  EXPECT_FALSE(proj.GetComponent<Rotator>()->Enabled());
  EXPECT_FALSE(proj.GetComponent<SpriteRenderer>()->Enabled());
  EXPECT_FALSE(proj.GetComponent<Collider2D>()->Enabled());
  EXPECT_TRUE(effect.ActiveSelf());
  EXPECT_FALSE(visual.ActiveSelf());
  // The hit moves the effect from the projectile to the ninja's root without changing its world
  // position, which is why it stays behind below.
  EXPECT_EQ(effect.GetTransform().Parent(), &go.GetTransform());
  EXPECT_EQ(effect.GetTransform().Position(), hitAt);
  // The projectile flies on; the effect does not follow it.
  proj.GetTransform().SetLocalPosition({3, 2, 0});
  s.Frames(1);
  EXPECT_EQ(effect.GetTransform().Position(), hitAt);
}

TEST(SpikeNinja, TheHitSoundFollowsTheNinjasNameOnly) {
  struct Case {
    const char* name;
    const char* parent;
    bool spikeSound;
  };
  // The whole name has to match: with "(Clone)" appended the ninja gets the bomb sound, and the
  // parent's name changes nothing.
  const Case cases[] = {
      {"1.SpikeNinja", "SpikeParent", true},
      {"2.BombNinja", "BombParent", false},
      {"2.BombNinja", "SpikeParent", false},  // whatever it throws
      {"1.SpikeNinja(Clone)", "SpikeParent", false},
  };
  for (const Case& c : cases) {
    // A new scene per case starts the sound and haptic counts at zero, so 1 means this hit alone.
    HazardScene s;
    GameObject& go = s.Place(SpikeNinjaTemplate(c.name, c.parent), 20);
    s.Frames(1);
    go.GetComponent<SpikeNinja>()->DestroySpikeHere(Projectile(go));
    EXPECT_EQ(s.sound->spikeInt, c.spikeSound ? 1 : 0) << c.name;
    EXPECT_EQ(s.sound->BombInt, c.spikeSound ? 0 : 1) << c.name;
    EXPECT_EQ(s.Played(HapticPreset::Selection), 1) << c.name;
  }
}

}  // namespace
}  // namespace tw
