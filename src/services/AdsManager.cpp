#include "services/AdsManager.h"

namespace tw {

void AdsManager::Awake() { Instance = this; }

}  // namespace tw
