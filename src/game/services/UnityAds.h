// The "Unity" network's provider, reachable through Instance, and itself the
// SDK's initialisation, load and show listener (the SDK calls it on the main
// thread). Initialised once at boot by AdsManager::SetInfos with the game id
// and TestMode; preloads the interstitial and rewarded placements and reloads
// each after its show ends. Serves requests sent to "Unity" with the rest of
// their provider list and passes on a show that fails. Placement ids are read
// from RemoteData::rC at every use.
//
// A show's events name only its placement, and nothing stops a configuration
// from giving both formats one id: each request is shown with the listener
// of the format it asked for, so an interstitial is never taken for a
// rewarded advert.
#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/sdk/unity_ads.h"

namespace tw {

class UnityAds : public Behaviour,
                 public IUnityAdsInitializationListener,
                 public IUnityAdsLoadListener {
 public:
  enum class Format { Interstitial, Rewarded };
  static inline Ref<UnityAds> Instance;
  // Set by the first banner error of the app run; later errors do not pass on.
  static inline bool OnBannerAdsLoaded = false;

  bool TestMode = false;  // set by AdsManager::SetInfos before InitializeUnityAds

  void InitializeUnityAds();
  // Serve a request; `provider` is the rest of the request's provider list.
  void InitBanner(std::string provider);
  void ShowInterAd(std::string provider);
  void ShowRV(std::string provider);
  void LoadRewardedAd();
  void AfterRewardAd();

  const std::string& AdProviderForTest() const { return AdProvider; }
  IUnityAdsShowListener& ShowListenerForTest(Format f) {
    return f == Format::Rewarded ? rewardShow_ : interShow_;
  }

  // The SDK's listener calls.
  void OnInitializationComplete() override;
  void OnInitializationFailed(UnityAdsInitializationError error,
                              const std::string& message) override;
  void OnUnityAdsAdLoaded(const std::string& placementId) override;
  void OnUnityAdsFailedToLoad(const std::string& placementId, UnityAdsLoadError error,
                              const std::string& message) override;

  void Awake() override;
  void OnDestroy() override;

 private:
  // The SDK, or none with one warning for the whole run.
  UnityAdsSdk* Sdk();
  // The show listener of one format.
  class ShowListener : public IUnityAdsShowListener {
   public:
    ShowListener(UnityAds& owner, Format format) : owner_(owner), format_(format) {}
    void OnUnityAdsShowFailure(const std::string& placementId, UnityAdsShowError error,
                               const std::string& message) override;
    void OnUnityAdsShowStart(const std::string& placementId) override;
    void OnUnityAdsShowClick(const std::string& placementId) override;
    void OnUnityAdsShowComplete(const std::string& placementId,
                                UnityAdsShowCompletionState state) override;

   private:
    UnityAds& owner_;
    Format format_;
  };

  void Show(Format format);
  void ShowFailed(Format format);
  void ShowCompleted(Format format, UnityAdsShowCompletionState state);
  void LoadInerstitialAd();
  void LoadBannerAd();
  void OnBannerLoaded();
  void OnBannerError(const std::string& message);
  void ShowNextProvider_BNRAd();
  void ShowNextProvider_InterAd();
  void ShowNextProvider_RVAd();

  std::string AdProvider;
  bool warnedNoSdk_ = false;
  ShowListener interShow_{*this, Format::Interstitial};
  ShowListener rewardShow_{*this, Format::Rewarded};
};

}  // namespace tw
