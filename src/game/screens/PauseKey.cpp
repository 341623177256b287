#include "game/screens/PauseKey.h"

#include "game/run/GameManager.h"
#include "game/run/RunState.h"
#include "game/services/AdsManager.h"

namespace tw {

namespace {

// The button is on screen and takes a click.
bool Pressable(const Ref<Button>& b) {
  const Button* button = b.Get();
  return button && button->interactable && button->IsActiveAndEnabled();
}

}  // namespace

void PauseKey::Update() {
  if (Input().KeyDown(Key::Back) && !AdsManager::IsAdsRunning) {
    GameManager* gm = GameManager::Instance.Get();
    // The pause panel covers the overlay, so at most one of the two is showing.
    if (Pressable(ContinueButton)) ContinueButton->Click();
    // The overlay stands (off screen) from the start; until play first opens,
    // through the first-reward offer, its button is out of the player's reach.
    else if (RunState::TapsOpen() && Pressable(PauseButton))
      PauseButton->Click();
    else if (gm && gm->FirstRewardOptionObj && gm->FirstRewardOptionObj->ActiveInHierarchy())
      pauseWanted_ = true;
    return;
  }
  if (pauseWanted_ && RunState::TapsOpen() && !AdsManager::IsAdsRunning) {
    pauseWanted_ = false;
    if (Pressable(PauseButton)) PauseButton->Click();
  }
}

}  // namespace tw
