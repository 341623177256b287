/*
 * Reduces a roof to one piece, swaps that piece for its effect on a hit, and destroys the whole
 * object once the player is well past it. OnEnable uses a single draw for both the facing and the
 * piece to destroy, which keeps the two matched. DestroyRoofHere relies on that removal being
 * finished, since it takes whichever piece comes first.
 */
#include "game/hazards/RoofController.h"

#include "game/audio/GamePlaySoundManager.h"
#include "game/hazards/HazardRules.h"

namespace tw {

std::span<const Operation> RoofController::Operations() {
  static const Operation kOperations[] = {
      {"DestroyRoofHere", &RoofController::DestroyRoofHere},
  };
  return kOperations;
}

void RoofController::OnEnable() {
  int draw = hazard::RandomFacing(*this);
  // Mirrored keeps the second piece, unmirrored the first; the other goes at
  // the end of the frame, leaving the survivor at child 0 of child 0.
  Transform& self = GetTransform();
  TW_CHECK(self.ChildCount() > 0 && self.GetChild(0)->ChildCount() >= 2,
           "a roof needs its two pieces as children 0 and 1 of its child 0");
  Destroy(self.GetChild(0)->GetChild(draw == 1 ? 0 : 1)->GetGameObject());
}

void RoofController::Start() { Player = FindWithTag("Player"); }

void RoofController::Update() {
  if (hazard::LeftBehind(Player, GetTransform())) Destroy(GetGameObject());
}

void RoofController::DestroyRoofHere() {
  Transform& self = GetTransform();
  TW_CHECK(self.ChildCount() > 0 && self.GetChild(0)->ChildCount() > 0,
           "a roof needs its surviving piece at child 0 of its child 0");
  GameObject& piece = self.GetChild(0)->GetChild(0)->GetGameObject();
  // Only the sprite and volume are switched off: deactivating the piece would also hide the hit
  // effect, which is its child.
  if (SpriteRenderer* sprite = piece.GetComponent<SpriteRenderer>()) sprite->SetEnabled(false);
  if (Collider2D* volume = piece.GetComponent<Collider2D>()) volume->SetEnabled(false);
  TW_CHECK(piece.GetTransform().ChildCount() > 0, "a roof piece needs its hit effect at child 0");
  piece.GetTransform().GetChild(0)->GetGameObject().SetActive(true);
  if (GamePlaySoundManager* sound = GamePlaySoundManager::Instance.Get()) sound->OnRoofHit();
}

}  // namespace tw
