// Hand-driven fakes of the outside SDKs for the service and screen tests.
// Nothing completes on its own: a test answers each pending load, check or
// fetch when it wants to, from the main thread or from a std::thread. Calls
// that matter for ordering go into one shared journal.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/admob.h"
#include "platform/sdk/consent.h"
#include "platform/sdk/push.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/remote_services.h"
#include "platform/sdk/review.h"
#include "platform/sdk/unity_ads.h"

namespace tw::testing {

using Journal = std::vector<std::string>;

// ---------------------------------------------------------------- AdMob

template <class Base>
class FakeFullScreen : public Base {
 public:
  // The journal is kept by reference, so it must outlive the advert; `kind` becomes the suffix of
  // the entries it writes.
  explicit FakeFullScreen(Journal& j, std::string kind) : journal_(j), kind_(std::move(kind)) {}
  // False after the first show as well as after Destroy, so an advert can be offered once only. A
  // test may also clear `canShow` itself to play an advert that has gone stale.
  bool CanShowAd() const override { return canShow && !destroyed; }
  void Destroy() override { destroyed = true; }
  ResponseInfo GetResponseInfo() const override { return std::string("fake-" + kind_); }
  bool canShow = true;
  bool destroyed = false;
  int shows = 0;

 protected:
  // Shared by the Show overrides: counts the show, uses the advert up and journals it, so kind
  // "rv" gives "admob.show.rv". It does not consult CanShowAd, so a show of a used advert is still
  // counted and journalled.
  void Shown() {
    ++shows;
    canShow = false;
    journal_.push_back("admob.show." + kind_);
  }
  Journal& journal_;
  std::string kind_;
};

class FakeInterstitial : public FakeFullScreen<InterstitialAd> {
 public:
  using FakeFullScreen::FakeFullScreen;
  void Show() override { Shown(); }
};

class FakeRewarded : public FakeFullScreen<RewardedInterstitialAd> {
 public:
  using FakeFullScreen::FakeFullScreen;
  // Showing pays nothing. The reward callback is kept for the test to call, and closing the advert
  // is a separate step, so a test can close without a reward.
  void Show(std::function<void(Reward)> r) override {
    Shown();
    onReward = std::move(r);
  }
  // Empty until Show has run; calling an empty std::function throws std::bad_function_call.
  std::function<void(Reward)> onReward;
};

class FakeAppOpen : public FakeFullScreen<AppOpenAd> {
 public:
  using FakeFullScreen::FakeFullScreen;
  void Show() override { Shown(); }
};

class FakeBanner : public BannerView {
 public:
  std::string adUnitId;
  AdSize size;
  AdPosition position = AdPosition::Top;
  // LoadAd and Show only count; the fake raises no banner event in response.
  int loads = 0, shows = 0;
  bool destroyed = false;
  void LoadAd(const AdRequest&) override { ++loads; }
  void Show() override { ++shows; }
  void Hide() override {}
  void Destroy() override { destroyed = true; }
  ResponseInfo GetResponseInfo() const override { return std::string("banner-response"); }
};

// Loads of one format: every request kept, answered in order by the test.
template <class Ad, class Fake>
struct FakeLoads {
  // One request as the game made it, with the callback that answers it.
  struct Load {
    std::string adUnitId;
    AdRequest request;
    AdLoadCallback<Ad> done;
  };
  std::vector<Load> loads;
  // Index of the oldest unanswered load. Entries are never erased, so a test can still inspect
  // answered requests: after two loads and one Fill, `answered` is 1, `loads` holds 2 and
  // Pending() is true.
  size_t answered = 0;
  bool Pending() const { return answered < loads.size(); }
  // Answers the oldest pending load with a fresh advert, returned for the test.
  std::shared_ptr<Fake> Fill(Journal& j, const std::string& kind) {
    auto ad = std::make_shared<Fake>(j, kind);
    // at() throws std::out_of_range when nothing is pending, so one answer too many fails the test
    // instead of passing unnoticed. The empty error marks success.
    loads.at(answered++).done(ad, std::nullopt);
    return ad;
  }
  // Takes the oldest load too, sharing the index with Fill: after two requests, Fill then Fail
  // fills the first and fails the second. The callback gets a null advert together with the error.
  void Fail(AdError e = {3, "No fill."}) { loads.at(answered++).done(nullptr, e); }
};

class FakeAdMob : public AdMobSdk {
 public:
  explicit FakeAdMob(Journal& j) : journal(j) {}
  // Initialisation stays unfinished until the test calls `initDone`; a second Initialize would
  // replace the callback held here.
  void Initialize(std::function<void()> done) override {
    journal.push_back("admob.init");
    initDone = std::move(done);
  }
  std::shared_ptr<BannerView> CreateBannerView(const std::string& id, AdSize size,
                                               AdPosition pos) override {
    journal.push_back("admob.banner");
    auto b = std::make_shared<FakeBanner>();
    b->adUnitId = id;
    b->size = size;
    b->position = pos;
    // The list shares ownership with the caller, so a test can still read a banner, its
    // `destroyed` flag included, after the game has let go of it.
    banners.push_back(b);
    return b;
  }
  void LoadInterstitialAd(const std::string& id, const AdRequest& r,
                          AdLoadCallback<InterstitialAd> done) override {
    journal.push_back("admob.load.inter");
    inter.loads.push_back({id, r, std::move(done)});
  }
  void LoadRewardedInterstitialAd(const std::string& id, const AdRequest& r,
                                  AdLoadCallback<RewardedInterstitialAd> done) override {
    journal.push_back("admob.load.rv");
    rewarded.loads.push_back({id, r, std::move(done)});
  }
  void LoadAppOpenAd(const std::string& id, ScreenOrientation o, const AdRequest& r,
                     AdLoadCallback<AppOpenAd> done) override {
    journal.push_back("admob.load.appopen");
    // Holds the orientation of the latest app-open load only; the kept Load does not record it.
    orientation = o;
    appOpen.loads.push_back({id, r, std::move(done)});
  }

  // The kind given here matches the end of the load entry, so an advert requested as
  // "admob.load.inter" later shows as "admob.show.inter".
  std::shared_ptr<FakeInterstitial> FillInter() { return inter.Fill(journal, "inter"); }
  std::shared_ptr<FakeRewarded> FillRewarded() { return rewarded.Fill(journal, "rv"); }
  std::shared_ptr<FakeAppOpen> FillAppOpen() { return appOpen.Fill(journal, "appopen"); }

  Journal& journal;
  std::function<void()> initDone;
  std::vector<std::shared_ptr<FakeBanner>> banners;
  FakeLoads<InterstitialAd, FakeInterstitial> inter;
  FakeLoads<RewardedInterstitialAd, FakeRewarded> rewarded;
  FakeLoads<AppOpenAd, FakeAppOpen> appOpen;
  ScreenOrientation orientation = ScreenOrientation::Landscape;
};

// ---------------------------------------------------------------- Unity

class FakeUnity : public UnityAdsSdk {
 public:
  explicit FakeUnity(Journal& j) : journal(j) {}
  // Only records the call. `initialized` stays as it was, so a test that wants shows to work sets
  // it to true itself, as well as calling OnInitializationComplete on the listener.
  void Initialize(const std::string& id, bool test, IUnityAdsInitializationListener* l) override {
    journal.push_back("unity.init");
    gameId = id;
    testMode = test;
    initListener = l;
  }
  bool IsInitialized() const override { return initialized; }
  void Load(const std::string& id, IUnityAdsLoadListener* l) override {
    journal.push_back("unity.load." + id);
    // One slot serves all placements and the latest load wins; the id passed to the listener says
    // which placement an answer is for.
    loadListener = l;
  }
  // Like the real SDK, a show before initialisation fails at once.
  void Show(const std::string& id, IUnityAdsShowListener* l) override {
    journal.push_back("unity.show." + id);
    showListener = l;
    // The failure runs inside Show, after the entry and the listener are stored. A fallback
    // started by the listener is therefore journalled after this show and before Show returns to
    // its caller.
    if (!initialized) l->OnUnityAdsShowFailure(id, UnityAdsShowError::NOT_INITIALIZED, "not init");
  }
  void SetBannerPosition(BannerPosition p) override { bannerPosition = p; }
  // Both callbacks stay held after use, so a test can report an error and later a load on the same
  // request.
  void LoadBanner(const std::string& id, std::function<void()> loaded,
                  std::function<void(const std::string&)> error) override {
    journal.push_back("unity.banner." + id);
    bannerLoaded = std::move(loaded);
    bannerError = std::move(error);
  }
  void ShowBanner(const std::string& id) override { journal.push_back("unity.showbanner." + id); }
  // Records the address and leaves the listener slots above untouched; a test checks the list to
  // see who signed off.
  void Forget(const void* l) override { forgotten.push_back(l); }

  Journal& journal;
  bool initialized = false;
  std::string gameId;
  bool testMode = false;
  // The three listener pointers are not owned and are null until the matching call arrives.
  IUnityAdsInitializationListener* initListener = nullptr;
  IUnityAdsLoadListener* loadListener = nullptr;
  IUnityAdsShowListener* showListener = nullptr;
  BannerPosition bannerPosition = BannerPosition::TOP_CENTER;
  std::function<void()> bannerLoaded;
  std::function<void(const std::string&)> bannerError;
  std::vector<const void*> forgotten;
};

// ---------------------------------------------------------------- remote services

class FakeServices : public RemoteServices {
 public:
  explicit FakeServices(Journal& j) : journal(j) {}
  Task<DependencyStatus> CheckAndFixDependenciesAsync() override {
    journal.push_back("services.check");
    // Make gives the two ends of one operation: the caller gets the task, and the promise is kept
    // for the test to complete, from whichever thread it chooses.
    auto [t, p] = Task<DependencyStatus>::Make();
    checks.push_back(p);
    return t;
  }
  void InitializeDefaultApp() override {
    journal.push_back("services.defaultapp");
    defaultApp = true;
    // Lets a test check which thread created the default app, which matters when the dependency
    // check was answered from a std::thread.
    defaultAppThread = std::this_thread::get_id();
  }
  bool DefaultAppInitialized() const override { return defaultApp; }

  Journal& journal;
  std::vector<Task<DependencyStatus>::Promise> checks;
  bool defaultApp = false;
  std::thread::id defaultAppThread;
};

class FakeRemoteConfig : public RemoteConfig {
 public:
  explicit FakeRemoteConfig(Journal& j) : journal(j) {}
  Task<> FetchAsync(double cacheExpirationSeconds) override {
    journal.push_back("config.fetch");
    expiration = cacheExpirationSeconds;
    auto [t, p] = Task<>::Make();
    fetches.push_back(p);
    return t;
  }
  ConfigInfo Info() const override { return info; }
  Task<bool> ActivateAsync() override {
    journal.push_back("config.activate");
    auto [t, p] = Task<bool>::Make();
    activations.push_back(p);
    return t;
  }
  ConfigValue GetValue(std::string_view key) const override {
    // find leaves the map unchanged on a miss, so an unset key reads as a default ConfigValue and
    // adds no entry. The key is copied because this map cannot be searched by string_view.
    auto it = values.find(std::string(key));
    return it == values.end() ? ConfigValue{} : it->second;
  }
  // A string value and the boolean view the client gives it.
  void Set(const std::string& key, const std::string& text) {
    // The match is exact: "true" and "1" read as true, while "True" or "yes" keep their text but
    // read as false.
    values[key] = {text, text == "true" || text == "1"};
  }

  Journal& journal;
  // The starting -1 shows that no fetch has been made yet; each fetch overwrites it.
  double expiration = -1;
  ConfigInfo info;
  std::map<std::string, ConfigValue> values;
  std::vector<Task<>::Promise> fetches;
  std::vector<Task<bool>::Promise> activations;
};

// ---------------------------------------------------------------- consent and push

class FakeForm : public ConsentForm {
 public:
  explicit FakeForm(Journal& j) : journal(j) {}
  // Showing leaves the form open: the test closes it by calling `dismissed`, with an error or
  // without one.
  void Show(std::function<void(MaybeFormError)> d) override {
    journal.push_back("consent.show");
    dismissed = std::move(d);
  }
  Journal& journal;
  std::function<void(MaybeFormError)> dismissed;
};

class FakeConsent : public ConsentSdk {
 public:
  explicit FakeConsent(Journal& j) : journal(j) {}
  // Neither `status` nor `formAvailable` changes here; the test sets them before it calls
  // `updated`.
  void Update(const ConsentRequestParameters& r, std::function<void(MaybeFormError)> d) override {
    journal.push_back("consent.update");
    request = r;
    updated = std::move(d);
  }
  bool IsConsentFormAvailable() const override { return formAvailable; }
  void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, MaybeFormError)> d) override {
    journal.push_back("consent.load");
    loaded = std::move(d);
  }
  ConsentStatus Status() const override { return status; }
  // Answers the pending form load with a fresh form.
  std::shared_ptr<FakeForm> GiveForm() {
    auto f = std::make_shared<FakeForm>(journal);
    // The callback is moved out before it runs, so it may call LoadForm again and store a new one
    // without replacing the function still executing.
    auto done = std::move(loaded);
    done(f, std::nullopt);
    return f;
  }

  Journal& journal;
  ConsentRequestParameters request;
  std::function<void(MaybeFormError)> updated;
  std::function<void(std::shared_ptr<ConsentForm>, MaybeFormError)> loaded;
  bool formAvailable = true;
  ConsentStatus status = ConsentStatus::Required;
};

// Adds nothing: push runs on the base class's own behaviour.
class FakePush : public PushClient {};

// ---------------------------------------------------------------- review

class FakeReviewClient : public ReviewClient {
 public:
  Task<ReviewFlowResult> RequestReviewFlow() override {
    auto [t, p] = Task<ReviewFlowResult>::Make();
    request.push_back(p);
    return t;
  }
  Task<ReviewErrorCode> LaunchReviewFlow(const ReviewInfo& info) override {
    // Only the id is kept, enough to check that the launch used the info the request returned.
    launchedWith.push_back(info.id);
    auto [t, p] = Task<ReviewErrorCode>::Make();
    launch.push_back(p);
    return t;
  }
  std::vector<Task<ReviewFlowResult>::Promise> request;
  std::vector<Task<ReviewErrorCode>::Promise> launch;
  std::vector<int> launchedWith;
};

// Keeps every client it made (shared with the game's copy) so a test can drive it.
class FakeReview : public ReviewService {
 public:
  std::unique_ptr<ReviewClient> NewReviewManager() override {
    auto c = std::make_unique<FakeReviewClient>();
    // The address is noted before ownership passes to the caller. It may be used only while the
    // caller keeps the client alive, since the promises a test answers live inside it.
    clients.push_back(c.get());
    return c;
  }
  std::vector<FakeReviewClient*> clients;  // owned by the game while its sequence runs
};

}  // namespace tw::testing
