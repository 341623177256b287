// The remote configuration record, reached app-wide through rC. Once per app
// start (from Start, the boot scene's first frame) it loads the remote
// configuration, or applies the offline defaults when there is no internet or
// the load fails, and then hands over exactly once: after a successful load to
// the consent flow, the push registration and AdsManager::SetInfos, after the
// offline defaults to SetInfos only. Every continuation runs on the main
// thread. The public fields start at the values the scene gives them.
#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/remote_services.h"

namespace tw {

class RemoteData : public Behaviour {
 public:
  static inline Ref<RemoteData> rC;

  std::string MyStoreLink;
  std::string Live_Version;
  int ShowRatingAfter = 400;
  bool Show_ShopButton = true;
  bool AskForUpdate = false;
  std::string Update_TitleText, Update_DescriptionText, Update_ButtonText;
  bool GDPR_Status = false;
  std::string GDPR_TestID;
  bool AdStatus = false;
  bool TestMode = true;
  bool AlterAdsBool = false;
  std::string Provider_AppOpen, Provider_Banner, Provider_InterAd, Provider_RewardedAd;
  std::string App_Id, AdMob_AppOpenId, AdMob_BannerId, AdMob_InterId, AdMob_RewardedInterId;
  std::string Unity_Game_ID, Unity_Banner_ID, Unity_Inter_ID, Unity_Reward_ID;

  // Starts the fetch (cache expiration zero) and returns the pending operation.
  Task<> FetchDataAsync();
  // Reads every key into the record, then hands over.
  void ShowData();
  // The offline defaults, then the hand-over to SetInfos.
  void SetOfflineData();

  // The record holds the offline defaults: no configuration came in this app start.
  bool HoldsOfflineDefaults() const { return offline_; }

  DependencyStatus DependencyStatusForTest() const { return dependencyStatus; }

  void Awake() override;
  void Start() override;

 private:
  void FetchComplete(const Task<>& fetch);
  // Calls the hand-over targets, the first time only.
  void HandOver(bool loaded);

  DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
  bool handedOver_ = false;
  bool offline_ = false;
};

}  // namespace tw
