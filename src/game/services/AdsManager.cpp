#include "game/services/AdsManager.h"

#include "game/run/GameSpeed.h"
#include "game/run/PrefKeys.h"
#include "game/screens/UpdateController.h"
#include "game/services/AdmobManager.h"
#include "game/services/GoogleGDPR.h"
#include "game/services/RemoteData.h"
#include "game/services/UnityAds.h"

namespace tw {

// "AdMob,Unity,None" has its comma at 5: the head is "AdMob", the loop leaves ",Unity,None" and
// the final erase makes the rest "Unity,None". Without a comma the whole text is the head and the
// rest is empty. Removing every copy of the head keeps the list from coming back to the same
// network.
ProviderSplit SplitProviders(std::string_view list) {
  ProviderSplit s;
  size_t comma = list.find(',');
  s.head = std::string(list.substr(0, comma));
  // An empty head takes the "None" row wherever it is decided; its rest is not used.
  if (s.head.empty()) return s;
  s.rest.reserve(list.size());
  for (size_t i = 0; i < list.size();) {
    if (list.compare(i, s.head.size(), s.head) == 0) {
      i += s.head.size();
    } else {
      s.rest += list[i];
      ++i;
    }
  }
  if (!s.rest.empty() && s.rest.front() == ',') s.rest.erase(0, 1);
  return s;
}

AdsManager::AdsManager() {}

void AdsManager::Awake() { Instance = this; }

void AdsManager::Start() { GetEngine().DontDestroyOnLoad(GetGameObject()); }

void AdsManager::SetInfos() {
  RemoteData* rc = RemoteData::rC.Get();
  if (!rc) {
    Logger().Warning("No remote settings record: adverts stay off");
    ContinueGame();
    return;
  }
  AdStatus = rc->AdStatus;
  IsAlterAds = rc->AlterAdsBool;
  AppOpen_Provider = SplitProviders(rc->Provider_AppOpen).head;
  if (AppOpen_Provider.empty()) AppOpen_Provider = "AdMob";
  Banner_Provider = rc->Provider_Banner;
  InterAd_Provider = rc->Provider_InterAd;
  RewardAd_Provider = rc->Provider_RewardedAd;
  if (UnityAds::Instance) UnityAds::Instance->TestMode = rc->TestMode;

  if (!App().Online()) {
    ContinueGame();
    return;
  }
  if (rc->AskForUpdate && UpdateController::Instance)
    UpdateController::Instance->CheckForUpdate();
  else
    ContinueGame();
  // Without a configuration adverts are off and no ad id came: the networks
  // would only fail, one line a format, after the fetch has said why.
  if (rc->HoldsOfflineDefaults()) return;
  if (ConsentOpen())
    networksWaiting_ = true;
  else
    StartNetworks();
}

bool AdsManager::ConsentOpen() {
  GoogleGDPR* consent = GoogleGDPR::instance.Get();
  return consent && consent->Asking();
}

void AdsManager::StartNetworks() {
  if (AdmobManager::Instance) AdmobManager::Instance->InitializeAdMob();
  if (UnityAds::Instance) UnityAds::Instance->InitializeUnityAds();
}

void AdsManager::ConsentFinished() {
  if (!networksWaiting_) return;
  networksWaiting_ = false;
  StartNetworks();
  if (bannerWaiting_) {
    bannerWaiting_ = false;
    DecideBanner_Ad(Banner_Provider);
  }
}

void AdsManager::ContinueGame() { Scenes().LoadScene(Scenes().ActiveIndex() + 1); }

std::string_view AdsManager::Providers(const std::string& configured) {
  if (!IsAlterAds) return configured;
  // Alternating: each full-screen request starts with the other network.
  const char* list = AlterSwitch ? "Unity,AdMob,None" : "AdMob,Unity,None";
  // The switch starts false, so the first request asks AdMob first and the second Unity;
  // interstitials and rewarded adverts share it.
  AlterSwitch = !AlterSwitch;
  return list;
}

void AdsManager::ShowInterAd(InterAfter_Method callback) {
  _methodToCall = std::move(callback);
  if (!App().Online() || !AdStatus || networksWaiting_) {
    StartSound();
    // A copy: the callback may make a new request, which replaces the stored one.
    if (InterAfter_Method f = _methodToCall) f();
    return;
  }
  StopSound();
  DecideInter_Ad(Providers(InterAd_Provider));
}

void AdsManager::ShowRewardAd(RewardAfter_Method callback) {
  m_methodToCall = std::move(callback);
  if (!App().Online() || !AdStatus || networksWaiting_) {
    StartSound();
    return;
  }
  StopSound();
  DecideRV_Ad(Providers(RewardAd_Provider));
}

void AdsManager::ShowBannerAd() {
  ++bannerRequests_;
  if (!AdStatus) return;
  if (networksWaiting_)
    bannerWaiting_ = true;
  else
    DecideBanner_Ad(Banner_Provider);
}

// In the decision step an unknown head goes to "AdMob"; an empty one ends the
// request. A provider that is not in the scene cannot serve: the request ends
// as "None" so that the game is never left frozen.
void AdsManager::Decide(std::string_view list, void (UnityAds::*unity)(std::string),
                        void (AdmobManager::*admob)(std::string), void (AdsManager::*none)()) {
  ProviderSplit s = SplitProviders(list);
  auto unserved = [&] {
    // Banners pass null: they freeze nothing, so there is nothing to undo.
    if (none) (this->*none)();
  };
  if (s.head.empty() || s.head == "None") {
    unserved();
  } else if (s.head == "Unity") {
    if (UnityAds* u = UnityAds::Instance.Get())
      (u->*unity)(s.rest);
    else
      unserved();
  } else if (AdmobManager* a = AdmobManager::Instance.Get()) {
    (a->*admob)(s.rest);
  } else {
    unserved();
  }
}

void AdsManager::DecideBanner_Ad(std::string_view list) {
  Decide(list, &UnityAds::InitBanner, &AdmobManager::RequestBanner, nullptr);
}

void AdsManager::DecideInter_Ad(std::string_view list) {
  Decide(list, &UnityAds::ShowInterAd, &AdmobManager::ShowInterstitial, &AdsManager::AfterInterAd);
}

void AdsManager::DecideRV_Ad(std::string_view list) {
  Decide(list, &UnityAds::ShowRV, &AdmobManager::ShowRewardedInterstitialAd,
         &AdsManager::StartSound);
}

void AdsManager::StopSound() {
  Time().SetTimeScale(0);
  IsAdsRunning = true;
  PlayerPrefs().SetInt(keys::MusicPref, 0);
}

void AdsManager::StartSound() {
  GameSpeed::Resume(*this);  // normal speed, or the slow motion still running
  IsAdsRunning = false;
  if (PlayerPrefs().GetInt(keys::Temp_Music, 1) == 1) PlayerPrefs().SetInt(keys::MusicPref, 1);
}

void AdsManager::AfterInterAd() {
  // Unfreezing comes first: a callback that requests another advert freezes the game again, and a
  // later StartSound would undo that.
  StartSound();
  if (InterAfter_Method f = _methodToCall) f();
}

void AdsManager::AfterRV() {
  StartSound();
  if (RewardAfter_Method f = m_methodToCall) f();
}

}  // namespace tw
