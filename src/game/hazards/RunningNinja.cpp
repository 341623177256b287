/*
 * Gives the object a random facing on activation and destroys it once the player is far above.
 */
#include "game/hazards/RunningNinja.h"

#include "game/hazards/HazardRules.h"

namespace tw {

void RunningNinja::OnEnable() { hazard::RandomFacing(*this); }

void RunningNinja::Start() { Player = FindWithTag("Player"); }

void RunningNinja::Update() {
  if (hazard::LeftBehind(Player, GetTransform())) Destroy(GetGameObject());
}

}  // namespace tw
