// The "AdMob" network's provider, reachable through Instance. Initialised
// once at boot by AdsManager::SetInfos; preloads an app-open advert, an
// interstitial and a rewarded interstitial and reloads them after use. Serves
// the banner, interstitial and rewarded requests sent to "AdMob" with the
// rest of their provider list, and passes on what it cannot serve. Shows an
// app-open advert when the first one has loaded and on every return to the
// foreground, when the app-open provider is "AdMob", freezing the game under
// it as any full-screen advert does. Ad-unit ids are read
// from RemoteData::rC at every load.
//
// The SDK may call back on its own thread: every handler posts its work to
// the main thread and runs it only if this behaviour is still alive then.
#pragma once
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/sdk/admob.h"

namespace tw {

class AdmobManager : public Behaviour {
 public:
  static inline Ref<AdmobManager> Instance;
  // Set by the first banner load failure of the app run; later failures do not pass on.
  static inline bool OnBannerAdsLoaded = false;

  void InitializeAdMob();
  // Serve a request; `provider` is the rest of the request's provider list.
  void RequestBanner(std::string provider);
  void ShowInterstitial(std::string provider);
  void ShowRewardedInterstitialAd(std::string provider);

  void LoadInterstitialAd();
  void LoadRewardedInterstitialAd();
  void LoadAppOpenAd(bool isFirst);
  void ShowAppOpenAd();
  void ShowBnr();

  const std::string& AdProviderForTest() const { return AdProvider; }

  void Awake() override;

 private:
  // Runs `work` on the main thread at the start of the next frame, if this
  // behaviour still lives then. Callable from any thread.
  template <class F>
  auto OnMain(F work);
  // The SDK, or none with one warning for the whole run.
  AdMobSdk* Sdk();

  void OnBannerAdLoaded();
  void OnBannerAdLoadFailed(const AdError& error);
  void ShowNextProvider_BNRAd();
  void ShowNextProvider_InterAd();
  void ShowNextProvider_RVAd();
  void RegisterEventHandlers(InterstitialAd& ad);
  void RegisterEventHandlers(RewardedInterstitialAd& ad);
  void Callbacks_Appopen(AppOpenAd& ad);
  void OnAppStateChanged(AppState state);
  // The app-open advert that froze the game has gone: unfreeze.
  void ReleaseAppOpenHold();

  std::shared_ptr<AppOpenAd> appOpenAd;
  std::shared_ptr<BannerView> _bannerView;
  std::string AdProvider;
  std::shared_ptr<InterstitialAd> interstitialAd;
  std::shared_ptr<RewardedInterstitialAd> rewardedInterstitialAd;
  bool CanGiveRV = false;
  bool isLoading_Appopen = false;
  bool appOpenHolds_ = false;                 // the app-open advert on screen froze the game
  std::weak_ptr<InterstitialAd> interWired_;  // the interstitial whose handlers are attached
  bool warnedNoSdk_ = false;
};

}  // namespace tw
