// Keeps the game silent under adverts: switches the audio listener on its
// object off while AdsManager::IsAdsRunning and on again in the first frame
// after.
#pragma once
#include "platform/engine.h"

namespace tw {

class AListener : public Behaviour {
 public:
  Ref<AudioListener> aListener;  // looked up on this object before the first frame

  void Start() override;
  void Update() override;
};

}  // namespace tw
