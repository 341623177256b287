/*
 * Takes the app from launch to a filled settings record in a chain of asynchronous steps:
 * dependency check, fetch, activation, then the copy in ShowData. A step that cannot go on turns
 * to SetOfflineData instead, so the boot gets settings either way. Both ends meet in HandOver,
 * where a flag lets only the first caller through, so the fields must be filled before it is
 * called. The continuations hold a Ref and look the object up again, since it may be gone by the
 * time they run.
 */
#include "game/services/RemoteData.h"

#include "game/services/AdsManager.h"
#include "game/services/GoogleGDPR.h"
#include "game/services/PushNotif.h"
#include "platform/numbers.h"

namespace tw {

namespace {
// Ends in "id=" so that SetOfflineData can append the app identifier: with com.twinwalls.game the
// link ends in "id=com.twinwalls.game".
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";
}  // namespace

// Until this has run, code that reads through rC finds no record; UnityAds, for one, then works
// with empty ids.
void RemoteData::Awake() { rC = this; }

void RemoteData::Start() {
  // This path finishes inside Start itself, with no continuation, so AdsManager::Instance has to
  // be set before Start runs or the single hand-over finds nobody.
  if (!App().Online()) {
    SetOfflineData();
    return;
  }
  RemoteServices* services = GetEngine().Sdk().services;
  // FetchDataAsync, FetchComplete and ShowData dereference remoteConfig without a test of their
  // own; this check is what lets them.
  if (!services || !GetEngine().Sdk().remoteConfig) {
    Logger().Warning("Remote services are not available: using the offline settings");
    SetOfflineData();
    return;
  }
  Ref<RemoteData> self = this;
  services->CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
      GetEngine().MainThread(), [self](const Task<DependencyStatus>& check) {
        RemoteData* r = self.Get();
        if (!r) return;
        r->dependencyStatus = check.Result();
        // Both conditions count: a check can complete normally and still report a status other
        // than Available, which also leads to the offline defaults.
        if (check.IsCompletedSuccessfully() && r->dependencyStatus == DependencyStatus::Available) {
          // The inner continuation captures self rather than r, because the raw pointer is known
          // to be good only during this callback.
          r->FetchDataAsync().ContinueWithOnMainThread(r->GetEngine().MainThread(),
                                                       [self](const Task<>& fetch) {
                                                         if (RemoteData* rr = self.Get())
                                                           rr->FetchComplete(fetch);
                                                       });
          return;
        }
        // A check that faulted says nothing about the status: it stays "other".
        if (!check.IsCompletedSuccessfully())
          r->dependencyStatus = DependencyStatus::UnavailableOther;
        r->SetOfflineData();
        r->Logger().Warning(std::string("Could not resolve all remote services dependencies: ") +
                            DependencyStatusName(r->dependencyStatus));
      });
}

Task<> RemoteData::FetchDataAsync() { return GetEngine().Sdk().remoteConfig->FetchAsync(0); }

void RemoteData::FetchComplete(const Task<>& fetch) {
  if (fetch.IsCompletedSuccessfully()) Logger().Info("Fetch completed successfully!");
  RemoteConfig& config = *GetEngine().Sdk().remoteConfig;
  const ConfigInfo info = config.Info();
  // The branch is chosen by the status the config reports, not by the task, whose success only
  // decides whether the line above is logged.
  switch (info.FetchStatus) {
    case LastFetchStatus::Success: {
      Ref<RemoteData> self = this;
      // Fetched values can be read only once activated, so ShowData waits in this continuation
      // instead of following the call directly.
      config.ActivateAsync().ContinueWithOnMainThread(
          GetEngine().MainThread(), [self](const Task<bool>&) {
            RemoteData* r = self.Get();
            if (!r) return;
            r->ShowData();
            const ConfigInfo done = r->GetEngine().Sdk().remoteConfig->Info();
            r->Logger().Info("Remote data loaded and ready (last fetch time " +
                             FormatDateTime(done.FetchTime) + ").");
          });
      return;
    }
    case LastFetchStatus::Failure:
      SetOfflineData();
      if (info.FailureReason == FetchFailureReason::Throttled)
        Logger().Info("Fetch throttled until " + FormatDateTime(info.ThrottledEndTime));
      else
        Logger().Info("Fetch failed for unknown reason");
      return;
    case LastFetchStatus::Pending:
      // Nothing here waits for the pending fetch: the defaults go out now and use up the
      // hand-over.
      SetOfflineData();
      Logger().Info("Latest Fetch call still pending.");
      return;
  }
}

void RemoteData::ShowData() {
  const RemoteConfig& c = *GetEngine().Sdk().remoteConfig;
  // The key strings belong to the remote configuration and some differ from the field they fill,
  // such as _Can_ShowAds for AdStatus. Renaming a field must leave its key as it is.
  auto str = [&c](const char* key) { return c.GetValue(key).StringValue; };
  auto flag = [&c](const char* key) { return c.GetValue(key).BooleanValue; };

  Update_TitleText = str("Update_TitleText");
  Update_DescriptionText = str("Update_DescriptionText");
  Update_ButtonText = str("Update_ButtonText");
  GDPR_Status = flag("GDPR_Status");
  GDPR_TestID = str("GDPR_TestID");
  AskForUpdate = flag("_Ask_For_Update");
  AdStatus = flag("_Can_ShowAds");
  AlterAdsBool = flag("_Is_Alternate_Ads");
  TestMode = flag("_TestMode");
  Show_ShopButton = flag("Show_ShopButton");
  Provider_AppOpen = str("Provider_AppOpen");
  Provider_Banner = str("Provider_Banner");
  Provider_InterAd = str("Provider_InterAd");
  Provider_RewardedAd = str("Provider_RewardedAd");
  Live_Version = str("Live_Version");
  const std::string rating = str("Show_Rating_After");
  // Text that is no whole number leaves the setting as it was: with the field at 400 and the value
  // "abc", the warning says it is keeping 400.
  if (!ParseWhole(rating, ShowRatingAfter))
    Logger().Warning("Show_Rating_After \"" + rating + "\" is not a whole number; keeping " +
                     std::to_string(ShowRatingAfter));
  MyStoreLink = str("MyPlayStoreLink");
  Unity_Game_ID = str("Unity_Game_ID");
  Unity_Banner_ID = str("Unity_Banner_ID");
  Unity_Inter_ID = str("Unity_Inter_ID");
  Unity_Reward_ID = str("Unity_Reward_ID");
  // The provider tells its two formats apart by the request, not by these
  // ids, but ids that say nothing of the format are worth one line.
  if (Unity_Inter_ID.empty() || Unity_Reward_ID.empty())
    Logger().Warning(
        "Unity_Inter_ID or Unity_Reward_ID is empty: Unity adverts of that format "
        "cannot show");
  else if (Unity_Inter_ID == Unity_Reward_ID)
    Logger().Warning("Unity_Inter_ID and Unity_Reward_ID are the same placement \"" +
                     Unity_Inter_ID + "\"");
  // Relies on TestMode having been read above. Both branches fill the same five fields, so later
  // readers need not know which set of keys was used; the Unity ids have no test variant here.
  if (TestMode) {
    App_Id = str("AdMob_Test_Android_AppID");
    AdMob_AppOpenId = str("AdMob_Test_Android_AppOpenID");
    AdMob_BannerId = str("AdMob_Test_Android_BannerID");
    AdMob_InterId = str("AdMob_Test_Android_InterID");
    AdMob_RewardedInterId = str("AdMob_Test_Android_RVInterID");
  } else {
    App_Id = str("AdMob_App_ID");
    AdMob_AppOpenId = str("AdMob_AppOpenId");
    AdMob_BannerId = str("AdMob_BannerId");
    AdMob_InterId = str("AdMob_InterId");
    AdMob_RewardedInterId = str("AdMob_RewardedInterId");
  }
  // Has to stay last, because the receivers may read the record as soon as they are called.
  HandOver(true);
}

// Fields not assigned here, among them the provider lists, the advert ids and the update texts,
// keep the values they already had.
void RemoteData::SetOfflineData() {
  MyStoreLink = std::string(kStorePage) + App().Identifier();
  Live_Version = App().Version();
  ShowRatingAfter = 400;
  Show_ShopButton = true;
  AskForUpdate = false;
  GDPR_Status = false;
  GDPR_TestID = "";
  AdStatus = false;
  TestMode = true;
  AlterAdsBool = false;
  // Set before the hand-over, so that HoldsOfflineDefaults already answers true while SetInfos
  // runs.
  offline_ = true;
  HandOver(false);
}

void RemoteData::HandOver(bool loaded) {
  if (handedOver_) return;
  // Raised before the calls below, so a call that comes back here while they run returns at once.
  // It is also raised when no AdsManager exists, so a later call does not try again.
  handedOver_ = true;
  if (loaded) {
    if (GoogleGDPR::instance) GoogleGDPR::instance->InitGDPR();
    if (PushNotif::instance) PushNotif::instance->InitPushNotif();
  }
  if (AdsManager::Instance)
    AdsManager::Instance->SetInfos();
  else
    Logger().Warning("No AdsManager to hand the remote settings to: the boot stops here");
}

}  // namespace tw
