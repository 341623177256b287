/*
 * Turns a hazard's root at random and tests whether the player has climbed past it.
 */
#include "game/hazards/HazardRules.h"

namespace tw::hazard {

int RandomFacing(Behaviour& self) {
  int draw = self.Rand().Range(1, 3);
  self.GetTransform().SetLocalEulerAngles(draw == 1 ? Vec3{0, 180, 0} : Vec3{0, 0, 0});
  return draw;
}

bool LeftBehind(const Ref<GameObject>& player, const Transform& self) {
  if (!player) return false;
  float playerY = player->GetTransform().Position().y;
  float selfY = self.Position().y;
  // A gap of 6 keeps the hazard; 6.2 removes it.
  return playerY > selfY && playerY - selfY > kDespawnDistance;
}

}  // namespace tw::hazard
