/*
 * Compares the advert flag with the listener's state every frame and calls SetEnabled only when
 * they disagree, once per change.
 */
#include "game/screens/AListener.h"

#include "game/services/AdsManager.h"

namespace tw {

void AListener::Start() { aListener = GetGameObject().GetComponent<AudioListener>(); }

void AListener::Update() {
  if (!aListener) return;
  const bool running = AdsManager::IsAdsRunning;
  if (running && aListener->Enabled())
    aListener->SetEnabled(false);
  else if (!running && !aListener->Enabled())
    aListener->SetEnabled(true);
}

}  // namespace tw
