// The advert orchestration, reachable app-wide through Instance. IsAdsRunning
// is true while a full-screen advert holds the game frozen.
//
// For now only the instance and the flag exist; advert requests come later.
#pragma once
#include "platform/engine.h"

namespace tw {

class AdsManager : public Behaviour {
 public:
  static inline Ref<AdsManager> Instance;
  static inline bool IsAdsRunning = false;

  void Awake() override;
};

}  // namespace tw
