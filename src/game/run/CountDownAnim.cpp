/*
 * Exposes SwitchText by name so that each animation beat reaches GameManager's CountWait, which
 * lowers the number or ends the countdown.
 */
#include "game/run/CountDownAnim.h"

#include "game/run/GameManager.h"

namespace tw {

std::span<const Operation> CountDownAnim::Operations() {
  static const Operation kOperations[] = {
      {"SwitchText", &CountDownAnim::SwitchText},
  };
  return kOperations;
}

void CountDownAnim::SwitchText() {
  if (auto* gm = GameManager::Instance.Get()) gm->CountWait();
}

}  // namespace tw
