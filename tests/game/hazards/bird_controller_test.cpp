/*
 * Checks the bird hazard from its placement to its removal: it registers as the single instance,
 * draws a hover count, keeps 3.75 above the player while counting down, then attacks and is
 * removed, unless a hit swaps its body for an effect first. The tests place a small hand-built
 * template into the shared hazard scene, step frames of 0.02 s and set player height, climb speed,
 * boost and panels directly. A bird placed higher than 3.75 above the player does not follow or
 * count, which several tests use to keep it still.
 */
#include <gtest/gtest.h>

#include "game/hazards/BirdController.h"
#include "hazard_fixture.h"

namespace tw {
namespace {

using hazard_test::HazardScene;

// Differs from both attack speeds the controller sets, 1.75 and 2, so an untouched speed can be
// told apart.
constexpr float kTemplateAttackSpeed = 0.8f;

// Root with the attack animator (disabled), body at child 0 carrying the
// "Bird" volume one level down, hit effect at child 1.
GameObject& BirdTemplate(Engine& e) {
  GameObject& root = e.Create("2.Bird");
  auto clip = std::make_shared<AnimClip>();
  clip->name = "Attack";
  clip->loop = true;
  // Both keys hold the same value, so the clip can play without moving the bird and upsetting the
  // position checks.
  clip->Track("", AnimProp::PosZ, {{0, 0}, {1, 0}});
  auto& anim = root.AddComponent<Animator>(std::vector<ClipPtr>{clip}, false);
  anim.speed = kTemplateAttackSpeed;
  GameObject& body = e.Create("Body", &root);
  // Offset from the root so that body and root positions differ. The hit test can then tell an
  // effect moved to the body from one left at the root.
  body.GetTransform().SetLocalPosition({0.5f, 0.25f, 0});
  GameObject& volume = e.Create("Bird", &body);
  volume.SetTag("Bird");
  volume.AddComponent<Collider2D>(Collider2D::Def{.size = {1, 1, 0}});
  GameObject& effect = e.Create("HitEffect", &root);
  effect.SetActive(false);
  // The child order above matters: the body must be child 0 and the effect child 1, as the hit
  // test looks them up by index.
  root.AddComponent<BirdController>();
  return root;
}

BirdController& Bird(GameObject& go) { return *go.GetComponent<BirdController>(); }

TEST(BirdController, ASecondBirdRemovesItselfAndTheFirstStaysRegistered) {
  HazardScene s;
  GameObject& first = s.Place(BirdTemplate, 20);
  s.Frames(1);
  // Held as a Ref because the object is expected to vanish during the next frame, when a plain
  // reference would dangle.
  Ref<GameObject> second = &s.Place(BirdTemplate, 25);
  s.Frames(1);
  EXPECT_FALSE(second);
  EXPECT_TRUE(BirdController::Instance == &Bird(first));
  s.e.Destroy(first);
  s.Frames(1);
  EXPECT_FALSE(BirdController::Instance);
  // With the registered bird gone, the next one takes its place.
  GameObject& third = s.Place(BirdTemplate, 20);
  s.Frames(1);
  EXPECT_TRUE(BirdController::Instance == &Bird(third));
}

TEST(BirdController, DrawsItsHoverCountBeforeTheFirstFrame) {
  HazardScene s;
  for (int i = 0; i < 30; ++i) {
    Ref<GameObject> go = &s.Place(BirdTemplate, 20);
    // 100 is the value before the draw; the first frame replaces it.
    EXPECT_EQ(Bird(*go).RandomFollowWait, 100);
    s.Frames(1);
    int wait = Bird(*go).RandomFollowWait;
    EXPECT_GE(wait, 80);
    EXPECT_LE(wait, 249);
    // Each bird has to go before the next is placed, or the next would remove itself as a second
    // bird.
    s.e.Destroy(*go);
    s.Frames(1);
  }
}

struct FollowCase {
  const char* what;
  // The player stays at height 0 in this test, so the value doubles as the bird's own height.
  float above;  // bird height minus player height
  bool follows;
};

TEST(BirdController, FollowsOnceAtMost3Point75AboveThePlayer) {
  const FollowCase cases[] = {
      {"a bird exactly 3.75 above follows", 3.75f, true},
      {"a bird just over 3.75 above waits", 3.76f, false},
      {"a bird level with the player follows", 0, true},
      {"a bird below the player follows", -2, true},
  };
  for (const FollowCase& c : cases) {
    HazardScene s;
    GameObject& go = s.Place(BirdTemplate, c.above);
    // Uneven x and z values show that following changes the height alone.
    go.GetTransform().SetPosition({0.7f, c.above, 0.3f});
    s.Frames(1);
    int wait = Bird(go).RandomFollowWait;
    s.Frames(1);
    Vec3 p = go.GetTransform().Position();
    if (c.follows) {
      EXPECT_EQ(p, (Vec3{0.7f, 3.75f, 0.3f})) << c.what;
      // In the case of exactly 3.75 the position is the same whether or not the bird follows, so
      // only the count dropping by one proves it.
      EXPECT_EQ(Bird(go).RandomFollowWait, wait - 1) << c.what;
    } else {
      EXPECT_EQ(p, (Vec3{0.7f, c.above, 0.3f})) << c.what;
      EXPECT_EQ(Bird(go).RandomFollowWait, wait) << c.what;
    }
  }
}

TEST(BirdController, KeepsHoveringAboveTheClimbingPlayer) {
  HazardScene s;
  GameObject& go = s.Place(BirdTemplate, 3);
  for (int i = 1; i <= 10; ++i) {
    s.SetPlayerHeight(0.1f * static_cast<float>(i));
    s.Frames(1);
    // Checked after a single frame per step, so the bird may not lag: with the player at 1.0 it
    // must already be at 4.75.
    EXPECT_FLOAT_EQ(go.GetTransform().Position().y, 0.1f * static_cast<float>(i) + 3.75f);
  }
}

TEST(BirdController, CountsDownTwiceAsFastWhileBoosted) {
  HazardScene s;
  GameObject& go = s.Place(BirdTemplate, 1);
  s.Frames(1);
  int wait = Bird(go).RandomFollowWait;
  s.boost->IsBoosted = true;
  s.Frames(3);
  // Three frames at two per frame make 6. The draw is at least 80, so the count cannot run out
  // here.
  EXPECT_EQ(Bird(go).RandomFollowWait, wait - 6);
}

TEST(BirdController, FreezesWhilePausedOrDuringTheCountdown) {
  for (bool paused : {true, false}) {
    HazardScene s;
    GameObject& go = s.Place(BirdTemplate, 1);
    s.Frames(1);
    int wait = Bird(go).RandomFollowWait;
    ASSERT_FLOAT_EQ(go.GetTransform().Position().y, 3.75f);  // following
    (paused ? s.pausePanel : s.countdownPanel)->SetActive(true);
    // A bird still following would rise to 5.75, so staying at 3.75 shows the freeze.
    s.SetPlayerHeight(2);
    s.Frames(5);
    EXPECT_FLOAT_EQ(go.GetTransform().Position().y, 3.75f) << (paused ? "paused" : "countdown");
    EXPECT_EQ(Bird(go).RandomFollowWait, wait);
    // Even far behind the player a frozen bird stays.
    s.SetPlayerHeight(20);
    s.Frames(2);
    EXPECT_TRUE(go.Alive());
  }
}

struct AttackCase {
  const char* what;
  float upwardSpeed;
  bool boosted;
  float speed;
};

TEST(BirdController, AttackSpeedFollowsTheClimbAndTheBoost) {
  const AttackCase cases[] = {
      {"at exactly 7.65 the template's speed stays", 7.65f, false, kTemplateAttackSpeed},
      {"above 7.65 the attack quickens", 7.66f, false, 1.75f},
      {"a boost wins over the climb speed", 7.66f, true, 2.0f},
      {"a boost alone plays at 2", 5.0f, true, 2.0f},
  };
  for (const AttackCase& c : cases) {
    HazardScene s;
    s.movement->UpwardSpeed = c.upwardSpeed;
    s.boost->IsBoosted = c.boosted;
    Ref<GameObject> go = &s.Place(BirdTemplate, 1);
    s.Frames(1);
    // Set to exactly what one frame takes off, two when boosted and one otherwise, so the next
    // frame reaches zero and starts the attack.
    Bird(*go).RandomFollowWait = c.boosted ? 2 : 1;
    Animator& anim = *go->GetComponent<Animator>();
    EXPECT_FALSE(anim.Enabled());
    s.Frames(1);
    EXPECT_TRUE(anim.Enabled()) << c.what;
    EXPECT_FLOAT_EQ(anim.speed, c.speed) << c.what;
    // Removed 3 seconds of game time after the attack began, hovering until then.
    s.Frames(145);
    EXPECT_TRUE(go) << c.what;
    EXPECT_FLOAT_EQ(go->GetTransform().Position().y, 3.75f);
    s.Frames(10);
    EXPECT_FALSE(go) << c.what;
  }
}

// Beats the bird whose volume it touches, as the contact rules do in mid-leap.
struct Striker : Behaviour {
  int hits = 0;
  void OnTriggerEnter(Collider2D& other) override {
    if (!other.GetGameObject().CompareTag("Bird")) return;
    ++hits;
    // Climbs from the volume to the body and on to the root, which carries the controller. Another
    // level in the template would break this walk.
    other.GetTransform()
        .Parent()
        ->Parent()
        ->GetGameObject()
        .GetComponent<BirdController>()
        ->DestoyBirdHere();
  }
};

TEST(BirdController, AHitSwapsTheBodyForTheEffectAndCannotHappenTwice) {
  HazardScene s;
  Striker* striker = nullptr;
  s.e.Build([&] {
    GameObject& blade = s.e.Create("Blade");
    blade.AddComponent<Collider2D>(Collider2D::Def{.size = {1, 1, 0}});
    striker = &blade.AddComponent<Striker>();
    // Parked well away from the bird, so that moving it onto the body produces a fresh enter
    // event.
    blade.GetTransform().SetPosition({40, 5, 0});
  });
  GameObject& go = s.Place(BirdTemplate, 5);  // above the follow range: it stays put
  s.Frames(1);
  GameObject& body = go.GetTransform().GetChild(0)->GetGameObject();
  GameObject& effect = go.GetTransform().GetChild(1)->GetGameObject();
  // Read before the strike, as the spot where the effect must appear.
  Vec3 bodyAt = body.GetTransform().Position();
  striker->GetTransform().SetPosition(bodyAt);
  s.Frames(1);
  ASSERT_EQ(striker->hits, 1);
  // The volume is a child of the body, so switching the body off takes the volume out of play too.
  EXPECT_FALSE(body.ActiveSelf());
  EXPECT_TRUE(effect.ActiveSelf());
  EXPECT_EQ(effect.GetTransform().Position(), bodyAt);
  EXPECT_EQ(s.sound->BirdInt, 1);
  EXPECT_EQ(s.Played(HapticPreset::Selection), 1);
  // Leaving and touching the spot again finds no volume.
  striker->GetTransform().SetPosition({40, 5, 0});
  s.Frames(1);
  striker->GetTransform().SetPosition(bodyAt);
  s.Frames(2);
  EXPECT_EQ(striker->hits, 1);
  EXPECT_EQ(s.sound->BirdInt, 1);
  EXPECT_TRUE(go.Alive());  // the root stays
}

}  // namespace
}  // namespace tw
