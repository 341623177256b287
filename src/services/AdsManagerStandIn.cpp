// Until the advert orchestration lands, the two full-screen requests take the
// adverts-off path that AdsManager follows with AdStatus false: the callback
// is stored first, an interstitial's runs at once, a reward's never does.
// Remove this file when AdsManager.cpp defines them.
#include "services/AdsManager.h"

namespace tw {

void AdsManager::ShowInterAd(InterAfter_Method callback) {
  _methodToCall = std::move(callback);
  if (_methodToCall) _methodToCall();
}

void AdsManager::ShowRewardAd(RewardAfter_Method callback) { m_methodToCall = std::move(callback); }

}  // namespace tw
