#include "screens/UIManager.h"

namespace tw {

UIManager::UIManager() { Expose("EnableRevive", &UIManager::EnableRevive); }

void UIManager::Awake() {
  Time().SetTimeScale(1);
  Instance = this;
}

void UIManager::AskForRevive() { Invoke("EnableRevive", 1.0f); }

void UIManager::EnableRevive() {
  // The revive offer and the fail screen are not built yet: nothing opens and
  // the run stays ended.
}

}  // namespace tw
