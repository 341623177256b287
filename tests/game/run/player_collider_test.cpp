/*
 * Exercises what happens when the ninja touches a hazard or a pickup, and how the shield bubble,
 * its button and the foot effect follow. Make builds a hazard in a RunScene, a few frames let it
 * settle, OpenPlay opens the run, and the test sets the boost, leap and shield flags it needs.
 * Many contacts are direct calls to OnTriggerEnter, so the result is read before another frame can
 * change it; two tests let the physics step report the overlap instead. Changes of the bubble and
 * the button are read after a further frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/hazards/BirdController.h"
#include "game/hazards/RoofController.h"
#include "game/hazards/RunningNinja.h"
#include "game/hazards/ShildController.h"
#include "game/hazards/SpikeNinja.h"
#include "game/hazards/SquirrelController.h"
#include "game/run/PlayerCollider.h"
#include "run_fixture.h"

namespace tw {
namespace {

using testing::RunScene;

enum class Kind { Squirrel, Bird, Spikes, Roof, RunningNinja, Shield };

// One hazard as its template lays it out, far above the player so that only
// the calls a test makes touch it.
struct Hazard {
  // Make positions this object last, so the children built under it move along.
  GameObject* root = nullptr;
  // Owner of the collider that tests hand to OnTriggerEnter. For a roof it stays null until
  // SettleRoof has run.
  GameObject* touched = nullptr;
  // Reports whether the contact defeated or used up the hazard, which each kind shows in its own
  // way. It is empty for a roof until SettleRoof has run, and calling an empty std::function
  // throws.
  std::function<bool()> beaten;
};

// The tag selects the contact rule, while for squirrels and birds the name decides whether a point
// is given, so the two are passed separately.
GameObject& Volume(Engine& e, const char* name, const char* tag, GameObject* parent) {
  GameObject& v = e.Create(name, parent);
  v.SetTag(tag);
  v.AddComponent<Collider2D>(Collider2D::Def{.size = {0.5f, 0.5f, 0}});
  return v;
}

// Builds the hierarchy that the contact rules and the hazard's own controller expect. The name
// goes to the volume for squirrels and birds and to the parent of the volume for spikes; the other
// kinds ignore it. The default height of 50 keeps the hazard clear of the player near 0.
Hazard Make(RunScene& s, Kind kind, const std::string& name, Vec3 at = {0, 50, 0}) {
  Engine& e = s.e;
  Hazard h;
  e.Build([&] {
    switch (kind) {
      case Kind::Squirrel: {
        h.root = &e.Create("Squirrel");
        h.root->AddComponent<SquirrelController>();
        GameObject* body = h.touched = &Volume(e, name.c_str(), "Squirrel", h.root);
        e.Create("Hit", h.root).SetActive(false);
        // Captures a copy of the pointer, not the local h, because the function outlives this
        // call.
        h.beaten = [body] { return !body->ActiveSelf(); };
        break;
      }
      case Kind::Bird: {
        h.root = &e.Create("Bird");
        h.root->AddComponent<BirdController>();
        h.root->AddComponent<Animator>(std::vector<ClipPtr>{}, false);
        GameObject* body = &e.Create("Body", h.root);
        // The volume sits one level deeper than the squirrel's: it is touched, but its parent Body
        // is what gets switched off when the bird is beaten.
        h.touched = &Volume(e, name.c_str(), "Bird", body);
        e.Create("Hit", h.root).SetActive(false);
        h.beaten = [body] { return !body->ActiveSelf(); };
        break;
      }
      case Kind::Spikes: {
        h.root = &e.Create("1.SpikeNinja");
        h.root->AddComponent<SpikeNinja>();
        GameObject& kindParent = e.Create(name, h.root);
        GameObject* spike = h.touched = &Volume(e, "Spike", "Spikes", &kindParent);
        spike->AddComponent<SpriteRenderer>();
        e.Create("Hit", spike).SetActive(false);
        e.Create("Look", spike);
        // A beaten spike only has its sprite disabled, so the active flag of the object would not
        // show the result.
        h.beaten = [spike] { return !spike->GetComponent<SpriteRenderer>()->Enabled(); };
        break;
      }
      case Kind::Roof: {
        h.root = &e.Create("Roof");
        h.root->AddComponent<RoofController>();
        GameObject& pieces = e.Create("Pieces", h.root);
        // Two candidate pieces are built, of which one remains once the roof has run. Touching a
        // piece chosen here could mean touching the one that goes away.
        for (const char* piece : {"RoofA", "RoofB"}) {
          GameObject& p = Volume(e, piece, "Roof", &pieces);
          p.AddComponent<SpriteRenderer>();
          e.Create("Hit", &p).SetActive(false);
        }
        break;  // the survivor is known after the first frame
      }
      case Kind::RunningNinja: {
        h.root = &e.Create("RunningNinja");
        h.root->AddComponent<RunningNinja>();
        GameObject* runner = h.touched = &Volume(e, "Runner", "RunningNinja", h.root);
        // Destruction is only marked at the contact, so this has to be read before a later frame
        // removes the runner.
        h.beaten = [runner] { return runner->MarkedForDestroy(); };
        break;
      }
      case Kind::Shield: {
        h.root = &e.Create("ShieldPickup");
        h.root->AddComponent<ShildController>();
        GameObject& mid = e.Create("Mid", h.root);
        h.touched = &Volume(e, "Volume", "Shield", &mid);
        GameObject* root = h.root;
        h.beaten = [root] { return root->MarkedForDestroy(); };
        break;
      }
    }
    h.root->GetTransform().SetPosition(at);
  });
  return h;
}

// Finishes a roof once its unused piece is gone.
void SettleRoof(Hazard& h) {
  // Roof, then Pieces, then the first piece left. This needs at least one frame after Make;
  // earlier, both pieces are still there and the first may be the wrong one.
  GameObject* piece = &h.root->GetTransform().GetChild(0)->GetChild(0)->GetGameObject();
  h.touched = piece;
  h.beaten = [piece] { return !piece->GetComponent<SpriteRenderer>()->Enabled(); };
}

using Count = int BoostController::*;

TEST(PlayerCollider, EachContactFollowsTheTagsAndTheBoostLeapAndShieldFlags) {
  struct Case {
    Kind kind;
    const char* name;  // the volume's name, or for spikes its parent's
    // State at the moment of contact, written straight into the components.
    bool boosted, inAir, shielded;
    // Expected results: whether the run ends, and whether the hazard is beaten.
    bool fall, beaten;
    Count point;  // the boost counter that gains one, if any
    bool shieldAfter;
  };
  // Pointers to members let a row name its counter and let one loop read all four.
  constexpr Count kSq = &BoostController::SquirrelInt, kBird = &BoostController::BirdInt,
                  kSpike = &BoostController::SpikeInt, kBomb = &BoostController::BombInt;
  // The rows fix the priority of the flags. A boost comes first: it beats a squirrel without a
  // point and leaves the shield unspent. Next comes the leap, which earns the point and also keeps
  // the shield. Only a grounded, unboosted ninja pays with the shield, and still gets the point.
  // Names such as Acorn, Wing and OtherParent are beaten through their tag but raise no counter.
  const Case cases[] = {
      // squirrel: the leap is the attack, the wall needs a shield
      {Kind::Squirrel, "Squirrel", false, false, false, true, false, nullptr, false},
      {Kind::Squirrel, "Squirrel", false, true, false, false, true, kSq, false},
      {Kind::Squirrel, "Squirrel", false, true, true, false, true, kSq, true},
      {Kind::Squirrel, "Squirrel", false, false, true, false, true, kSq, false},
      {Kind::Squirrel, "Squirrel", true, false, false, false, true, nullptr, false},
      {Kind::Squirrel, "Squirrel", true, false, true, false, true, nullptr, true},
      {Kind::Squirrel, "Acorn", false, true, false, false, true, nullptr, false},
      // bird
      {Kind::Bird, "Bird", false, false, false, true, false, nullptr, false},
      {Kind::Bird, "Bird", false, true, false, false, true, kBird, false},
      {Kind::Bird, "Bird", false, false, true, false, true, kBird, false},
      {Kind::Bird, "Bird", true, true, false, false, true, nullptr, false},
      {Kind::Bird, "Wing", false, true, false, false, true, nullptr, false},
      // spikes and bombs, told apart by the projectile's parent
      {Kind::Spikes, "SpikeParent", false, false, false, true, false, nullptr, false},
      {Kind::Spikes, "SpikeParent", false, true, false, false, true, kSpike, false},
      {Kind::Spikes, "SpikeParent", false, false, true, false, true, kSpike, false},
      {Kind::Spikes, "SpikeParent", true, false, false, false, true, nullptr, false},
      {Kind::Spikes, "BombParent", false, true, false, false, true, kBomb, false},
      {Kind::Spikes, "BombParent", false, false, true, false, true, kBomb, false},
      {Kind::Spikes, "OtherParent", false, true, false, false, true, nullptr, false},
      // roof: a leap does not help
      {Kind::Roof, "", false, true, false, true, false, nullptr, false},
      {Kind::Roof, "", false, false, false, true, false, nullptr, false},
      {Kind::Roof, "", false, false, true, false, true, nullptr, false},
      {Kind::Roof, "", false, true, true, false, true, nullptr, false},
      {Kind::Roof, "", true, false, false, false, true, nullptr, false},
      {Kind::Roof, "", true, false, true, false, true, nullptr, true},
      // running ninja: passes through a boost, costs the shield
      {Kind::RunningNinja, "", false, true, false, true, false, nullptr, false},
      {Kind::RunningNinja, "", false, false, true, false, true, nullptr, false},
      {Kind::RunningNinja, "", true, false, false, false, false, nullptr, false},
      {Kind::RunningNinja, "", true, false, true, false, false, nullptr, true},
      // shield pickup: always taken
      {Kind::Shield, "", false, false, false, false, true, nullptr, true},
      {Kind::Shield, "", false, false, true, false, true, nullptr, true},
      {Kind::Shield, "", true, true, false, false, true, nullptr, true},
  };
  // Counts from 1, so a failure message names the table row directly.
  int row = 0;
  for (const Case& c : cases) {
    ++row;
    // A new scene for each row starts all counters at zero and carries no flag over.
    RunScene s;
    Hazard h = Make(s, c.kind, c.name);
    // Must come before SettleRoof, which relies on the roof having dropped its spare piece.
    s.Frames(2);
    if (c.kind == Kind::Roof) SettleRoof(h);
    s.OpenPlay();
    // Set after the frames above, so no update can react to or reset the flags before the contact.
    s.boost->IsBoosted = c.boosted;
    s.pc->IsInAir = c.inAir;
    s.col->IsShilded = c.shielded;

    s.col->OnTriggerEnter(*h.touched->GetComponent<Collider2D>());

    EXPECT_EQ(s.pc->IsLevelFailed, c.fall) << "row " << row;
    EXPECT_EQ(s.gm->IsGameStarted, !c.fall) << "row " << row;
    EXPECT_EQ(h.beaten(), c.beaten) << "row " << row;
    // All four counters are compared, so a point booked to the wrong kind fails too. For a row
    // with nullptr none matches and each must stay 0.
    for (Count k : {kSq, kBird, kSpike, kBomb})
      EXPECT_EQ(s.boost->*k, k == c.point ? 1 : 0) << "row " << row;
    EXPECT_EQ(s.col->IsShilded, c.shieldAfter) << "row " << row;
    // The foot effect marks points, not victories: a boosted ninja beats the squirrel but starts
    // no effect.
    EXPECT_EQ(s.col->FootParti->IsPlaying(), c.point != nullptr) << "row " << row;
  }
}

TEST(PlayerCollider, APointTintsBothFootEffectsWithItsKindsColour) {
  RunScene s;
  s.col->SquirrelColor = Color{1, 0.5f, 0, 1};
  s.col->SpikeColor = Color{0, 0, 1, 1};
  Hazard sq = Make(s, Kind::Squirrel, "Squirrel");
  Hazard spike = Make(s, Kind::Spikes, "SpikeParent", {0, 60, 0});
  s.Frames(2);
  s.OpenPlay();
  // The glow is the first child of the foot effect and has its own start colour, so tinting the
  // parent alone would not be enough.
  ParticleSystem* glow =
      s.foot->GetTransform().GetChild(0)->GetGameObject().GetComponent<ParticleSystem>();

  // Being in the air turns both contacts into points, and no frame runs in between that could
  // clear the flag.
  s.pc->IsInAir = true;
  s.col->OnTriggerEnter(*sq.touched->GetComponent<Collider2D>());
  EXPECT_TRUE(s.col->FootParti->IsPlaying());
  EXPECT_EQ(s.col->FootParti->StartColor(), s.col->SquirrelColor);
  EXPECT_EQ(glow->StartColor(), s.col->SquirrelColor);
  s.col->OnTriggerEnter(*spike.touched->GetComponent<Collider2D>());
  EXPECT_EQ(s.col->FootParti->StartColor(), s.col->SpikeColor);
  EXPECT_EQ(glow->StartColor(), s.col->SpikeColor);
  EXPECT_EQ(s.boost->SpikeInt, 1);
  // The first contact had raised this to 1; a point of another kind sets it back to 0, so the
  // counters measure unbroken streaks.
  EXPECT_EQ(s.boost->SquirrelInt, 0);
}

TEST(PlayerCollider, AContactWhilePausedDoesNothingAndTheHazardStaysHarmful) {
  RunScene s;
  Hazard h = Make(s, Kind::Squirrel, "Squirrel");
  s.Frames(2);
  s.OpenPlay();
  // An active pause panel is what counts as paused here.
  s.pausePanel->SetActive(true);
  s.col->OnTriggerEnter(*h.touched->GetComponent<Collider2D>());
  EXPECT_FALSE(s.pc->IsLevelFailed);
  EXPECT_FALSE(h.beaten());
  s.pausePanel->SetActive(false);
  // The same grounded contact now ends the run, which shows the first one neither beat the hazard
  // nor used it up.
  s.col->OnTriggerEnter(*h.touched->GetComponent<Collider2D>());
  EXPECT_TRUE(s.pc->IsLevelFailed);
}

TEST(PlayerCollider, ASquirrelReachingTheNinjaOnItsWallEndsTheRunThroughThePhysicsStep) {
  RunScene s;
  Hazard h = Make(s, Kind::Squirrel, "Squirrel", {0, 50, 0});
  s.Frames(2);
  s.OpenPlay();
  s.pc->UpwardSpeed = 0;  // hold the climb so the contact comes from the move below
  // With the collider off, the hazard can be moved onto the ninja without a contact. Switching it
  // on again at the end leaves the overlap for the next physics step to find.
  h.touched->GetComponent<Collider2D>()->SetEnabled(false);
  s.Frames();
  h.root->GetTransform().SetPosition(s.visual->GetTransform().Position());
  // Clears any offset of the volume from its root, so that the two boxes really coincide.
  h.touched->GetTransform().SetLocalPosition({});
  h.root->GetComponent<SquirrelController>()->SetEnabled(false);  // keep it in place
  h.touched->GetComponent<Collider2D>()->SetEnabled(true);
  s.Frames();
  EXPECT_TRUE(s.pc->IsLevelFailed);
}

TEST(PlayerCollider, TheShieldBubbleFollowsTheFlagWithItsEffectsAndTheButton) {
  RunScene s;
  s.Frames();
  GameObject* start = &s.visual->GetTransform().Find("ShildStart")->GetGameObject();
  GameObject* end = &s.visual->GetTransform().Find("ShildEnd")->GetGameObject();
  Transform* grow = s.bubble->GetTransform().GetChild(0);

  // Written directly, without a pickup: the bubble, effects and button must follow the flag
  // itself.
  s.col->IsShilded = true;
  s.Frames();
  EXPECT_TRUE(s.bubble->ActiveSelf());
  EXPECT_TRUE(start->ActiveSelf());
  EXPECT_FALSE(end->ActiveSelf());
  EXPECT_FALSE(s.shieldButton->interactable);
  EXPECT_EQ(grow->LocalScale(), Vec3(1, 1, 1));

  // A boost doubles the scale of the bubble's first child, and the end of the boost restores it.
  s.boost->IsBoosted = true;
  s.Frames();
  EXPECT_EQ(grow->LocalScale(), Vec3(2, 2, 2));
  s.boost->IsBoosted = false;
  s.Frames();
  EXPECT_EQ(grow->LocalScale(), Vec3(1, 1, 1));

  // Touching another pickup while shielded does not repeat the gain effects.
  start->SetActive(false);
  // The start effect was switched off by hand just before, so a repeated gain would show as it
  // turning on again.
  Hazard pickup = Make(s, Kind::Shield, "");
  s.col->OnTriggerEnter(*pickup.touched->GetComponent<Collider2D>());
  s.Frames();
  EXPECT_TRUE(s.col->IsShilded);
  EXPECT_FALSE(start->ActiveSelf());

  s.col->DisableShild();
  s.Frames();
  EXPECT_FALSE(s.bubble->ActiveSelf());
  EXPECT_FALSE(start->ActiveSelf());
  EXPECT_TRUE(end->ActiveSelf());
  EXPECT_TRUE(s.shieldButton->interactable);  // lost while online
}

TEST(PlayerCollider, TheShieldButtonComesBackOnlyWhenAShieldIsLostOnline) {
  RunScene s;
  s.Frames();
  s.col->IsShilded = true;
  s.Frames();
  s.e.App().SetReachability(Reachability::NotReachable);
  // The connection is already gone when the flag drops, so the frame that notices the loss sees
  // both and leaves the button off.
  s.col->IsShilded = false;
  s.Frames();
  EXPECT_FALSE(s.bubble->ActiveSelf());
  EXPECT_FALSE(s.shieldButton->interactable);

  s.e.App().SetReachability(Reachability::CarrierData);
  s.Frames(3);
  EXPECT_FALSE(s.shieldButton->interactable);  // coming back online alone is not enough

  s.e.App().SetReachability(Reachability::NotReachable);
  // Forces the button on by hand, to show that being offline switches it off again without any
  // change of the shield.
  s.shieldButton->interactable = true;
  s.Frames();
  EXPECT_FALSE(s.shieldButton->interactable);  // offline, every frame
}

TEST(PlayerCollider, APickupTakenDuringAFallIsGainedAndLostAtOnce) {
  RunScene s;
  s.Frames();
  s.OpenPlay();
  s.pc->FallDownPlayer();
  s.Frames();
  GameObject* end = &s.visual->GetTransform().Find("ShildEnd")->GetGameObject();
  // At speed 5 a fall sinks 0.75 * 5 * 0.02 = 0.075 a step, so a pickup 0.1 lower still overlaps
  // the half-unit volume of the ninja after the move.
  Hazard pickup =
      Make(s, Kind::Shield, "", s.visual->GetTransform().Position() + Vec3{0, -0.1f, 0});
  s.Frames();  // the physics step reports the overlap; the frame shows the gain
  EXPECT_TRUE(s.col->IsShilded);
  EXPECT_TRUE(s.bubble->ActiveSelf());
  s.Frames();  // the fall clears the flag; the frame shows the loss
  EXPECT_FALSE(s.col->IsShilded);
  EXPECT_FALSE(s.bubble->ActiveSelf());
  EXPECT_TRUE(end->ActiveSelf());
}

TEST(PlayerCollider, TheFootEffectSitsJustBelowTheNinja) {
  RunScene s;
  s.player->GetTransform().SetPosition({0, 4, 0});
  s.Frames();
  const Vec3 ninja = s.visual->GetTransform().Position();
  // With the player at height 4 and the ninja on the left wall, the effect belongs at (-1.9, 3.65,
  // 0).
  EXPECT_EQ(s.foot->GetTransform().Position(), ninja + Vec3(0, -0.35f, 0));
}

TEST(PlayerCollider, WithoutTheOtherSingletonsContactsAndTheBubbleDoNotCrash) {
  // The sound, ui, boost, pausePanel and shieldButton pointers of the scene stay null with these
  // options, so this test must not use them. OpenPlay still works because it needs only the game
  // manager and the countdown panel.
  RunScene s({.sound = false, .ui = false, .boost = false});
  Hazard h = Make(s, Kind::Squirrel, "Squirrel");
  s.Frames(2);
  s.OpenPlay();
  s.pc->IsInAir = true;
  s.col->OnTriggerEnter(*h.touched->GetComponent<Collider2D>());
  EXPECT_TRUE(h.beaten());
  s.col->IsShilded = true;
  s.Frames();
  EXPECT_TRUE(s.bubble->ActiveSelf());
}

}  // namespace
}  // namespace tw
