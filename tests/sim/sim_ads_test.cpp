/*
 * Runs the simulated AdMob and Unity adverts on a headless engine, from load through show to
 * close. Each test builds SimServices from a Sandbox, reaches the SDKs through e.Sdk(), steps
 * frames until an answer arrives, then reads the overlay cards and presses their buttons as a
 * player would. AdMob callbacks are expected on a thread of the SDK, Unity listener calls on the
 * main thread. SimServices is built anew for each pass of a loop, while the engine and its clock
 * carry on, so times are compared as differences.
 */
#include <thread>

#include "platform/sdk/admob.h"
#include "platform/sdk/unity_ads.h"
#include "sim/SimAdScreen.h"
#include "sim_fixture.h"
#include "web_support.h"

namespace tw::test {
namespace {

// Gives both networks the same fill for every format, so a fill of 1 loads each request and 0
// loads none. Latency and advert length keep their defaults, which the tests count on as 0.5 s and
// 5 s.
Sandbox WithNetworks(double fill, bool showFails = false) {
  Sandbox sb;
  for (Sandbox::Network* n : {&sb.admob, &sb.unity}) {
    n->fillBanner = n->fillInterstitial = n->fillRewarded = n->fillAppOpen = fill;
    n->showFails = showFails;
  }
  // With closeAfter set, the headless viewer would close the card by itself and race the test's
  // own Press.
  sb.viewer.closeAfter.reset();  // the test presses the close itself
  return sb;
}

// Records what a Unity listener hears, and on which thread.
struct UnityListener : IUnityAdsInitializationListener,
                       IUnityAdsLoadListener,
                       IUnityAdsShowListener {
  void OnInitializationComplete() override { Note("init"); }
  void OnInitializationFailed(UnityAdsInitializationError e, const std::string&) override {
    Note(std::string("init failed ") + Name(e));
  }
  void OnUnityAdsAdLoaded(const std::string& p) override { Note("loaded " + p); }
  void OnUnityAdsFailedToLoad(const std::string& p, UnityAdsLoadError e,
                              const std::string&) override {
    Note("load failed " + p + " " + Name(e));
  }
  void OnUnityAdsShowFailure(const std::string& p, UnityAdsShowError e,
                             const std::string&) override {
    Note("show failed " + p + " " + Name(e));
  }
  void OnUnityAdsShowStart(const std::string& p) override { Note("start " + p); }
  void OnUnityAdsShowClick(const std::string&) override {}
  void OnUnityAdsShowComplete(const std::string& p, UnityAdsShowCompletionState s) override {
    Note("complete " + p + " " + Name(s));
  }
  // Keeps calls in the order heard, so a test can compare the whole sequence. offMain is sticky:
  // one call from another thread leaves it true whatever follows.
  void Note(std::string what) {
    heard.push_back(std::move(what));
    offMain = offMain || std::this_thread::get_id() != main;
  }
  std::vector<std::string> heard;
  // Taken when the listener is constructed, so a listener has to be created on the test's main
  // thread.
  std::thread::id main = std::this_thread::get_id();
  bool offMain = false;
};

class AdsTest : public SimTest {
 protected:
  // Loads a rewarded AdMob advert and shows it; counts rewards and closes.
  void ShowAdMobRewarded() {
    e.Sdk().admob->LoadRewardedInterstitialAd(
        "unit-rv", {},
        [this](std::shared_ptr<RewardedInterstitialAd> ad, MaybeAdError) { rewarded = ad; });
    // Waits for the advert itself, so a caller that uses this twice must clear rewarded first or
    // the wait ends at once with the old one.
    ASSERT_TRUE(StepUntil([&] { return rewarded != nullptr; }));
    rewarded->OnAdFullScreenContentClosed.Add([this] { ++closed; });
    rewarded->Show([this](Reward) { ++rewards; });
    // The card is looked up after this frame, not straight after Show.
    Frame();
  }
  // Initialises Unity and loads one placement.
  void UnityReady(UnityListener& l, const std::string& placement) {
    UnityAdsSdk& u = *e.Sdk().unity;
    u.Initialize("game", true, &l);
    // Load is asked for without waiting for initialisation; the listener still hears "init" before
    // "loaded".
    u.Load(placement, &l);
    // Counts two notes of whatever kind, meant as "init" and "loaded". A failure note counts as
    // well, so the tests check the contents themselves.
    ASSERT_TRUE(StepUntil([&] { return l.heard.size() >= 2; }));
  }

  std::shared_ptr<RewardedInterstitialAd> rewarded;
  int rewards = 0, closed = 0;
};

TEST_F(AdsTest, AdMobLoadsAfterTheLatencyWithItsFillOnTheSdkThread) {
  TW_SKIP_IN_WEB_BUILD("checks for the SDK's own thread; the web build has one thread");
  for (double fill : {1.0, 0.0}) {
    SCOPED_TRACE(fill);
    SimServices sims(e, {.headless = true}, WithNetworks(fill));
    // -1 marks "not answered yet", since the clock never goes below 0.
    double asked = Now(), answered = -1;
    std::thread::id thread;
    std::string error;
    bool got = false;
    e.Sdk().admob->LoadInterstitialAd("unit-i", {},
                                      [&](std::shared_ptr<InterstitialAd> ad, MaybeAdError err) {
                                        answered = Now();
                                        thread = std::this_thread::get_id();
                                        got = ad != nullptr;
                                        error = Print(err);
                                      });
    ASSERT_TRUE(StepUntil([&] { return answered >= 0; }));
    // 0.5 s is the default latency. The answer can come up to one frame late because time moves in
    // steps of 1/60 s, and 1e-9 absorbs rounding.
    EXPECT_NEAR(answered - asked, 0.5, 1 / 60.0 + 1e-9);
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(got, fill == 1.0);
    // An empty fill gives a null advert together with an error; a filled request gives an advert
    // and an error that prints as nothing.
    EXPECT_EQ(error, fill == 1.0 ? "" : "code 3: No fill.");
  }
}

TEST_F(AdsTest, AdMobRewardOnlyWhenWatchedToTheEnd) {
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch);
    // The fixture's members outlive each pass, so the advert and both counters start over here.
    rewarded = nullptr;
    rewards = closed = 0;
    SimServices sims(e, {.headless = true}, WithNetworks(1));
    ShowAdMobRewarded();
    const OverlayCard* card = Card(OverlayCard::Kind::Advert);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->network, "AdMob");
    EXPECT_EQ(card->format, "rewarded");
    EXPECT_EQ(card->title, "AdMob \u2014 Rewarded");
    EXPECT_EQ(card->corner, "Reward in 5");
    // 5.1 s is 306 frames, just past the 5 s run, so the reward is due. 2 s is 120 frames and
    // leaves before it.
    Step(watch ? 5.1 : 2);
    EXPECT_EQ(rewards, watch ? 1 : 0);  // paid at the end of the run, before the close
    EXPECT_TRUE(e.Overlays().Press("AdClose"));
    // The close event is counted after the next frame rather than inside Press.
    Frame();
    EXPECT_EQ(closed, 1);
    // Checked again after the close: closing must neither pay a second time nor pay a viewer who
    // left early.
    EXPECT_EQ(rewards, watch ? 1 : 0);
    EXPECT_EQ(Card(OverlayCard::Kind::Advert), nullptr);
    EXPECT_FALSE(rewarded->CanShowAd());  // one show per advert
  }
}

TEST_F(AdsTest, AdMobForcedShowFailure) {
  // Fill stays at 1 so that the load succeeds and the failure can come from the show alone.
  SimServices sims(e, {.headless = true}, WithNetworks(1, true));
  std::shared_ptr<InterstitialAd> ad;
  e.Sdk().admob->LoadInterstitialAd(
      "unit-i", {}, [&](std::shared_ptr<InterstitialAd> a, MaybeAdError) { ad = a; });
  ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }));
  std::string failed;
  ad->OnAdFullScreenContentFailed.Add([&](AdError err) { failed = err.ToString(); });
  ad->Show();
  Step(0.1);
  EXPECT_FALSE(failed.empty());
  // A failed show must leave no card behind, or the player would face an advert that nothing
  // closes.
  EXPECT_EQ(Card(OverlayCard::Kind::Advert), nullptr);
}

TEST_F(AdsTest, InterstitialCloseWaitsBeforeItCanBePressed) {
  SimServices sims(e, {.headless = true}, WithNetworks(1));
  std::shared_ptr<InterstitialAd> ad;
  e.Sdk().admob->LoadInterstitialAd(
      "unit-i", {}, [&](std::shared_ptr<InterstitialAd> a, MaybeAdError) { ad = a; });
  ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }));
  int closed = 0;
  ad->OnAdFullScreenContentClosed.Add([&] { ++closed; });
  ad->Show();
  Step(1);
  bool disabled = false;
  // Press returns false both for a button that is absent and for one that is not yet active; the
  // disabled flag tells the two apart.
  EXPECT_FALSE(e.Overlays().Press("AdClose", &disabled));
  EXPECT_TRUE(disabled);
  // One second of the wait is already spent, so this steps the rest plus 0.05 s, which is three
  // frames of margin.
  Step(SimAdScreen::kInterstitialCloseWait - 1 + 0.05);
  EXPECT_TRUE(e.Overlays().Press("AdClose"));
  Frame();
  EXPECT_EQ(closed, 1);
}

TEST_F(AdsTest, HeadlessViewerClosesCards) {
  struct Case {
    const char* name;
    bool rewardedFormat;
    bool watch;
    double closesAt;
    int rewards;
  };
  // closeAfter is 3 s in every row, but a viewer who watches a rewarded advert stays for its full
  // 5 s and gets the reward. One who skips leaves at 3 s unpaid. For an interstitial, watch makes
  // no difference: it closes at 3 s.
  const Case cases[] = {
      {"rewarded watched", true, true, 5, 1},
      {"rewarded skipped", true, false, 3, 0},
      {"interstitial", false, true, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb = WithNetworks(1);
    sb.viewer.closeAfter = 3;
    sb.viewer.watchRewarded = c.watch;
    SimServices sims(e, {.headless = true}, sb);
    UnityListener l;
    std::string placement = c.rewardedFormat ? "Rewarded_Android" : "Interstitial_Android";
    UnityReady(l, placement);
    e.Sdk().unity->Show(placement, &l);
    Frame();
    // Taken after the frame that puts the card up, so the measured time is the time on screen.
    double opened = Now();
    ASSERT_NE(Card(OverlayCard::Kind::Advert), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Card(OverlayCard::Kind::Advert) == nullptr; }));
    EXPECT_NEAR(Now() - opened, c.closesAt, 1 / 60.0 + 1e-9);
    Frame();
    // Unity reports an early close as SKIPPED, and that includes an interstitial closed before its
    // end.
    EXPECT_EQ(l.heard.back(), "complete " + placement + (c.rewards ? " COMPLETED" : " SKIPPED"));
    // The listener was declared after sims and is destroyed before it, so the SDK drops its
    // pointer first.
    e.Sdk().unity->Forget(&l);
  }
}

TEST_F(AdsTest, UnityRewardedCompletedOrSkippedOnTheMainThread) {
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch);
    SimServices sims(e, {.headless = true}, WithNetworks(1));
    UnityListener l;
    UnityReady(l, "Rewarded_Android");
    e.Sdk().unity->Show("Rewarded_Android", &l);
    Frame();
    const OverlayCard* card = Card(OverlayCard::Kind::Advert);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->network, "Unity");
    EXPECT_EQ(card->format, "rewarded");
    Step(watch ? 5.1 : 1);
    EXPECT_TRUE(e.Overlays().Press("AdClose"));
    Frame();
    // The whole list is compared, so a doubled, missing or reordered call fails as surely as a
    // wrong one.
    EXPECT_EQ(l.heard,
              (std::vector<std::string>{
                  "init", "loaded Rewarded_Android", "start Rewarded_Android",
                  std::string("complete Rewarded_Android ") + (watch ? "COMPLETED" : "SKIPPED")}));
    EXPECT_FALSE(l.offMain);
    // The show used the placement up.
    e.Sdk().unity->Show("Rewarded_Android", &l);
    Frame();
    // Another Load would be needed before the placement could show again.
    EXPECT_EQ(l.heard.back(), "show failed Rewarded_Android NOT_READY");
  }
}

TEST_F(AdsTest, UnityFailuresAndForget) {
  Sandbox sb = WithNetworks(0);
  sb.unity.initOk = false;
  SimServices sims(e, {.headless = true}, sb);
  UnityListener l, gone;
  UnityAdsSdk& u = *e.Sdk().unity;
  u.Initialize("game", true, &l);
  // Asked before initialisation has answered, so the show is refused, and that refusal is heard
  // ahead of the init failure.
  u.Show("Interstitial_Android", &l);
  u.Load("Interstitial_Android", &gone);
  // The listener has several base classes, and a pointer to one base can hold a different address
  // from a pointer to the whole object. Forget has to match the listener through the interface
  // pointer it was registered with.
  u.Forget(static_cast<IUnityAdsLoadListener*>(&gone));  // named by one of its interfaces
  // One second is well past the 0.5 s latency, so a call to the forgotten listener would have
  // arrived by now.
  Step(1);
  EXPECT_EQ(l.heard, (std::vector<std::string>{"show failed Interstitial_Android NOT_INITIALIZED",
                                               "init failed INTERNAL_ERROR"}));
  EXPECT_TRUE(gone.heard.empty());
}

TEST_F(AdsTest, OneBannerPerNetwork) {
  SimServices sims(e, {.headless = true}, WithNetworks(1));
  AdMobSdk& admob = *e.Sdk().admob;
  auto first =
      admob.CreateBannerView("unit-b", AdSize::AnchoredAdaptiveFullWidth(), AdPosition::Bottom);
  auto second =
      admob.CreateBannerView("unit-b", AdSize::AnchoredAdaptiveFullWidth(), AdPosition::Bottom);
  int loaded = 0;
  first->OnBannerAdLoaded.Add([&] { ++loaded; });
  second->OnBannerAdLoaded.Add([&] { ++loaded; });
  first->LoadAd({});
  second->LoadAd({});
  UnityListener l;
  e.Sdk().unity->Initialize("game", true, &l);
  // 36 frames, past the 0.5 s latency, so both AdMob banners have loaded and Unity is initialised
  // before its banner is asked for.
  Step(0.6);
  bool unityLoaded = false;
  e.Sdk().unity->LoadBanner(
      "Banner_Android", [&] { unityLoaded = true; }, nullptr);
  ASSERT_TRUE(StepUntil([&] { return unityLoaded; }));
  e.Sdk().unity->ShowBanner("Banner_Android");
  Frame();
  // Both AdMob views hear that they loaded, although one AdMob card is all that shows below.
  EXPECT_EQ(loaded, 2);
  std::vector<std::string> banners;
  for (const OverlayCard& c : e.Overlays().Cards())
    if (c.kind == OverlayCard::Kind::Banner) banners.push_back(c.network + " " + c.format);
  // Three banners were made, but each network has one card. The order is that of the overlay's own
  // list, Unity before AdMob.
  EXPECT_EQ(banners, (std::vector<std::string>{"Unity banner", "AdMob banner"}));
  second->Destroy();
  // Card returns the first match, so with the AdMob view destroyed the Unity banner must still be
  // there.
  EXPECT_EQ(Card(OverlayCard::Kind::Banner)->network, "Unity");
  e.Sdk().unity->Forget(&l);
}

TEST_F(AdsTest, AdMobAppStateFollowsTheBackgroundFlag) {
  TW_SKIP_IN_WEB_BUILD("checks for the SDK's own thread; the web build has one thread");
  SimServices sims(e, {.headless = true}, WithNetworks(1));
  std::vector<AppState> states;
  bool offMain = false;
  std::thread::id main = std::this_thread::get_id();
  e.Sdk().admob->AppStateChanged.Add([&](AppState s) {
    states.push_back(s);
    // Overwritten at each call, so it tells the thread of the last event.
    offMain = std::this_thread::get_id() != main;
  });
  e.SetBackground(true);
  Frame();
  e.SetBackground(false);
  Frame();
  Frame();
  // One event per switch, and the extra frame adds none.
  EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
  EXPECT_TRUE(offMain);

  // No frame runs in the background: a round trip between two frames is
  // still heard, in order, and an odd number of switches ends where the app is.
  states.clear();
  e.SetBackground(true);
  e.SetBackground(false);
  Frame();
  EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
  states.clear();
  e.SetBackground(true);
  e.SetBackground(false);
  e.SetBackground(true);
  Frame();
  // Three switches without a frame between them are heard as one: background, foreground,
  // background ends in the background, and that end state is reported alone.
  EXPECT_EQ(states, (std::vector<AppState>{AppState::Background}));
}

}  // namespace
}  // namespace tw::test
