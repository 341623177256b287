/*
 * Shows Unity adverts and, when one cannot be shown, hands the request to the next provider in its
 * list. A request stores the rest of its list in AdProvider and asks the SDK to show a placement.
 * The SDK answers through the listener methods, which compare the placement id with those in the
 * settings record to tell interstitial from rewarded. A failure goes to the matching
 * ShowNextProvider method, which splits off the next name and passes on what remains; a finished
 * show reports to AdsManager and loads the next advert.
 */
#include "game/services/UnityAds.h"

#include "game/services/AdmobManager.h"
#include "game/services/AdsManager.h"
#include "game/services/RemoteData.h"

namespace tw {

namespace {

// Takes a pointer to member, so one helper reads whichever id is asked for. Without a settings
// record it returns an empty string.
std::string RecordId(std::string RemoteData::*field) {
  RemoteData* r = RemoteData::rC.Get();
  return r ? r->*field : std::string();
}

// Does nothing when there is no AdsManager, so callers need no test of their own.
void Ads(void (AdsManager::*op)()) {
  if (AdsManager* a = AdsManager::Instance.Get()) (a->*op)();
}

}  // namespace

void UnityAds::Awake() { Instance = this; }

void UnityAds::OnDestroy() {
  if (UnityAdsSdk* sdk = GetEngine().Sdk().unity) {
    sdk->Forget(this);
    // The SDK holds us as each of the three listeners, and with several bases
    // their addresses differ from ours.
    sdk->Forget(static_cast<IUnityAdsInitializationListener*>(this));
    sdk->Forget(static_cast<IUnityAdsLoadListener*>(this));
    sdk->Forget(static_cast<IUnityAdsShowListener*>(this));
  }
}

UnityAdsSdk* UnityAds::Sdk() {
  UnityAdsSdk* sdk = GetEngine().Sdk().unity;
  if (!sdk && !warnedNoSdk_) {
    warnedNoSdk_ = true;
    Logger().Warning("Unity Ads is not available: its adverts are skipped");
  }
  return sdk;
}

void UnityAds::InitializeUnityAds() {
  if (UnityAdsSdk* sdk = Sdk())
    sdk->Initialize(RecordId(&RemoteData::Unity_Game_ID), TestMode, this);
}

// Preloading starts here because the placements can be loaded only once the SDK is initialised.
void UnityAds::OnInitializationComplete() {
  Logger().Info("Unity Ads initialization complete.");
  LoadInerstitialAd();
  LoadRewardedAd();
}

void UnityAds::OnInitializationFailed(UnityAdsInitializationError error,
                                      const std::string& message) {
  Logger().Info(std::string("Unity Ads Initialization Failed: ") + Name(error) + " - " + message);
}

void UnityAds::LoadInerstitialAd() {
  if (UnityAdsSdk* sdk = Sdk()) sdk->Load(RecordId(&RemoteData::Unity_Inter_ID), this);
}

void UnityAds::LoadRewardedAd() {
  if (UnityAdsSdk* sdk = Sdk()) sdk->Load(RecordId(&RemoteData::Unity_Reward_ID), this);
}

void UnityAds::OnUnityAdsAdLoaded(const std::string& placementId) {
  Logger().Info("Unity " + placementId + " Is Loaded!");
}

void UnityAds::OnUnityAdsFailedToLoad(const std::string& placementId, UnityAdsLoadError error,
                                      const std::string& message) {
  Logger().Info("Failed to LOAD Ad Unit " + placementId + ": " + Name(error) + " - " + message);
}

void UnityAds::ShowInterAd(std::string provider) {
  // Stored before Show, because without an SDK Show calls the failure handler directly, and that
  // handler reads AdProvider to find the next provider.
  AdProvider = std::move(provider);
  Show(RecordId(&RemoteData::Unity_Inter_ID));
}

void UnityAds::ShowRV(std::string provider) {
  AdProvider = std::move(provider);
  Show(RecordId(&RemoteData::Unity_Reward_ID));
}

void UnityAds::Show(const std::string& placementId) {
  if (UnityAdsSdk* sdk = Sdk())
    sdk->Show(placementId, this);
  else  // what the SDK itself reports for a show it cannot make
    OnUnityAdsShowFailure(placementId, UnityAdsShowError::NOT_INITIALIZED, "no SDK");
}

void UnityAds::AfterRewardAd() { Ads(&AdsManager::AfterRV); }

// Sound is restored first, then the next provider gets its turn, and only then is the failed
// placement loaded again. For example, if AdMob is left in AdProvider, a failed interstitial goes
// to AdmobManager with the remainder of the list. An id that matches neither placement only
// restores the sound.
void UnityAds::OnUnityAdsShowFailure(const std::string& placementId, UnityAdsShowError,
                                     const std::string&) {
  Ads(&AdsManager::StartSound);
  if (placementId == RecordId(&RemoteData::Unity_Inter_ID)) {
    ShowNextProvider_InterAd();
    LoadInerstitialAd();
  } else if (placementId == RecordId(&RemoteData::Unity_Reward_ID)) {
    ShowNextProvider_RVAd();
    LoadRewardedAd();
  }
}

void UnityAds::OnUnityAdsShowStart(const std::string& placementId) {
  Logger().Warning(placementId + " Is SHOWING");
}

void UnityAds::OnUnityAdsShowClick(const std::string&) {}

void UnityAds::OnUnityAdsShowComplete(const std::string& placementId,
                                      UnityAdsShowCompletionState state) {
  if (placementId == RecordId(&RemoteData::Unity_Reward_ID)) {
    Logger().Warning("REWARD AD COMPLETED!");
    // Only a show watched to the end leads to AfterRV; any other state just restores the sound. An
    // interstitial below goes to AfterInterAd whatever its state.
    if (state == UnityAdsShowCompletionState::COMPLETED)
      AfterRewardAd();
    else
      Ads(&AdsManager::StartSound);
    LoadRewardedAd();
  } else if (placementId == RecordId(&RemoteData::Unity_Inter_ID)) {
    Logger().Warning("INTER AD COMPLETED!");
    Ads(&AdsManager::AfterInterAd);
    LoadInerstitialAd();
  }
}

// ---------------------------------------------------------------- banner

void UnityAds::InitBanner(std::string provider) {
  Logger().Warning("UNITY BANNER ASKING");
  AdProvider = std::move(provider);
  LoadBannerAd();
}

void UnityAds::LoadBannerAd() {
  UnityAdsSdk* sdk = Sdk();
  if (!sdk) {
    OnBannerError("no SDK");
    return;
  }
  sdk->SetBannerPosition(BannerPosition::BOTTOM_CENTER);
  // The banner callbacks are plain functions, not listener calls, so they hold a Ref that turns
  // null if this object is destroyed before the load ends.
  Ref<UnityAds> self = this;
  sdk->LoadBanner(
      RecordId(&RemoteData::Unity_Banner_ID),
      [self] {
        if (UnityAds* u = self.Get()) u->OnBannerLoaded();
      },
      [self](const std::string& message) {
        if (UnityAds* u = self.Get()) u->OnBannerError(message);
      });
}

void UnityAds::OnBannerLoaded() {
  if (UnityAdsSdk* sdk = Sdk()) sdk->ShowBanner(RecordId(&RemoteData::Unity_Banner_ID));
}

void UnityAds::OnBannerError(const std::string&) {
  if (OnBannerAdsLoaded) return;
  // The flag marks a first error, not a load. It is set before passing on because, without an SDK,
  // a further "Unity" entry would come straight back to this method.
  OnBannerAdsLoaded = true;
  ShowNextProvider_BNRAd();
}

// ---------------------------------------------------------------- the waterfall

void UnityAds::ShowNextProvider_BNRAd() {
  ProviderSplit s = SplitProviders(AdProvider);
  if (s.head == "Unity")
    InitBanner(std::move(s.rest));
  else if (s.head == "AdMob" && AdmobManager::Instance)
    AdmobManager::Instance->RequestBanner(std::move(s.rest));
}

// An unknown name, an empty list or AdMob without its manager ends the chain. AfterInterAd is then
// called, as after a finished interstitial, so the game can carry on.
void UnityAds::ShowNextProvider_InterAd() {
  ProviderSplit s = SplitProviders(AdProvider);
  if (s.head == "Unity")
    ShowInterAd(std::move(s.rest));
  else if (s.head == "AdMob" && AdmobManager::Instance)
    AdmobManager::Instance->ShowInterstitial(std::move(s.rest));
  else
    Ads(&AdsManager::AfterInterAd);
}

// A chain that ends without an advert only restores the sound and does not call AfterRV, so no
// reward follows.
void UnityAds::ShowNextProvider_RVAd() {
  ProviderSplit s = SplitProviders(AdProvider);
  if (s.head == "Unity")
    ShowRV(std::move(s.rest));
  else if (s.head == "AdMob" && AdmobManager::Instance)
    AdmobManager::Instance->ShowRewardedInterstitialAd(std::move(s.rest));
  else
    Ads(&AdsManager::StartSound);
}

}  // namespace tw
