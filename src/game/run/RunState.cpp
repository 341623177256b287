/*
 * Answers each question by following a singleton reference to one field, with no copy kept here,
 * so an answer can change between two calls in the same frame. Most go through Read, which
 * supplies the fallback when the singleton is absent.
 */
#include "game/run/RunState.h"

#include "game/hazards/BoostController.h"
#include "game/run/GameManager.h"
#include "game/run/PlayerCollider.h"
#include "game/run/PlayerController.h"
#include "game/screens/UIManager.h"

namespace tw {

namespace {
// `field` of the live T, or `none` when there is no T.
template <class T, class F>
F Read(F T::*field, F none) {
  // T is deduced from the member pointer, so &GameManager::ScoreInt selects GameManager::Instance.
  const T* live = T::Instance.Get();
  return live ? live->*field : none;
}
}  // namespace

bool RunState::Playing() { return Read(&GameManager::IsGameStarted, false); }
bool RunState::TapsOpen() { return Read(&GameManager::CanJump, false); }
bool RunState::Paused() { return UIManager::PausePanelShowing(); }
bool RunState::Boosting() { return Read(&BoostController::IsBoosted, false); }
bool RunState::PlayerInAir() { return Read(&PlayerController::IsInAir, false); }
bool RunState::Falling() { return Read(&PlayerController::IsLevelFailed, false); }
bool RunState::Shielded() { return Read(&PlayerCollider::IsShilded, false); }
float RunState::ClimbSpeed() { return Read(&PlayerController::UpwardSpeed, 0.0f); }
float RunState::Score() { return Read(&GameManager::ScoreInt, 0.0f); }

bool RunState::CountdownShowing() {
  const GameManager* gm = GameManager::Instance.Get();
  // Tests the whole hierarchy, so a label under an inactive parent counts as hidden.
  return gm && gm->CountDownText && gm->CountDownText->GetGameObject().ActiveInHierarchy();
}

}  // namespace tw
