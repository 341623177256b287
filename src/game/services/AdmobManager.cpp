/*
 * Loads and shows adverts through the AdMob SDK, and hands a request to the next network in its
 * provider list when it cannot be served here. A request stores the rest of its list in
 * AdProvider; the ShowNextProvider methods split that again and call this class, UnityAds or the
 * AdsManager method that ends the request. SDK callbacks pass through OnMain, so the handlers
 * change the advert pointers and flags on the main thread. Full-screen requests from AdsManager
 * arrive with the game already frozen, so their endings here lead back to StartSound or
 * AfterInterAd.
 */
#include "game/services/AdmobManager.h"

#include <cstdio>

#include "game/services/AdsManager.h"
#include "game/services/RemoteData.h"
#include "game/services/UnityAds.h"

namespace tw {

namespace {

// An id of the remote record; empty when there is none.
std::string RecordId(std::string RemoteData::*field) {
  RemoteData* r = RemoteData::rC.Get();
  return r ? r->*field : std::string();
}

// "%.15g" drops trailing zeros: 10 gives "10" and 0.5 gives "0.5", where std::to_string would give
// "10.000000". Fifteen digits with sign, point and exponent fit in the 32 bytes.
std::string Amount(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string Paid(const char* what, const AdValue& v) {
  return std::string(what) + " paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".";
}

}  // namespace

// Wraps `work` in a callable that accepts whatever arguments the SDK event passes. The dispatcher
// is looked up here, when the handler is made, so the SDK's thread has only to post.
template <class F>
auto AdmobManager::OnMain(F work) {
  Ref<AdmobManager> self = this;
  Dispatcher* main = &GetEngine().MainThread();
  return [self, main, work](auto&&... args) {
    // The arguments are captured by copy, because the SDK's own objects may be gone by the time
    // the posted work runs.
    main->Post([self, work, args...] {
      // The reference is tested when the work runs, not when it is posted: the behaviour can be
      // destroyed in between.
      if (AdmobManager* m = self.Get()) work(*m, args...);
    });
  };
}

void AdmobManager::Awake() { Instance = this; }

AdMobSdk* AdmobManager::Sdk() {
  AdMobSdk* sdk = GetEngine().Sdk().admob;
  if (!sdk && !warnedNoSdk_) {
    warnedNoSdk_ = true;
    Logger().Warning("AdMob is not available: its adverts are skipped");
  }
  return sdk;
}

void AdmobManager::InitializeAdMob() {
  AdMobSdk* sdk = Sdk();
  if (!sdk) return;
  // The preloads wait for the SDK's initialisation callback. The app-state handler is wrapped in
  // OnMain again because that event is raised later, outside this posted work.
  sdk->Initialize(OnMain([](AdmobManager& m) {
    if (AdMobSdk* s = m.Sdk())
      s->AppStateChanged.Add(
          m.OnMain([](AdmobManager& mm, AppState st) { mm.OnAppStateChanged(st); }));
    m.LoadAppOpenAd(true);
    m.LoadInterstitialAd();
    m.LoadRewardedInterstitialAd();
  }));
}

// ---------------------------------------------------------------- banner

void AdmobManager::RequestBanner(std::string provider) {
  // Stored before anything can fail, since the failure path reads AdProvider to find the next
  // network.
  AdProvider = std::move(provider);
  if (_bannerView) {
    _bannerView->Destroy();
    _bannerView.reset();
  }
  AdMobSdk* sdk = Sdk();
  if (!sdk) {
    // A missing SDK takes the same path as a failed load, so the first such request still moves
    // on: with "Unity,None" left, UnityAds gets InitBanner("None").
    OnBannerAdLoadFailed(AdError{-1, "AdMob is not available"});
    return;
  }
  _bannerView = sdk->CreateBannerView(RecordId(&RemoteData::AdMob_BannerId),
                                      AdSize::AnchoredAdaptiveFullWidth(), AdPosition::Bottom);
  // Both handlers are attached before LoadAd so that a quick result is not missed.
  _bannerView->OnBannerAdLoaded.Add(OnMain([](AdmobManager& m) { m.OnBannerAdLoaded(); }));
  _bannerView->OnBannerAdLoadFailed.Add(
      OnMain([](AdmobManager& m, AdError e) { m.OnBannerAdLoadFailed(e); }));
  _bannerView->LoadAd(AdRequest{});
}

void AdmobManager::OnBannerAdLoaded() {
  // This runs later than the event itself, and the view may have been reset since, hence the empty
  // ResponseInfo as a stand-by.
  Logger().Info("Banner view loaded an ad with response : " +
                Print(_bannerView ? _bannerView->GetResponseInfo() : ResponseInfo{}));
}

void AdmobManager::OnBannerAdLoadFailed(const AdError& error) {
  Logger().Warning("Banner view failed to load an ad with error : " + error.ToString());
  if (OnBannerAdsLoaded) return;
  // Set before passing on: the next provider may be "AdMob" again, and without an SDK
  // RequestBanner comes straight back here. The flag then stops the recursion.
  OnBannerAdsLoaded = true;
  ShowNextProvider_BNRAd();
}

void AdmobManager::ShowBnr() {
  if (_bannerView) _bannerView->Show();
}

// ---------------------------------------------------------------- interstitial

void AdmobManager::LoadInterstitialAd() {
  std::string id = RecordId(&RemoteData::AdMob_InterId);
  // The old advert goes before the new one is asked for, so interstitialAd stays empty while the
  // load runs and a request made meanwhile moves on to the next provider.
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  AdMobSdk* sdk = Sdk();
  if (!sdk) return;
  Logger().Info("Loading the interstitial ad.");
  sdk->LoadInterstitialAd(
      id, AdRequest{{"unity-admob-sample"}},
      OnMain([](AdmobManager& m, std::shared_ptr<InterstitialAd> ad, MaybeAdError err) {
        // A failure leaves interstitialAd empty and sets no timer; the next ShowInterstitial that
        // finds nothing ready starts another load.
        if (!ad || err) {
          m.Logger().Warning("interstitial ad failed to load an ad with error : " + Print(err));
          return;
        }
        m.Logger().Info("Interstitial ad loaded with response : " + Print(ad->GetResponseInfo()));
        m.interstitialAd = std::move(ad);
      }));
}

void AdmobManager::ShowInterstitial(std::string provider) {
  AdProvider = std::move(provider);
  if (interstitialAd && interstitialAd->CanShowAd()) {
    Logger().Info("Showing interstitial ad.");
    // Attached before Show: the SDK may raise the first events on its own
    // thread while Show is still returning.
    if (interWired_.lock() != interstitialAd) {
      // Remembers which advert is wired, so that showing the same one twice does not attach a
      // second set of handlers and run AfterInterAd twice for one closing. The weak pointer does
      // not keep a used advert alive.
      interWired_ = interstitialAd;
      RegisterEventHandlers(*interstitialAd);
    }
    interstitialAd->Show();
    return;
  }
  // The current request goes on at once; the load that follows is for a later one. From
  // "AdMob,Unity,None" this method receives "Unity,None", so UnityAds is called with "None".
  ShowNextProvider_InterAd();
  LoadInterstitialAd();
  Logger().Warning("Interstitial ad is not ready yet.");
}

void AdmobManager::RegisterEventHandlers(InterstitialAd& ad) {
  ad.OnAdPaid.Add(
      OnMain([](AdmobManager& m, AdValue v) { m.Logger().Info(Paid("Interstitial ad", v)); }));
  ad.OnAdImpressionRecorded.Add(
      OnMain([](AdmobManager& m) { m.Logger().Info("Interstitial ad recorded an impression."); }));
  ad.OnAdClicked.Add(
      OnMain([](AdmobManager& m) { m.Logger().Info("Interstitial ad was clicked."); }));
  ad.OnAdFullScreenContentOpened.Add(OnMain(
      [](AdmobManager& m) { m.Logger().Info("Interstitial ad full screen content opened."); }));
  // AfterInterAd unfreezes the game and runs the caller's callback. The used advert is then
  // replaced, outside its own event because this work was posted.
  ad.OnAdFullScreenContentClosed.Add(OnMain([](AdmobManager& m) {
    if (AdsManager::Instance) AdsManager::Instance->AfterInterAd();
    m.Logger().Info("Interstitial ad full screen content closed.");
    m.LoadInterstitialAd();
  }));
  // A failed show ends the request just as a closed one does; otherwise the time scale would stay
  // 0 and the caller's callback would not run.
  ad.OnAdFullScreenContentFailed.Add(OnMain([](AdmobManager& m, AdError e) {
    if (AdsManager::Instance) AdsManager::Instance->AfterInterAd();
    m.Logger().Warning("Interstitial ad failed to open full screen content with error : " +
                       e.ToString());
    m.LoadInterstitialAd();
  }));
}

// ---------------------------------------------------------------- rewarded

void AdmobManager::LoadRewardedInterstitialAd() {
  std::string id = RecordId(&RemoteData::AdMob_RewardedInterId);
  if (rewardedInterstitialAd) {
    rewardedInterstitialAd->Destroy();
    rewardedInterstitialAd.reset();
  }
  AdMobSdk* sdk = Sdk();
  if (!sdk) return;
  Logger().Info("Loading the rewarded interstitial ad.");
  sdk->LoadRewardedInterstitialAd(
      id, AdRequest{},
      OnMain([](AdmobManager& m, std::shared_ptr<RewardedInterstitialAd> ad, MaybeAdError err) {
        if (!ad || err) {
          m.Logger().Warning("rewarded interstitial ad failed to load an ad with error : " +
                             Print(err));
          return;
        }
        m.Logger().Info("Rewarded interstitial ad loaded with response : " +
                        Print(ad->GetResponseInfo()));
        m.rewardedInterstitialAd = std::move(ad);
        // `ad` has been moved from, so the advert is reached through the member. Handlers are
        // attached here, once for each loaded advert, and so are in place before it can be shown.
        m.RegisterEventHandlers(*m.rewardedInterstitialAd);
      }));
}

void AdmobManager::ShowRewardedInterstitialAd(std::string provider) {
  AdProvider = std::move(provider);
  if (rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd()) {
    rewardedInterstitialAd->Show(OnMain([](AdmobManager& m, Reward r) {
      m.Logger().Info("Rewarded interstitial ad rewarded the user. Type: " + r.Type +
                      ", amount: " + Amount(r.Amount) + ".");
      // Only records that the reward was earned. The closed handler reads the flag and runs the
      // caller's callback, so this has to run before it.
      m.CanGiveRV = true;
    }));
    return;
  }
  // Replaces the missing or unusable advert for a later request, while the present one goes to the
  // next provider.
  LoadRewardedInterstitialAd();
  ShowNextProvider_RVAd();
}

void AdmobManager::RegisterEventHandlers(RewardedInterstitialAd& ad) {
  ad.OnAdPaid.Add(OnMain(
      [](AdmobManager& m, AdValue v) { m.Logger().Info(Paid("Rewarded interstitial ad", v)); }));
  ad.OnAdImpressionRecorded.Add(OnMain([](AdmobManager& m) {
    m.Logger().Info("Rewarded interstitial ad recorded an impression.");
  }));
  ad.OnAdClicked.Add(
      OnMain([](AdmobManager& m) { m.Logger().Info("Rewarded interstitial ad was clicked."); }));
  ad.OnAdFullScreenContentOpened.Add(OnMain([](AdmobManager& m) {
    m.Logger().Info("Rewarded interstitial ad full screen content opened.");
  }));
  ad.OnAdFullScreenContentClosed.Add(OnMain([](AdmobManager& m) {
    AdsManager* ads = AdsManager::Instance.Get();
    // An advert closed early leaves the flag false, so only StartSound runs and no reward is
    // given. Clearing the flag afterwards keeps one reward from being paid again at the next
    // closing.
    if (m.CanGiveRV) {
      if (ads) ads->AfterRV();
      m.CanGiveRV = false;
    }
    if (ads) ads->StartSound();
    m.LoadRewardedInterstitialAd();
    m.Logger().Info("Rewarded interstitial ad full screen content closed.");
  }));
  // Unfreezes the game without AfterRV, so the caller's reward callback does not run.
  ad.OnAdFullScreenContentFailed.Add(OnMain([](AdmobManager& m, AdError e) {
    if (AdsManager::Instance) AdsManager::Instance->StartSound();
    m.Logger().Warning("Rewarded interstitial ad failed to open full screen content with error : " +
                       e.ToString());
  }));
}

// ---------------------------------------------------------------- the waterfall

void AdmobManager::ShowNextProvider_BNRAd() {
  // SplitProviders removes every occurrence of the head, so each rest is shorter than its list and
  // a chain that comes back to "AdMob" must end. A list that runs out needs no closing call here,
  // as a banner request does not freeze the game.
  ProviderSplit s = SplitProviders(AdProvider);
  if (s.head == "AdMob")
    RequestBanner(std::move(s.rest));
  else if (s.head == "Unity" && UnityAds::Instance)
    UnityAds::Instance->InitBanner(std::move(s.rest));
}

// "None", an empty or unknown head, or "Unity" without its instance ends the request through
// AfterInterAd, so the caller still gets its callback.
void AdmobManager::ShowNextProvider_InterAd() {
  ProviderSplit s = SplitProviders(AdProvider);
  if (s.head == "AdMob")
    ShowInterstitial(std::move(s.rest));
  else if (s.head == "Unity" && UnityAds::Instance)
    UnityAds::Instance->ShowInterAd(std::move(s.rest));
  else if (AdsManager::Instance)
    AdsManager::Instance->AfterInterAd();
}

// The end of the list calls StartSound rather than AfterRV: the game resumes, but nothing was
// earned.
void AdmobManager::ShowNextProvider_RVAd() {
  ProviderSplit s = SplitProviders(AdProvider);
  if (s.head == "AdMob")
    ShowRewardedInterstitialAd(std::move(s.rest));
  else if (s.head == "Unity" && UnityAds::Instance)
    UnityAds::Instance->ShowRV(std::move(s.rest));
  else if (AdsManager::Instance)
    AdsManager::Instance->StartSound();
}

// ---------------------------------------------------------------- app-open

void AdmobManager::LoadAppOpenAd(bool isFirst) {
  // One load at a time; a second call would destroy the current advert and start a competing load.
  if (isLoading_Appopen) return;
  std::string id = RecordId(&RemoteData::AdMob_AppOpenId);
  if (appOpenAd) {
    appOpenAd->Destroy();
    appOpenAd.reset();
  }
  AdMobSdk* sdk = Sdk();
  if (!sdk) return;
  // Set only once the SDK is known to exist, because the load callback is what clears it after a
  // load.
  isLoading_Appopen = true;
  sdk->LoadAppOpenAd(
      id, ScreenOrientation::Portrait, AdRequest{},
      OnMain([isFirst](AdmobManager& m, std::shared_ptr<AppOpenAd> ad, MaybeAdError err) {
        if (!ad || err) {
          m.Logger().Warning("app open ad failed to load: " + Print(err));
          // Cleared so that the next foreground (or ShowAppOpenAd) tries again;
          // left set, no app-open advert could load for the rest of the run.
          m.isLoading_Appopen = false;
          return;
        }
        m.Logger().Info("App open ad loaded");
        m.appOpenAd = std::move(ad);
        m.isLoading_Appopen = false;
        m.Callbacks_Appopen(*m.appOpenAd);
        // The first card greets the app's start. Consent can hold the networks
        // until the player is already in a run; a card then would cover the
        // countdown, so it waits for the next return to the app instead.
        if (isFirst && m.Scenes().ActiveName() != "3.GamePlay") m.ShowAppOpenAd();
      }));
}

void AdmobManager::ShowAppOpenAd() {
  if (!App().Online() || !AdsManager::Instance || AdsManager::Instance->AppOpen_Provider != "AdMob")
    return;
  if (appOpenAd && appOpenAd->CanShowAd()) {
    // Never over another full-screen advert, and the game holds still under
    // it: a run must not go on under a card that takes the player's taps.
    if (AdsManager::IsAdsRunning) return;
    // The freeze and its flag come before Show, so that a closing or failure reported early still
    // finds a hold to release.
    AdsManager::Instance->StopSound();
    appOpenHolds_ = true;
    appOpenAd->Show();
    return;
  }
  // Passing false means the advert is kept when it arrives and shown on a later call, not in the
  // middle of play.
  if (!isLoading_Appopen) LoadAppOpenAd(false);
}

// Acts once for each hold. Without the flag, a stray event could unfreeze the game under another
// network's advert.
void AdmobManager::ReleaseAppOpenHold() {
  if (!appOpenHolds_) return;
  appOpenHolds_ = false;
  if (AdsManager::Instance) AdsManager::Instance->StartSound();
}

void AdmobManager::Callbacks_Appopen(AppOpenAd& ad) {
  ad.OnAdFullScreenContentClosed.Add(OnMain([](AdmobManager& m) {
    m.ReleaseAppOpenHold();
    // LoadAppOpenAd returns at once while this flag is set, so it is cleared before the
    // replacement is asked for.
    m.isLoading_Appopen = false;
    m.LoadAppOpenAd(false);
  }));
  ad.OnAdFullScreenContentFailed.Add(
      OnMain([](AdmobManager& m, AdError) { m.ReleaseAppOpenHold(); }));
}

void AdmobManager::OnAppStateChanged(AppState state) {
  if (state == AppState::Foreground) ShowAppOpenAd();
}

}  // namespace tw
