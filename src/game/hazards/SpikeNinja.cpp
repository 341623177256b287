/*
 * Switches on a ninja's throw animation when the player gets near, thins out the throw at low
 * scores and takes hit projectiles out of play. Start decides on the extra element once, from the
 * score at that moment, while Update keeps checking the distance for both the throw and the
 * removal. DestroySpikeHere works on the one projectile it is given and leaves the animation
 * running.
 */
#include "game/hazards/SpikeNinja.h"

#include "game/audio/GamePlaySoundManager.h"
#include "game/hazards/HazardRules.h"
#include "game/run/Rotator.h"
#include "game/run/RunState.h"

namespace tw {

namespace {
constexpr float kThrowReach =
    3.75f;  // throw starts once the ninja is at most this far above the player
constexpr float kFullThrowScore = 8500;  // below this score the throw loses its extra element
}  // namespace

void SpikeNinja::OnEnable() { hazard::RandomFacing(*this); }

void SpikeNinja::Start() {
  Player = FindWithTag("Player");
  const float score = RunState::Score();
  Transform& self = GetTransform();
  if (score < kFullThrowScore && self.ChildCount() > 1) {
    Transform* thrower = self.GetChild(1);
    if (thrower->ChildCount() > 1) Destroy(thrower->GetChild(1)->GetGameObject());
  }
}

void SpikeNinja::Update() {
  Transform& self = GetTransform();
  if (Player && self.Position().y - Player->GetTransform().Position().y <= kThrowReach &&
      self.ChildCount() > 0) {
    Transform* thrower = self.GetChild(self.ChildCount() < 2 ? 0 : 1);
    if (Animator* anim = thrower->GetGameObject().GetComponent<Animator>()) anim->SetEnabled(true);
  }
  if (hazard::LeftBehind(Player, self)) Destroy(GetGameObject());
}

void SpikeNinja::DestroySpikeHere(GameObject& Obj) {
  if (Rotator* spin = Obj.GetComponent<Rotator>()) spin->SetEnabled(false);
  if (SpriteRenderer* sprite = Obj.GetComponent<SpriteRenderer>()) sprite->SetEnabled(false);
  if (Collider2D* volume = Obj.GetComponent<Collider2D>()) volume->SetEnabled(false);
  Transform& proj = Obj.GetTransform();
  TW_CHECK(proj.ChildCount() >= 2,
           "a projectile needs its hit effect at child 0 and its visual at child 1");
  GameObject& effect = proj.GetChild(0)->GetGameObject();
  effect.SetActive(true);
  // Looked up before the effect is moved out, because that would shift the visual down to index 0.
  proj.GetChild(1)->GetGameObject().SetActive(false);
  // The effect stays where the hit happened while the throw animation goes on.
  effect.GetTransform().SetLocalPosition(Vec3{});
  // The position was zeroed while the projectile was still the parent, which puts the effect on
  // the projectile; this call then keeps that world position. In the opposite order the effect
  // would jump to the ninja's root.
  effect.GetTransform().SetParent(&GetTransform(), true);

  GamePlaySoundManager* sound = GamePlaySoundManager::Instance.Get();
  if (!sound) return;
  if (GetGameObject().Name() == "1.SpikeNinja")
    sound->OnSpikeHit();
  else
    sound->OnBombHit();
}

}  // namespace tw
