#include "game/run/RunState.h"

#include "game/hazards/BoostController.h"
#include "game/run/GameManager.h"
#include "game/run/PlayerCollider.h"
#include "game/run/PlayerController.h"
#include "game/screens/UIManager.h"

namespace tw {

bool RunState::Playing() {
  GameManager* gm = GameManager::Instance.Get();
  return gm && gm->IsGameStarted;
}

bool RunState::TapsOpen() {
  GameManager* gm = GameManager::Instance.Get();
  return gm && gm->CanJump;
}

bool RunState::Paused() { return UIManager::PausePanelShowing(); }

bool RunState::Boosting() {
  BoostController* b = BoostController::Instance.Get();
  return b && b->IsBoosted;
}

bool RunState::PlayerInAir() {
  PlayerController* pc = PlayerController::Instance.Get();
  return pc && pc->IsInAir;
}

bool RunState::Falling() {
  PlayerController* pc = PlayerController::Instance.Get();
  return pc && pc->IsLevelFailed;
}

bool RunState::CountdownShowing() {
  GameManager* gm = GameManager::Instance.Get();
  return gm && gm->CountDownText && gm->CountDownText->GetGameObject().ActiveInHierarchy();
}

bool RunState::Shielded() {
  PlayerCollider* pc = PlayerCollider::Instance.Get();
  return pc && pc->IsShilded;
}

float RunState::ClimbSpeed() {
  PlayerController* pc = PlayerController::Instance.Get();
  return pc ? pc->UpwardSpeed : 0;
}

float RunState::Score() {
  GameManager* gm = GameManager::Instance.Get();
  return gm ? gm->ScoreInt : 0;
}

}  // namespace tw
