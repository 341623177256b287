/*
 * Checks the Unity side of the advert chain by playing the SDK: a test sets the record, starts the
 * networks, asks AdsManager for an advert and then calls the listener or banner callback that the
 * fake captured. Results are read from the shared journal, the log, the callback counters and the
 * frozen state. The record must be filled before SetInfos or BootWithAdverts, which start the
 * networks from it. Journal comparisons are often exact, so they prove the order of shows and
 * reloads and that nothing else was called.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/run/PrefKeys.h"
#include "game/services/UnityAds.h"
#include "game/services/services_fixture.h"

namespace tw::testing {
namespace {

TEST(UnityAds, InitialisationLoadsBothPlacementsOrLogsTheFailure) {
  Services s;
  s.AdvertsOn();
  s.ads->SetInfos();
  ASSERT_TRUE(s.unity.initListener);
  // Drops what SetInfos journalled, so the exact comparison below covers only what the completion
  // itself triggers.
  s.journal.clear();
  s.unity.initListener->OnInitializationComplete();
  EXPECT_EQ(s.journal, (Journal{"unity.load.u-inter", "unity.load.u-reward"}));
  EXPECT_TRUE(s.Logged("[info] Unity Ads initialization complete."));

  s.unity.loadListener->OnUnityAdsAdLoaded("u-inter");
  s.unity.loadListener->OnUnityAdsFailedToLoad("u-reward", UnityAdsLoadError::NO_FILL, "empty");
  EXPECT_TRUE(s.Logged("[info] Unity u-inter Is Loaded!"));
  EXPECT_TRUE(s.Logged("[info] Failed to LOAD Ad Unit u-reward: NO_FILL - empty"));

  s.unity.initListener->OnInitializationFailed(UnityAdsInitializationError::INTERNAL_ERROR, "boom");
  EXPECT_TRUE(s.Logged("[info] Unity Ads Initialization Failed: INTERNAL_ERROR - boom"));
}

// `initialized` stays false in the fake, so the Unity show fails inside ShowRewardAd and the whole
// hand-over to AdMob happens within that one call.
TEST(UnityAds, ARewardedRequestAfterAFailedInitialisationPassesOnWithTheGameStillFrozen) {
  Services s;
  s.AdvertsOn("None", "Unity,AdMob,None");
  s.ads->SetInfos();
  s.admob.initDone();
  s.Frame();
  s.admob.FillAppOpen();
  auto rv = s.admob.FillRewarded();
  s.Frame();
  s.unity.initListener->OnInitializationFailed(UnityAdsInitializationError::UNKNOWN, "no");
  s.journal.clear();
  s.ads->ShowRewardAd(s.RewardCallback());
  // The show fails at once; AdMob's advert then plays over the still frozen, silent game.
  EXPECT_EQ(s.journal, (Journal{"unity.show.u-reward", "admob.show.rv", "unity.load.u-reward"}));
  EXPECT_TRUE(s.Frozen());
  // The fallback of -1 separates a missing key from a stored 0, so this passes only if the music
  // setting was really written as off.
  EXPECT_EQ(s.e.PlayerPrefs().GetInt(keys::MusicPref, -1), 0);
  EXPECT_EQ(s.rewardCalls, 0);
  rv->onReward(Reward{"coins", 1});
  // The reward and the close are separate events; after both and one more frame the callback has
  // run exactly once, with the game already running again.
  rv->OnAdFullScreenContentClosed.Raise();
  s.Frame();
  EXPECT_EQ(s.rewardCalls, 1);
  EXPECT_FALSE(s.frozenAtCallback);
  EXPECT_FALSE(s.Frozen());
}

// One placement id for both formats: each show still ends as the format it
// was requested for, and a reward callback left by an earlier request is not
// paid for an interstitial.
TEST(UnityAds, EqualPlacementIdsStillEndEachShowAsTheFormatItWasRequestedFor) {
  struct Row {
    bool rewarded;
    UnityAdsShowCompletionState state;
    const char* logged;
    int inters, rewards;
  };
  // The four rows differ in what is paid, not in whether the request ends: a skipped rewarded
  // advert still logs its completion but leaves both counters at 0.
  for (Row r : {Row{false, UnityAdsShowCompletionState::COMPLETED, "INTER AD COMPLETED!", 1, 0},
                Row{false, UnityAdsShowCompletionState::SKIPPED, "INTER AD COMPLETED!", 1, 0},
                Row{true, UnityAdsShowCompletionState::COMPLETED, "REWARD AD COMPLETED!", 0, 1},
                Row{true, UnityAdsShowCompletionState::SKIPPED, "REWARD AD COMPLETED!", 0, 0}}) {
    SCOPED_TRACE(std::string(r.logged) + Name(r.state));
    Services s;
    s.AdvertsOn("Unity,None", "Unity,None");
    // Set before the boot, because the placements are loaded with these ids during it.
    s.rd->Unity_Inter_ID = s.rd->Unity_Reward_ID = "same";
    s.BootWithAdverts();
    // An earlier rewarded request that ended without a reward leaves its callback behind.
    s.ads->ShowRewardAd(s.RewardCallback());
    // With equal ids the first argument says nothing about the format, so the right ending has to
    // come from which show was requested.
    s.unity.showListener->OnUnityAdsShowComplete("same", UnityAdsShowCompletionState::SKIPPED);
    ASSERT_EQ(s.rewardCalls, 0);
    // Exactly one line may be added from here on, so neither the request nor the ending may also
    // log the other format's message.
    const size_t before = s.e.Logger().Lines().size();
    if (r.rewarded)
      s.ads->ShowRewardAd(s.RewardCallback());
    else
      s.ads->ShowInterAd(s.InterCallback());
    s.unity.showListener->OnUnityAdsShowComplete("same", r.state);
    const std::vector<std::string>& lines = s.e.Logger().Lines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back(), std::string("[warning] ") + r.logged);
    EXPECT_EQ(s.interCalls, r.inters);
    // In the interstitial rows this is 0 even though a rewarded request left its callback behind,
    // which proves that callback was not paid.
    EXPECT_EQ(s.rewardCalls, r.rewards);
    EXPECT_FALSE(s.Frozen());
  }
}

TEST(UnityAds, EqualPlacementIdsPassAFailedShowOnAsTheFormatItWasRequestedFor) {
  Services s;
  // AdMob stands only in the interstitial list. A failure mistaken for a rewarded one would find
  // no further provider, and "admob.show.inter" would be missing from the journal.
  s.AdvertsOn("Unity,AdMob,None", "Unity,None");
  s.rd->Unity_Inter_ID = s.rd->Unity_Reward_ID = "same";
  s.BootWithAdverts();
  s.ads->ShowInterAd(s.InterCallback());
  s.journal.clear();
  s.unity.showListener->OnUnityAdsShowFailure("same", UnityAdsShowError::NOT_READY, "x");
  EXPECT_EQ(s.journal, (Journal{"admob.show.inter", "unity.load.same"}));
  EXPECT_TRUE(s.Frozen());
}

// UNKNOWN is treated like SKIPPED: the game unfreezes and the placement is loaded again, but
// nothing is paid.
TEST(UnityAds, ARewardedAdvertPaysOnlyWhenCompletedAndReloadsEitherWay) {
  struct Row {
    UnityAdsShowCompletionState state;
    int rewards;
  };
  for (Row r : {Row{UnityAdsShowCompletionState::COMPLETED, 1},
                Row{UnityAdsShowCompletionState::SKIPPED, 0},
                Row{UnityAdsShowCompletionState::UNKNOWN, 0}}) {
    SCOPED_TRACE(Name(r.state));
    Services s;
    s.AdvertsOn("None", "Unity,None");
    s.BootWithAdverts();
    s.ads->ShowRewardAd(s.RewardCallback());
    EXPECT_TRUE(s.Frozen());
    s.unity.showListener->OnUnityAdsShowStart("u-reward");
    EXPECT_TRUE(s.Logged("[warning] u-reward Is SHOWING"));
    s.unity.showListener->OnUnityAdsShowComplete("u-reward", r.state);
    EXPECT_TRUE(s.Logged("[warning] REWARD AD COMPLETED!"));
    EXPECT_EQ(s.rewardCalls, r.rewards);
    // The flag is set only inside the callback and starts false, so it tells something only in the
    // row that pays.
    EXPECT_FALSE(s.frozenAtCallback);
    EXPECT_FALSE(s.Frozen());
    EXPECT_EQ(s.journal.back(), "unity.load.u-reward");
  }
}

// Unlike a rewarded advert, a skipped interstitial runs its callback just as a completed one does.
TEST(UnityAds, AnInterstitialEndsTheRequestWhateverItsCompletionState) {
  for (auto state :
       {UnityAdsShowCompletionState::SKIPPED, UnityAdsShowCompletionState::COMPLETED}) {
    SCOPED_TRACE(Name(state));
    Services s;
    s.AdvertsOn("Unity,None");
    s.BootWithAdverts();
    s.ads->ShowInterAd(s.InterCallback());
    s.unity.showListener->OnUnityAdsShowComplete("u-inter", state);
    EXPECT_TRUE(s.Logged("[warning] INTER AD COMPLETED!"));
    EXPECT_EQ(s.interCalls, 1);
    EXPECT_FALSE(s.frozenAtCallback);
    EXPECT_EQ(s.journal.back(), "unity.load.u-inter");
  }
}

TEST(UnityAds, AnInterstitialShowFailureWithNothingLeftUnfreezesThenRunsTheCallback) {
  Services s;
  s.AdvertsOn("Unity,None");
  s.BootWithAdverts();
  s.ads->ShowInterAd(s.InterCallback());
  s.journal.clear();
  s.unity.showListener->OnUnityAdsShowFailure("u-inter", UnityAdsShowError::NOT_READY, "x");
  EXPECT_EQ(s.interCalls, 1);
  // The callback samples the time scale and IsAdsRunning while it runs, so false here means the
  // game was unfrozen first.
  EXPECT_FALSE(s.frozenAtCallback);
  // AdMob holds a loaded interstitial after the boot, yet it is not shown, because the provider
  // list does not name it.
  EXPECT_EQ(s.journal, Journal{"unity.load.u-inter"});
}

TEST(UnityAds, AShowFailurePassesTheRequestToAdMobWithTheRest) {
  Services s;
  s.AdvertsOn("Unity,AdMob,None");
  s.BootWithAdverts();
  s.ads->ShowInterAd(s.InterCallback());
  s.journal.clear();
  s.unity.showListener->OnUnityAdsShowFailure("u-inter", UnityAdsShowError::NOT_READY, "x");
  EXPECT_EQ(s.journal, (Journal{"admob.show.inter", "unity.load.u-inter"}));
  // The list shrinks as the request moves on: from "Unity,AdMob,None", once Unity has failed and
  // AdMob has taken its turn, "None" is all that is left.
  EXPECT_EQ(s.am->AdProviderForTest(), "None");
}

TEST(UnityAds, OnlyTheFirstBannerErrorOfTheRunPassesOn) {
  Services s;
  s.AdvertsOn("None", "None", "Unity,AdMob,None");
  s.BootWithAdverts();
  s.ads->ShowBannerAd();
  EXPECT_TRUE(s.Logged("[warning] UNITY BANNER ASKING"));
  // The fake starts at TOP_CENTER, so this value can only come from a call to SetBannerPosition.
  EXPECT_EQ(s.unity.bannerPosition, BannerPosition::BOTTOM_CENTER);
  s.unity.bannerError("no fill");
  EXPECT_EQ(s.Count("admob.banner"), 1);
  s.ads->ShowBannerAd();
  s.unity.bannerError("no fill");
  // Still 1 after a second request and a second error: the later error creates no further AdMob
  // banner.
  EXPECT_EQ(s.Count("admob.banner"), 1);
  // A load reported after the errors is still honoured, and the banner is shown.
  s.unity.bannerLoaded();
  EXPECT_EQ(s.journal.back(), "unity.showbanner.u-banner");
}

TEST(UnityAds, ItForgetsItselfAsListenerWhenDestroyed) {
  Services s;
  // The addresses are taken while the component is alive, since `s.ua` must not be followed once
  // the root is destroyed; afterwards they are only compared. As const void* they match only if
  // the very same address was handed to Forget.
  const void* self = s.ua;
  const void* interShows = &s.ua->ShowListenerForTest(UnityAds::Format::Interstitial);
  const void* rewardShows = &s.ua->ShowListenerForTest(UnityAds::Format::Rewarded);
  s.e.Destroy(*s.root);
  s.Frame();
  auto has = [&](const void* p) {
    return std::find(s.unity.forgotten.begin(), s.unity.forgotten.end(), p) !=
           s.unity.forgotten.end();
  };
  EXPECT_TRUE(has(self));
  EXPECT_TRUE(has(interShows));
  EXPECT_TRUE(has(rewardShows));
}

}  // namespace
}  // namespace tw::testing
