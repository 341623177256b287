/*
 * Awake publishes this behaviour as Instance, replacing an earlier one.
 */
#include "services/AdsManager.h"

namespace tw {

AdsManager::AdsManager() {}

void AdsManager::Awake() { Instance = this; }
void AdsManager::Start() {}

}  // namespace tw
