/*
 * Runs AdmobManager against fake advert networks whose calls are written to a journal in order. A
 * test sets the provider lists, boots the service, asks for an advert and then raises the
 * network's events by hand. Those events take effect in the next frame on the main thread, so a
 * frame must run between raising one and checking its result. The checks follow three things:
 * which network gets the request next, whether the game is frozen, and whether the caller's
 * callback runs once, late or not at all.
 */
#include <gtest/gtest.h>

#include <thread>

#include "game/services/AdmobManager.h"
#include "game/services/services_fixture.h"
#include "web_support.h"

namespace tw::testing {
namespace {

// Both networks initialised, nothing of AdMob's loaded yet. The journal starts empty.
void BootUnfilled(Services& s) {
  // SetInfos comes before initDone, and the frame after it handles the completion and sends the
  // preloads. Clearing the journal last removes those preloads, so tests see just what they cause;
  // the loads themselves remain unanswered.
  s.ads->SetInfos();
  s.admob.initDone();
  s.Frame();
  s.unity.initialized = true;
  s.journal.clear();
}

TEST(AdmobManager, InitialisationSubscribesAndPreloadsTheThreeFullScreenFormats) {
  Services s;
  s.AdvertsOn();
  s.ads->SetInfos();
  // Drops whatever SetInfos itself wrote, so the empty journal below is about initDone alone.
  s.journal.clear();
  s.admob.initDone();
  EXPECT_TRUE(s.journal.empty());  // the completion is handled on the main thread
  s.Frame();
  // The order counts here, as the journal is compared entry by entry.
  EXPECT_EQ(s.journal, (Journal{"admob.load.appopen", "admob.load.inter", "admob.load.rv"}));
  EXPECT_FALSE(s.admob.AppStateChanged.Empty());
  EXPECT_EQ(s.admob.orientation, ScreenOrientation::Portrait);
  EXPECT_EQ(s.admob.inter.loads[0].adUnitId, "inter-id");
  EXPECT_EQ(s.admob.rewarded.loads[0].adUnitId, "rv-id");
  EXPECT_EQ(s.admob.appOpen.loads[0].adUnitId, "appopen-id");
  // Only the interstitial's request carries the keyword.
  EXPECT_EQ(s.admob.inter.loads[0].request.Keywords,
            std::vector<std::string>{"unity-admob-sample"});
  EXPECT_TRUE(s.admob.rewarded.loads[0].request.Keywords.empty());
  EXPECT_TRUE(s.admob.appOpen.loads[0].request.Keywords.empty());
}

TEST(AdmobManager, AnInterstitialNotReadyPassesTheRequestOnAlongItsRest) {
  struct Row {
    const char* rest;
    const char* next;  // journal entry of the next network, "" when the request ends
  };
  // The name after AdMob decides. Unity is asked next and None ends the request, but an unknown
  // name ends it too: with "Other,Unity" the Unity behind it is not reached.
  for (Row r : {Row{"Unity,None", "unity.show.u-inter"}, Row{"None", ""}, Row{"Other,Unity", ""},
                Row{"", ""}}) {
    SCOPED_TRACE(r.rest);
    Services s;
    s.AdvertsOn(std::string("AdMob,") + r.rest);
    BootUnfilled(s);
    s.ads->ShowInterAd([&s] {
      // Also written to the journal, so the order of callback and reload can be compared when the
      // request ends.
      ++s.interCalls;
      s.journal.push_back("callback");
    });
    const std::string next = *r.next ? r.next : "callback";
    // The next step first, then the reload, then the warning.
    EXPECT_EQ(s.journal, (Journal{next, "admob.load.inter"}));
    EXPECT_LT(s.LineAt("[info] Loading the interstitial ad."),
              s.LineAt("[warning] Interstitial ad is not ready yet."));
    // The game stays frozen while the next network has the request and is released once the
    // request has ended.
    EXPECT_EQ(s.Frozen(), *r.next != 0);
  }
}

TEST(AdmobManager, AShownInterstitialEndsTheRequestWhenItClosesOrFailsToOpen) {
  // Closing and failing to open must end alike: callback once, game released, next interstitial
  // loaded. Only the log line differs.
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    Services s;
    s.AdvertsOn();
    s.BootWithAdverts();
    s.ads->ShowInterAd(s.InterCallback());
    EXPECT_TRUE(s.Logged("[info] Showing interstitial ad."));
    EXPECT_EQ(s.interAd->shows, 1);
    s.interAd->OnAdPaid.Raise(AdValue{1200, "EUR"});
    s.interAd->OnAdFullScreenContentOpened.Raise();
    if (fails)
      s.interAd->OnAdFullScreenContentFailed.Raise(AdError{1, "Internal error."});
    else
      s.interAd->OnAdFullScreenContentClosed.Raise();
    EXPECT_EQ(s.interCalls, 0);  // handled on the main thread, next frame
    s.Frame();
    EXPECT_EQ(s.interCalls, 1);
    // Recorded inside the callback, so the game must be released before the caller is told and not
    // merely by the end of the frame.
    EXPECT_FALSE(s.frozenAtCallback);
    EXPECT_FALSE(s.Frozen());
    EXPECT_TRUE(s.Logged("[info] Interstitial ad paid 1200 EUR."));
    EXPECT_TRUE(s.Logged("[info] Interstitial ad full screen content opened."));
    EXPECT_TRUE(s.Logged(fails ? "[warning] Interstitial ad failed to open full screen content "
                                 "with error : code 1: Internal error."
                               : "[info] Interstitial ad full screen content closed."));
    EXPECT_TRUE(s.interAd->destroyed);  // the reload drops the used advert
    EXPECT_EQ(s.Count("admob.load.inter"), 1);
  }
}

TEST(AdmobManager, ARewardedAdvertPaysOnlyWhenTheRewardWasEarned) {
  for (bool earned : {false, true}) {
    SCOPED_TRACE(earned);
    Services s;
    s.AdvertsOn();
    s.BootWithAdverts();
    s.ads->ShowRewardAd(s.RewardCallback());
    ASSERT_EQ(s.rewardedAd->shows, 1);
    EXPECT_TRUE(s.Frozen());
    // Comes before the close, and the caller's reward callback is checked once both have been
    // handled.
    if (earned) s.rewardedAd->onReward(Reward{"coins", 10});
    s.rewardedAd->OnAdFullScreenContentClosed.Raise();
    s.Frame();
    EXPECT_EQ(s.rewardCalls, earned ? 1 : 0);
    EXPECT_FALSE(s.frozenAtCallback);
    EXPECT_FALSE(s.Frozen());
    EXPECT_EQ(
        s.Logged("[info] Rewarded interstitial ad rewarded the user. Type: coins, amount: 10."),
        earned);
    EXPECT_TRUE(s.Logged("[info] Rewarded interstitial ad full screen content closed."));
    // The next advert is loaded whether or not this one was earned.
    EXPECT_EQ(s.Count("admob.load.rv"), 1);
    // The next close, without a new reward, pays nothing.
    s.rewardedAd->OnAdFullScreenContentClosed.Raise();
    s.Frame();
    // The earned reward is used up by the first close, so the count stays at 1 or 0.
    EXPECT_EQ(s.rewardCalls, earned ? 1 : 0);
  }
}

TEST(AdmobManager, ARewardedAdvertNotReadyReloadsThenPassesOn) {
  Services s;
  s.AdvertsOn("None", "AdMob,Unity,None");
  BootUnfilled(s);
  s.ads->ShowRewardAd(s.RewardCallback());
  // Here the reload comes before the next network is asked, the reverse of the interstitial's
  // order.
  EXPECT_EQ(s.journal, (Journal{"admob.load.rv", "unity.show.u-reward"}));
}

TEST(AdmobManager, ARewardedAdvertThatFailsToOpenUnfreezesWithoutRewardOrReload) {
  Services s;
  s.AdvertsOn();
  s.BootWithAdverts();
  s.ads->ShowRewardAd(s.RewardCallback());
  s.rewardedAd->OnAdFullScreenContentFailed.Raise(AdError{2, "Timeout."});
  s.Frame();
  EXPECT_FALSE(s.Frozen());
  EXPECT_EQ(s.rewardCalls, 0);
  // A failed opening loads nothing, unlike a close, which loads the next rewarded advert.
  EXPECT_EQ(s.Count("admob.load.rv"), 0);
  EXPECT_TRUE(
      s.Logged("[warning] Rewarded interstitial ad failed to open full screen content "
               "with error : code 2: Timeout."));
}

TEST(AdmobManager, OnlyTheFirstBannerFailureOfTheRunPassesTheRequestOn) {
  Services s;
  s.AdvertsOn("None", "None", "AdMob,Unity,None");
  s.BootWithAdverts();
  s.ads->ShowBannerAd();
  ASSERT_EQ(s.admob.banners.size(), 1u);
  EXPECT_EQ(s.admob.banners[0]->adUnitId, "banner-id");
  EXPECT_EQ(s.admob.banners[0]->position, AdPosition::Bottom);
  EXPECT_EQ(s.admob.banners[0]->loads, 1);
  s.admob.banners[0]->OnBannerAdLoadFailed.Raise(AdError{3, "No fill."});
  s.Frame();
  EXPECT_TRUE(s.Logged("[warning] Banner view failed to load an ad with error : code 3: No fill."));
  EXPECT_EQ(s.Count("unity.banner.u-banner"), 1);
  // Despite its name the flag is set after a failed load. The second failure below finds it set
  // and does not ask Unity again.
  EXPECT_TRUE(AdmobManager::OnBannerAdsLoaded);

  s.ads->ShowBannerAd();
  EXPECT_TRUE(s.admob.banners[0]->destroyed);  // one banner view at a time
  // The second ShowBannerAd made a new view, so this failure comes from banners[1]; the Unity
  // count stays at 1.
  s.admob.banners[1]->OnBannerAdLoadFailed.Raise(AdError{3, "No fill."});
  s.Frame();
  EXPECT_EQ(s.Count("unity.banner.u-banner"), 1);
}

TEST(AdmobManager, TheFirstAppOpenAdvertShowsOnceLoadedOnlyWhenAdMobIsItsProvider) {
  // Both values contain AdMob, but just the first is exactly that name. A list that merely
  // includes it loads the advert and does not show it.
  for (const char* provider : {"AdMob", "Unity,AdMob,None"}) {
    SCOPED_TRACE(provider);
    Services s;
    s.AdvertsOn();
    s.rd->Provider_AppOpen = provider;
    s.ads->SetInfos();
    s.admob.initDone();
    s.Frame();
    // Answers the load that the boot sent out and returns the advert, so the test can watch it.
    auto appOpen = s.admob.FillAppOpen();
    s.Frame();
    EXPECT_TRUE(s.Logged("[info] App open ad loaded"));
    const bool shown = std::string(provider) == "AdMob";
    EXPECT_EQ(appOpen->shows, shown ? 1 : 0);
    // Held, not dropped: a later foreground with AdMob as provider could show it.
    EXPECT_FALSE(appOpen->destroyed);
    // The game holds still under it, and goes on once it is closed.
    EXPECT_EQ(s.Frozen(), shown);
    appOpen->OnAdFullScreenContentClosed.Raise();
    s.Frame();
    EXPECT_FALSE(s.Frozen());
  }
}

TEST(AdmobManager, AFirstAppOpenAdvertThatLoadsDuringARunWaitsForTheNextForeground) {
  Services s;
  s.AdvertsOn();
  s.ads->SetInfos();
  s.admob.initDone();
  s.Frame();
  // The gameplay scene becomes active between the request and its answer, so the advert arrives in
  // the middle of a run and has to be held back.
  s.e.Scenes().LoadScene("3.GamePlay");
  s.Frame();
  auto appOpen = s.admob.FillAppOpen();
  s.Frame();
  EXPECT_EQ(appOpen->shows, 0);
  EXPECT_FALSE(s.Frozen());
  s.admob.AppStateChanged.Raise(AppState::Foreground);
  s.Frame();
  EXPECT_EQ(appOpen->shows, 1);
}

TEST(AdmobManager, AnAppOpenAdvertWaitsForNoOtherAdvertAndUnfreezesOnlyWhatItFroze) {
  Services s;
  s.AdvertsOn();
  s.BootWithAdverts();
  // Over a rewarded advert that is playing, the foreground shows nothing.
  s.ads->ShowRewardAd(s.RewardCallback());
  // This freeze belongs to the rewarded advert, so the foreground event must neither show an
  // advert over it nor end it.
  ASSERT_TRUE(s.Frozen());
  s.admob.AppStateChanged.Raise(AppState::Foreground);
  s.Frame();
  EXPECT_EQ(s.appOpenAd->shows, 0);
  s.rewardedAd->OnAdFullScreenContentClosed.Raise();
  s.Frame();
  ASSERT_FALSE(s.Frozen());
  // One that fails to open lets the game go on.
  s.admob.AppStateChanged.Raise(AppState::Foreground);
  s.Frame();
  ASSERT_EQ(s.appOpenAd->shows, 1);
  EXPECT_TRUE(s.Frozen());
  // Failing to open has to undo the freeze made for the app open advert, or the game would stand
  // still with nothing on screen.
  s.appOpenAd->OnAdFullScreenContentFailed.Raise(AdError{0, "no"});
  s.Frame();
  EXPECT_FALSE(s.Frozen());
}

TEST(AdmobManager, ClosingTheAppOpenAdvertLoadsTheNext) {
  Services s;
  s.AdvertsOn();
  s.BootWithAdverts();
  s.appOpenAd->OnAdFullScreenContentClosed.Raise();
  s.Frame();
  EXPECT_EQ(s.journal, Journal{"admob.load.appopen"});
}

TEST(AdmobManager, ComingBackToTheForegroundShowsTheHeldAdvertButNothingWhileOffline) {
  Services s;
  s.AdvertsOn();
  s.BootWithAdverts();
  s.appOpenAd->canShow = true;  // as if a new one had been held
  // The advert is ready, so being offline is the one reason left for showing nothing.
  s.e.App().SetReachability(Reachability::NotReachable);
  s.admob.AppStateChanged.Raise(AppState::Foreground);
  s.Frame();
  EXPECT_TRUE(s.journal.empty());
  // A local network counts as online. The background event that follows must still show nothing,
  // as the return to the foreground is what triggers the advert.
  s.e.App().SetReachability(Reachability::LocalNetwork);
  s.admob.AppStateChanged.Raise(AppState::Background);
  s.Frame();
  EXPECT_TRUE(s.journal.empty());
  s.admob.AppStateChanged.Raise(AppState::Foreground);
  s.Frame();
  EXPECT_EQ(s.journal, Journal{"admob.show.appopen"});
}

TEST(AdmobManager, AFailedAppOpenLoadLetsTheNextForegroundTryAgain) {
  Services s;
  s.AdvertsOn();
  BootUnfilled(s);
  // Answers the outstanding load with an error, which leaves no advert held and no load running.
  s.admob.appOpen.Fail(AdError{3, "No fill."});
  s.Frame();
  EXPECT_TRUE(s.Logged("[warning] app open ad failed to load: code 3: No fill."));
  EXPECT_TRUE(s.journal.empty());  // no retry of its own
  // With nothing to show, the foreground starts a load. The second event finds that load still
  // running, so the journal keeps its single entry.
  s.admob.AppStateChanged.Raise(AppState::Foreground);
  s.Frame();
  EXPECT_EQ(s.journal, Journal{"admob.load.appopen"});
  // While that load runs, another foreground does not start a second one.
  s.admob.AppStateChanged.Raise(AppState::Foreground);
  s.Frame();
  EXPECT_EQ(s.journal, Journal{"admob.load.appopen"});
}

TEST(AdmobManager, EventsFromTheSdksThreadAreHandledOnTheMainThread) {
  TW_SKIP_IN_WEB_BUILD("starts a thread");
  Services s;
  s.AdvertsOn();
  s.BootWithAdverts();
  // A default id belongs to no thread, so it shows whether the callback has run at all.
  std::thread::id ranOn;
  s.ads->ShowInterAd([&] { ranOn = std::this_thread::get_id(); });
  std::thread sdk([&] {
    s.interAd->OnAdImpressionRecorded.Raise();
    s.interAd->OnAdFullScreenContentClosed.Raise();
  });
  // Waiting here means both events have been raised before the checks, and `ranOn` is not read
  // while the other thread may still be at work.
  sdk.join();
  EXPECT_EQ(ranOn, std::thread::id());
  EXPECT_FALSE(s.Logged("[info] Interstitial ad recorded an impression."));
  // The queued events are handled in this frame, on the thread that runs it.
  s.Frame();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(s.Logged("[info] Interstitial ad recorded an impression."));
  EXPECT_FALSE(s.Frozen());
}

TEST(AdmobManager, AnEventThatArrivesAfterTheProviderHasGoneIsDropped) {
  Services s;
  s.AdvertsOn();
  s.BootWithAdverts();
  s.ads->ShowInterAd(s.InterCallback());
  // Destroyed while the interstitial is still open. The test keeps the advert and can raise its
  // close afterwards, when the caller must no longer be called.
  s.e.Destroy(*s.root);
  s.Frame();
  s.interAd->OnAdFullScreenContentClosed.Raise();
  s.Frame();
  EXPECT_EQ(s.interCalls, 0);
}

}  // namespace
}  // namespace tw::testing
