#include "game/hazards/ShildController.h"

#include "game/hazards/HazardRules.h"
#include "game/run/RunState.h"

namespace tw {

void ShildController::OnEnable() { hazard::RandomFacing(*this); }

void ShildController::Start() {
  if (!Instance)
    Instance = this;
  else
    Destroy(GetGameObject());  // one pickup at a time
  Player = FindWithTag("Player");
}

void ShildController::Update() {
  if (hazard::LeftBehind(Player, GetTransform())) Destroy(GetGameObject());
  // No pickup on the track while the player already holds a shield.
  if (RunState::Shielded()) Destroy(GetGameObject());
}

void ShildController::OnDestroy() {
  if (Instance.Get() == this) Instance.Reset();
}

}  // namespace tw
