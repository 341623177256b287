/*
 * Serves advert requests through the Unity SDK and moves a failed one on to the next network. A
 * request arrives with the rest of its provider list, which is kept in AdProvider, a string the
 * three formats share. The SDK answers through listeners and callbacks: a completed show reports
 * to AdsManager, while a failure splits the next name off AdProvider and calls that provider with
 * what remains. When an interstitial or rewarded list runs out, AdsManager is told, so the request
 * still ends. Loading starts once initialisation completes and is repeated after each show.
 */
#include "game/services/UnityAds.h"

#include "game/services/AdmobManager.h"
#include "game/services/AdsManager.h"
#include "game/services/RemoteData.h"

namespace tw {

namespace {

// Taking a pointer to member lets one helper read any of the record's string fields; without a
// record the result is an empty string.
std::string RecordId(std::string RemoteData::*field) {
  RemoteData* r = RemoteData::rC.Get();
  return r ? r->*field : std::string();
}

void Ads(void (AdsManager::*op)()) {
  if (AdsManager* a = AdsManager::Instance.Get()) (a->*op)();
}

}  // namespace

void UnityAds::Awake() { Instance = this; }

void UnityAds::OnDestroy() {
  // Asks the engine directly rather than through Sdk(), which would log the warning about a
  // missing SDK during teardown.
  if (UnityAdsSdk* sdk = GetEngine().Sdk().unity) {
    sdk->Forget(this);
    // The SDK holds us as each of the listeners, and with several bases
    // their addresses differ from ours.
    sdk->Forget(static_cast<IUnityAdsInitializationListener*>(this));
    sdk->Forget(static_cast<IUnityAdsLoadListener*>(this));
    // Both show listeners are members holding a reference to this object, so the SDK must let go
    // of them before they are destroyed.
    sdk->Forget(&interShow_);
    sdk->Forget(&rewardShow_);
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
  // The game id comes from the record, so the record must be filled first; TestMode is this
  // object's own field, not the record's.
  if (UnityAdsSdk* sdk = Sdk())
    sdk->Initialize(RecordId(&RemoteData::Unity_Game_ID), TestMode, this);
}

void UnityAds::OnInitializationComplete() {
  Logger().Info("Unity Ads initialization complete.");
  LoadInerstitialAd();
  LoadRewardedAd();
}

void UnityAds::OnInitializationFailed(UnityAdsInitializationError error,
                                      const std::string& message) {
  // Nothing is preloaded after this and initialisation is not retried here; a later request still
  // reaches Show and moves on if that fails.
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
  // A failed load does not advance the provider list; only a failed show does. The next load of
  // the placement follows the next show.
  Logger().Info("Failed to LOAD Ad Unit " + placementId + ": " + Name(error) + " - " + message);
}

void UnityAds::ShowInterAd(std::string provider) {
  // Must be stored before Show: without an SDK the failure is reported inside that call, and
  // ShowFailed reads AdProvider at once.
  AdProvider = std::move(provider);
  Show(Format::Interstitial);
}

void UnityAds::ShowRV(std::string provider) {
  AdProvider = std::move(provider);
  Show(Format::Rewarded);
}

void UnityAds::Show(Format format) {
  const bool rewarded = format == Format::Rewarded;
  const std::string placementId =
      RecordId(rewarded ? &RemoteData::Unity_Reward_ID : &RemoteData::Unity_Inter_ID);
  ShowListener& listener = rewarded ? rewardShow_ : interShow_;
  // A missing SDK is reported to the same listener the SDK would use, so the request takes the
  // ordinary failure route to the next provider.
  if (UnityAdsSdk* sdk = Sdk())
    sdk->Show(placementId, &listener);
  else  // what the SDK itself reports for a show it cannot make
    listener.OnUnityAdsShowFailure(placementId, UnityAdsShowError::NOT_INITIALIZED, "no SDK");
}

void UnityAds::AfterRewardAd() { Ads(&AdsManager::AfterRV); }

// The game stays frozen while the request moves on: the next network's advert
// plays over a still game, and whichever way the request ends unfreezes it.
void UnityAds::ShowFailed(Format format) {
  // The reload is for Unity's own placement, ready for a later request, whichever network takes
  // over this one.
  if (format == Format::Interstitial) {
    ShowNextProvider_InterAd();
    LoadInerstitialAd();
  } else {
    ShowNextProvider_RVAd();
    LoadRewardedAd();
  }
}

void UnityAds::ShowCompleted(Format format, UnityAdsShowCompletionState state) {
  if (format == Format::Rewarded) {
    Logger().Warning("REWARD AD COMPLETED!");
    // Only a show watched to its end earns the reward; any other state just goes to StartSound.
    // Interstitials ignore the state, so a skipped one ends like a completed one.
    if (state == UnityAdsShowCompletionState::COMPLETED)
      AfterRewardAd();
    else
      Ads(&AdsManager::StartSound);
    LoadRewardedAd();
  } else {
    Logger().Warning("INTER AD COMPLETED!");
    Ads(&AdsManager::AfterInterAd);
    LoadInerstitialAd();
  }
}

void UnityAds::ShowListener::OnUnityAdsShowFailure(const std::string&, UnityAdsShowError,
                                                   const std::string&) {
  // The format fixed at construction decides the route; the placement id is not consulted, as both
  // formats may share one.
  owner_.ShowFailed(format_);
}

void UnityAds::ShowListener::OnUnityAdsShowStart(const std::string& placementId) {
  owner_.Logger().Warning(placementId + " Is SHOWING");
}

void UnityAds::ShowListener::OnUnityAdsShowClick(const std::string&) {}

void UnityAds::ShowListener::OnUnityAdsShowComplete(const std::string&,
                                                    UnityAdsShowCompletionState state) {
  owner_.ShowCompleted(format_, state);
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
    // Takes the same route as a banner error from the SDK, so the next provider gets its turn.
    OnBannerError("no SDK");
    return;
  }
  sdk->SetBannerPosition(BannerPosition::BOTTOM_CENTER);
  // The banner answers through callbacks, not through the listeners that OnDestroy withdraws, so
  // each one checks that the object still exists.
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
  // Loading does not display the banner; this second call does, with the id read from the record
  // again.
  if (UnityAdsSdk* sdk = Sdk()) sdk->ShowBanner(RecordId(&RemoteData::Unity_Banner_ID));
}

void UnityAds::OnBannerError(const std::string&) {
  if (OnBannerAdsLoaded) return;
  // Set before moving on, because the next provider may be Unity again and, without an SDK, fail
  // inside this very call; that nested error then stops at the test above. Being static, the flag
  // also outlasts this object.
  OnBannerAdsLoaded = true;
  ShowNextProvider_BNRAd();
}

// ---------------------------------------------------------------- the waterfall

void UnityAds::ShowNextProvider_BNRAd() {
  // An exhausted list simply ends here, unlike the two below: no AdsManager call follows a banner
  // that finds no provider.
  ProviderSplit s = SplitProviders(AdProvider);
  if (s.head == "Unity")
    InitBanner(std::move(s.rest));
  else if (s.head == "AdMob" && AdmobManager::Instance)
    AdmobManager::Instance->RequestBanner(std::move(s.rest));
}

void UnityAds::ShowNextProvider_InterAd() {
  // "AdMob" without an AdmobManager, an unknown name and an empty list all reach the last branch,
  // where AfterInterAd closes the request as if the advert had been shown.
  ProviderSplit s = SplitProviders(AdProvider);
  if (s.head == "Unity")
    ShowInterAd(std::move(s.rest));
  else if (s.head == "AdMob" && AdmobManager::Instance)
    AdmobManager::Instance->ShowInterstitial(std::move(s.rest));
  else
    Ads(&AdsManager::AfterInterAd);
}

void UnityAds::ShowNextProvider_RVAd() {
  // Running out of providers ends in StartSound rather than AfterRV, so a rewarded request that
  // nobody could serve pays no reward.
  ProviderSplit s = SplitProviders(AdProvider);
  if (s.head == "Unity")
    ShowRV(std::move(s.rest));
  else if (s.head == "AdMob" && AdmobManager::Instance)
    AdmobManager::Instance->ShowRewardedInterstitialAd(std::move(s.rest));
  else
    Ads(&AdsManager::StartSound);
}

}  // namespace tw
