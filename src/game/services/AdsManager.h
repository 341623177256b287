// The one entry point through which the game asks for adverts, reachable
// app-wide through Instance (its object survives scene loads). At boot
// SetInfos copies the advert settings of the remote record, continues the
// boot and starts both networks; afterwards screens ask for banners,
// interstitials and rewarded adverts. A full-screen request freezes the game
// (time scale 0, music preference 0, IsAdsRunning) until its provider reports
// back; then the caller's callback runs: after every interstitial attempt,
// after a rewarded advert only when the reward was earned.
//
// No advert of any kind is asked for while the consent flow is still asking
// (GoogleGDPR): the networks start once it has ended, and a banner wanted
// meanwhile is asked for then; full-screen requests meanwhile end as with
// adverts off. An app-open advert freezes the game like any full-screen one.
//
// A provider list is "AdMob,Unity,None"-like: the head picks a network, the
// rest goes with the request for that network to pass on (ProviderHead).
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace tw {

// The head and rest of a provider list: the head is the text before the first
// comma (or all of it); the rest is the list with every occurrence of the
// head's text removed, then one leading comma dropped.
struct ProviderSplit {
  std::string head, rest;
};
ProviderSplit SplitProviders(std::string_view list);

class AdmobManager;
class UnityAds;

class AdsManager : public Behaviour {
 public:
  using RewardAfter_Method = std::function<void()>;
  using InterAfter_Method = std::function<void()>;

  static inline Ref<AdsManager> Instance;
  static inline bool IsAdsRunning = false;

  std::string AppOpen_Provider;
  RewardAfter_Method m_methodToCall;
  InterAfter_Method _methodToCall;

  AdsManager();

  // Requests from the screens.
  void ShowInterAd(InterAfter_Method callback);
  void ShowRewardAd(RewardAfter_Method callback);
  void ShowBannerAd();

  // Boot.
  void SetInfos();
  void ContinueGame();

  // The consent flow has ended: the networks start if they were waiting for it.
  void ConsentFinished();

  // Called by the providers.
  void StopSound();  // also the freeze under an app-open advert
  void StartSound();
  void AfterInterAd();
  void AfterRV();

  // Decision steps, on a whole provider list.
  void DecideBanner_Ad(std::string_view list);
  void DecideInter_Ad(std::string_view list);
  void DecideRV_Ad(std::string_view list);

  // Read-only views for tests and tools.
  bool AdStatusForTest() const { return AdStatus; }
  int BannerRequestsForTest() const { return bannerRequests_; }

  void Awake() override;
  void Start() override;

 private:
  // The consent flow is still asking: no advert may be asked for yet.
  static bool ConsentOpen();
  void StartNetworks();
  // The provider list a full-screen request is decided on: the configured one,
  // or when the networks alternate, the next of the two orders.
  std::string_view Providers(const std::string& configured);
  // The request goes to the list's first provider, with the rest as its
  // fallbacks; `none` (if given) runs when no provider here can take it.
  void Decide(std::string_view list, void (UnityAds::*unity)(std::string),
              void (AdmobManager::*admob)(std::string), void (AdsManager::*none)());

  bool AdStatus = false;
  std::string Banner_Provider, InterAd_Provider, RewardAd_Provider;
  bool IsAlterAds = false;
  bool AlterSwitch = false;
  bool networksWaiting_ = false;  // for the consent flow to end
  bool bannerWaiting_ = false;    // asked for while the networks waited
  int bannerRequests_ = 0;
};

}  // namespace tw
