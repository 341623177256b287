#include "game/run/CountDownAnim.h"

#include "game/run/GameManager.h"

namespace tw {

CountDownAnim::CountDownAnim() { Expose("SwitchText", &CountDownAnim::SwitchText); }

void CountDownAnim::SwitchText() {
  if (auto* gm = GameManager::Instance.Get()) gm->CountWait();
}

}  // namespace tw
