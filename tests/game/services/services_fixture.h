// The boot scene as the service tests need it: one surviving "Services" root
// with the record, the ad orchestration, both providers, consent and push;
// an update prompt beside it; "1.Loading" and "2.Home" after it in the build
// list. The SDKs are the hand-driven fakes of sdk_fakes.h. Constructing the
// fixture loads the boot scene and runs its first frame, so RemoteData has
// started (and waits for its dependency check, which a test answers).
#pragma once
#include <functional>
#include <string>

#include "game/screens/UpdateController.h"
#include "game/services/AdmobManager.h"
#include "game/services/AdsManager.h"
#include "game/services/GoogleGDPR.h"
#include "game/services/PushNotif.h"
#include "game/services/RemoteData.h"
#include "game/services/UnityAds.h"
#include "game/services/sdk_fakes.h"
#include "platform/engine.h"

namespace tw::testing {

inline constexpr double kFrame = 1 / 60.0;

struct ServicesOptions {
  bool online = true;
  bool sdks = true;  // install the fakes; false: every slot empty
  // The values the boot scene gives the record, set before its first frame.
  std::function<void(RemoteData&)> record;
};

struct Services {
  // The fakes outlive the engine: behaviours talk to them while torn down.
  Journal journal;
  FakeAdMob admob{journal};
  FakeUnity unity{journal};
  FakeServices services{journal};
  FakeRemoteConfig config{journal};
  FakeConsent consent{journal};
  FakePush push;
  FakeReview review;
  Engine e{3};

  GameObject* root = nullptr;
  AdsManager* ads = nullptr;
  RemoteData* rd = nullptr;
  AdmobManager* am = nullptr;
  UnityAds* ua = nullptr;
  GoogleGDPR* gdpr = nullptr;
  PushNotif* pn = nullptr;
  UpdateController* uc = nullptr;
  GameObject* popup = nullptr;
  Text *title = nullptr, *description = nullptr, *button = nullptr;

  // The AdMob adverts BootWithAdverts loaded.
  std::shared_ptr<FakeInterstitial> interAd;
  std::shared_ptr<FakeRewarded> rewardedAd;
  std::shared_ptr<FakeAppOpen> appOpenAd;

  // What the callbacks saw: calls, and whether the game was unfrozen then.
  int interCalls = 0, rewardCalls = 0;
  bool frozenAtCallback = false;

  explicit Services(ServicesOptions o = {}) {
    AdsManager::IsAdsRunning = false;
    AdmobManager::OnBannerAdsLoaded = false;
    UnityAds::OnBannerAdsLoaded = false;
    e.Logger().KeepLines(true);
    e.Logger().SetStdout(false);
    if (!o.online) e.App().SetReachability(Reachability::NotReachable);
    if (o.sdks) {
      Sdks& s = e.Sdk();
      s.services = &services;
      s.remoteConfig = &config;
      s.push = &push;
      s.consent = &consent;
      s.admob = &admob;
      s.unity = &unity;
      s.review = &review;
    }
    e.Scenes().Add("0.Boot", [this, o](Engine& en) {
      BuildBoot(en);
      if (o.record) o.record(*rd);
    });
    e.Scenes().Add("1.Loading", [](Engine& en) { en.Create("LoadingScreen"); });
    e.Scenes().Add("2.Home", [](Engine& en) { en.Create("HomeScreen"); });
    e.Scenes().Add("3.GamePlay", [](Engine& en) { en.Create("Run"); });
    e.Scenes().LoadScene(0);
    Frame();
  }

  void BuildBoot(Engine& en) {
    root = &en.Create("Services");
    rd = &root->AddComponent<RemoteData>();
    ads = &root->AddComponent<AdsManager>();
    am = &root->AddComponent<AdmobManager>();
    ua = &root->AddComponent<UnityAds>();
    gdpr = &root->AddComponent<GoogleGDPR>();
    pn = &root->AddComponent<PushNotif>();
    GameObject& prompt = en.Create("UpdateController");
    uc = &prompt.AddComponent<UpdateController>();
    popup = &en.Create("PopUpObj", &prompt);
    Animator::Transition back{"", "UpdateBack", "Closed"};
    auto& anim = popup->AddComponent<Animator>(
        std::vector<ClipPtr>{std::make_shared<AnimClip>(AnimClip{.name = "Open", .loop = true}),
                             std::make_shared<AnimClip>(AnimClip{.name = "Closed"})});
    anim.transitions.push_back(back);
    title = &en.Create("Title", popup).AddComponent<Text>();
    description = &en.Create("Description", popup).AddComponent<Text>();
    button = &en.Create("ButtonLabel", popup).AddComponent<Text>();
    uc->PopUpObj = popup;
    uc->Update_TitleText = title;
    uc->Update_DescriptionText = description;
    uc->Update_ButtonText = button;
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) e.Frame(kFrame);
  }

  // The record as a successful load with adverts on would leave it.
  void AdvertsOn(const std::string& inter = "AdMob,Unity,None",
                 const std::string& rewarded = "AdMob,Unity,None",
                 const std::string& banner = "AdMob,Unity,None") {
    rd->AdStatus = true;
    rd->AlterAdsBool = false;
    rd->AskForUpdate = false;
    rd->Provider_AppOpen = "AdMob";
    rd->Provider_InterAd = inter;
    rd->Provider_RewardedAd = rewarded;
    rd->Provider_Banner = banner;
    rd->AdMob_InterId = "inter-id";
    rd->AdMob_RewardedInterId = "rv-id";
    rd->AdMob_BannerId = "banner-id";
    rd->AdMob_AppOpenId = "appopen-id";
    rd->Unity_Game_ID = "game-id";
    rd->Unity_Inter_ID = "u-inter";
    rd->Unity_Reward_ID = "u-reward";
    rd->Unity_Banner_ID = "u-banner";
  }

  // SetInfos, then both networks initialised with every full-screen advert
  // loaded (the app-open advert too, which shows at once). The journal starts
  // empty afterwards.
  void BootWithAdverts() {
    ads->SetInfos();
    admob.initDone();
    Frame();
    appOpenAd = admob.FillAppOpen();
    interAd = admob.FillInter();
    rewardedAd = admob.FillRewarded();
    unity.initialized = true;
    unity.initListener->OnInitializationComplete();
    Frame();
    // The first app-open advert showed as soon as it loaded, freezing the
    // game: the player closes it, and the next one is held.
    if (appOpenAd->shows > 0) {
      appOpenAd->OnAdFullScreenContentClosed.Raise();
      Frame();
      appOpenAd = admob.FillAppOpen();
      Frame();
    }
    journal.clear();
  }

  AdsManager::InterAfter_Method InterCallback() {
    return [this] {
      ++interCalls;
      frozenAtCallback = e.Time().TimeScale() != 1 || AdsManager::IsAdsRunning;
    };
  }
  AdsManager::RewardAfter_Method RewardCallback() {
    return [this] {
      ++rewardCalls;
      frozenAtCallback = e.Time().TimeScale() != 1 || AdsManager::IsAdsRunning;
    };
  }

  bool Frozen() { return AdsManager::IsAdsRunning || e.Time().TimeScale() != 1; }
  bool Logged(const std::string& line) { return e.Logger().Contains(line); }
  // Position of a whole line in the log, -1 when absent.
  int LineAt(const std::string& line) {
    const auto& lines = e.Logger().Lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return static_cast<int>(i);
    return -1;
  }
  int Count(const std::string& entry) const {
    int n = 0;
    for (auto& j : journal) n += j == entry;
    return n;
  }
  // Position of the nth (from 0) such entry in the journal, -1 when absent.
  int JournalAt(const std::string& entry, int nth = 0) const {
    for (size_t i = 0; i < journal.size(); ++i)
      if (journal[i] == entry && nth-- == 0) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace tw::testing
