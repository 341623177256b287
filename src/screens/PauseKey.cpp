#include "screens/PauseKey.h"

#include "services/AdsManager.h"

namespace tw {

namespace {

// The button is on screen and takes a click.
bool Pressable(const Ref<Button>& b) {
  const Button* button = b.Get();
  return button && button->interactable && button->IsActiveAndEnabled();
}

}  // namespace

void PauseKey::Update() {
  if (!Input().KeyDown(Key::Back) || AdsManager::IsAdsRunning) return;
  // The pause panel covers the overlay, so at most one of the two is showing.
  if (Pressable(ContinueButton))
    ContinueButton->Click();
  else if (Pressable(PauseButton))
    PauseButton->Click();
}

}  // namespace tw
