/*
 * Checks how AdsManager turns a comma-separated provider list into one advert request, and how
 * SetInfos carries the boot on and starts AdMob and Unity. The cases fill the remote record first,
 * then boot or call SetInfos, then make their requests through s.ads, and an added case should
 * keep that order. What happened is read from s.journal, where the fake SDKs note the calls they
 * get, and from the callback counters, the frozen state and the active scene. Advert cases build a
 * fresh Services for each row, so no stored callback or provider list carries over.
 */
#include <gtest/gtest.h>

#include "game/run/PrefKeys.h"
#include "game/services/AdsManager.h"
#include "game/services/services_fixture.h"

namespace tw::testing {
namespace {

// The rest is what a network is left with for a later try, so the head must not turn up in it
// again: "AdMob,Unity,AdMob" gives head "AdMob" and rest "Unity,", with both copies gone. Entries
// are compared as written, spaces included.
TEST(SplitProviders, HeadIsTheFirstEntryAndEveryCopyOfItLeavesTheRest) {
  struct Row {
    const char* list;
    const char* head;
    const char* rest;
  };
  const Row rows[] = {
      {"AdMob,Unity,None", "AdMob", "Unity,None"},
      {"Unity,None", "Unity", "None"},
      {"None", "None", ""},
      {"AdMob,Unity,AdMob", "AdMob", "Unity,"},  // the trailing comma stays
      {"Unity,AdMob,None", "Unity", "AdMob,None"},
      {"Other,Unity,None", "Other", "Unity,None"},
      {"AdMob", "AdMob", ""},
      {" AdMob,Unity", " AdMob", "Unity"},  // not trimmed
      {"", "", ""},
      {",AdMob,None", "", ""},  // an empty head ends the request wherever it is decided
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.list);
    ProviderSplit s = SplitProviders(r.list);
    EXPECT_EQ(s.head, r.head);
    EXPECT_EQ(s.rest, r.rest);
  }
}

enum class Format { Banner, Inter, Reward };

// Lets one table drive the three formats. The banner takes no callback, so only the other two can
// move interCalls and rewardCalls.
void Request(Services& s, Format f) {
  switch (f) {
    case Format::Banner:
      s.ads->ShowBannerAd();
      break;
    case Format::Inter:
      s.ads->ShowInterAd(s.InterCallback());
      break;
    case Format::Reward:
      s.ads->ShowRewardAd(s.RewardCallback());
      break;
  }
}

// An unknown head such as "Other" goes to AdMob, while "None" and an empty head end the request
// without asking a network. Entries after "None" are not tried either, as "None,AdMob" shows.
TEST(AdsManager, DecisionStepPicksTheNetworkByTheHeadAndHandsItTheRest) {
  struct Row {
    Format format;
    const char* list;
    const char* network;  // "AdMob", "Unity" or "None"
    const char* asked;    // the journal entry of the network's call; "" for none
    const char* rest;
  };
  const Row rows[] = {
      {Format::Inter, "AdMob,Unity,None", "AdMob", "admob.show.inter", "Unity,None"},
      {Format::Inter, "Unity,AdMob,None", "Unity", "unity.show.u-inter", "AdMob,None"},
      {Format::Inter, "Other,Unity,None", "AdMob", "admob.show.inter", "Unity,None"},
      {Format::Inter, "None,AdMob", "None", "", ""},
      {Format::Inter, "", "None", "", ""},
      {Format::Inter, ",AdMob,None", "None", "", ""},
      {Format::Reward, "AdMob,Unity,None", "AdMob", "admob.show.rv", "Unity,None"},
      {Format::Reward, "Unity,AdMob,None", "Unity", "unity.show.u-reward", "AdMob,None"},
      {Format::Reward, "Other,Unity,None", "AdMob", "admob.show.rv", "Unity,None"},
      {Format::Reward, "None,AdMob", "None", "", ""},
      {Format::Banner, "AdMob,Unity,None", "AdMob", "admob.banner", "Unity,None"},
      {Format::Banner, "Unity,AdMob,None", "Unity", "unity.banner.u-banner", "AdMob,None"},
      {Format::Banner, "Other,Unity,None", "AdMob", "admob.banner", "Unity,None"},
      {Format::Banner, "None,AdMob", "None", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.list) + " format " + std::to_string(static_cast<int>(r.format)));
    Services s;
    // The same list goes to all three formats, so the row's format alone decides which call is
    // seen.
    s.AdvertsOn(r.list, r.list, r.list);
    s.BootWithAdverts();
    Request(s, r.format);
    const std::string network = r.network;
    if (network == "None") {
      EXPECT_TRUE(s.journal.empty());
      EXPECT_FALSE(s.Frozen());
      // With no network to ask, the interstitial callback has already run when ShowInterAd
      // returns, and the game is unfrozen by then. A reward request pays nothing, so its callback
      // must stay silent.
      EXPECT_EQ(s.interCalls, r.format == Format::Inter ? 1 : 0);
      EXPECT_FALSE(s.frozenAtCallback);
      EXPECT_EQ(s.rewardCalls, 0);
      continue;
    }
    ASSERT_EQ(s.journal.size(), 1u);
    EXPECT_EQ(s.journal[0], r.asked);
    // The rest is stored in the manager of the network that was asked, not in AdsManager:
    // "Unity,AdMob,None" leaves "AdMob,None" with s.ua.
    EXPECT_EQ(network == "AdMob" ? s.am->AdProviderForTest() : s.ua->AdProviderForTest(), r.rest);
    // A full-screen advert on screen keeps the game frozen; a banner never freezes it.
    EXPECT_EQ(s.Frozen(), r.format != Format::Banner);
    // Callbacks wait for the advert to end; one that ran here would let the game go on beneath it.
    EXPECT_EQ(s.interCalls + s.rewardCalls, 0);
  }
}

TEST(AdsManager, NoInternetOrAdvertsOffEndsEveryRequestAtOnce) {
  struct Row {
    bool online, adStatus;
  };
  for (Row r : {Row{false, true}, Row{true, false}, Row{false, false}}) {
    SCOPED_TRACE(std::string(r.online ? "online" : "offline") + (r.adStatus ? " on" : " off"));
    Services s;
    s.AdvertsOn();
    s.rd->AdStatus = r.adStatus;
    s.BootWithAdverts();
    // The connection is dropped only after the boot, so the request itself has to notice it.
    if (!r.online) s.e.App().SetReachability(Reachability::NotReachable);
    s.ads->ShowInterAd(s.InterCallback());
    EXPECT_EQ(s.interCalls, 1);
    EXPECT_FALSE(s.frozenAtCallback);
    s.ads->ShowRewardAd(s.RewardCallback());
    EXPECT_EQ(s.rewardCalls, 0);
    EXPECT_FALSE(s.Frozen());
    s.ads->ShowBannerAd();
    // Banners do not look at the internet, only at the advert switch.
    EXPECT_EQ(s.journal, r.adStatus ? Journal{"admob.banner"} : Journal{});
  }
}

// The callback must see a running game, so AfterInterAd has to unfreeze before it calls back;
// frozenAtCallback catches the reverse order. The default of -1 in GetInt tells a missing music
// key from one that was set to 0.
TEST(AdsManager, AFullScreenRequestFreezesAndMutesUntilItEnds) {
  Services s;
  s.AdvertsOn();
  s.BootWithAdverts();
  s.e.PlayerPrefs().SetInt(keys::MusicPref, 1);
  s.ads->ShowInterAd(s.InterCallback());
  EXPECT_EQ(s.e.Time().TimeScale(), 0.0f);
  EXPECT_TRUE(AdsManager::IsAdsRunning);
  EXPECT_EQ(s.e.PlayerPrefs().GetInt(keys::MusicPref, -1), 0);
  s.ads->AfterInterAd();
  EXPECT_FALSE(s.Frozen());
  EXPECT_EQ(s.interCalls, 1);
  EXPECT_FALSE(s.frozenAtCallback);
}

TEST(AdsManager, UnfreezingRestoresTheMusicOnlyWhenThePlayerHasItOn) {
  struct Row {
    int tempMusic;  // -1: the key is absent
    int musicAfter;
  };
  for (Row r : {Row{-1, 1}, Row{1, 1}, Row{0, 0}}) {
    SCOPED_TRACE(r.tempMusic);
    Services s;
    // A head of "None" makes the freeze and the unfreeze both happen inside the one ShowInterAd
    // call.
    s.AdvertsOn("None,AdMob");
    s.BootWithAdverts();
    if (r.tempMusic >= 0) s.e.PlayerPrefs().SetInt(keys::Temp_Music, r.tempMusic);
    // MusicPref starts at the opposite of the expected result, so a value left alone fails. With
    // Temp_Music absent it goes from 0 to 1; with Temp_Music 0 it goes from 1 to 0, because the
    // mute is not undone.
    s.e.PlayerPrefs().SetInt(keys::MusicPref, r.musicAfter == 1 ? 0 : 1);
    s.ads->ShowInterAd(s.InterCallback());
    EXPECT_EQ(s.e.PlayerPrefs().GetInt(keys::MusicPref, -1), r.musicAfter);
    EXPECT_EQ(s.interCalls, 1);
  }
}

TEST(AdsManager, AlternationSwapsTheNetworksOnEveryFullScreenRequestWhateverItsFormat) {
  Services s;
  // Both lists say "None", so an advert that appears can only come from the alternation, which
  // passes its own rest to the network.
  s.AdvertsOn("None", "None");
  s.rd->AlterAdsBool = true;
  s.BootWithAdverts();

  s.ads->ShowInterAd(s.InterCallback());
  EXPECT_EQ(s.journal, Journal{"admob.show.inter"});
  EXPECT_EQ(s.am->AdProviderForTest(), "Unity,None");
  s.ads->AfterInterAd();

  s.journal.clear();
  s.ads->ShowRewardAd(s.RewardCallback());
  EXPECT_EQ(s.journal, Journal{"unity.show.u-reward"});
  EXPECT_EQ(s.ua->AdProviderForTest(), "AdMob,None");
  // Ends the rewarded advert the way the SDK would, through the listener Unity was given, before
  // the next request is made.
  s.unity.showListener->OnUnityAdsShowComplete("u-reward", UnityAdsShowCompletionState::COMPLETED);

  // Resets the fake's load records, then loads and fills a new interstitial, so that AdMob has one
  // ready when its turn comes round again.
  s.admob.inter.loads.clear();
  s.admob.inter.answered = 0;
  s.am->LoadInterstitialAd();
  s.admob.FillInter();
  s.Frame();
  s.journal.clear();
  s.ads->ShowInterAd(s.InterCallback());
  EXPECT_EQ(s.journal, Journal{"admob.show.inter"});
  EXPECT_EQ(s.am->AdProviderForTest(), "Unity,None");

  s.journal.clear();
  s.ads->ShowRewardAd(s.RewardCallback());
  EXPECT_EQ(s.journal, Journal{"unity.show.u-reward"});
  EXPECT_EQ(s.ua->AdProviderForTest(), "AdMob,None");
}

TEST(AdsManager, ANewRequestReplacesTheStoredCallbackOfItsFormat) {
  Services s;
  s.AdvertsOn();
  s.BootWithAdverts();
  int first = 0;
  s.ads->ShowInterAd([&] { ++first; });
  s.ads->ShowInterAd(s.InterCallback());
  s.ads->AfterInterAd();
  // The second call runs the callback again, giving 2: the stored callback is replaced by a new
  // request but not cleared by use.
  s.ads->AfterInterAd();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(s.interCalls, 2);
}

TEST(AdsManager, OfflineBootContinuesWithoutStartingEitherNetwork) {
  Services s;
  s.AdvertsOn();
  s.e.App().SetReachability(Reachability::NotReachable);
  s.ads->SetInfos();
  s.Frame();
  EXPECT_EQ(s.e.Scenes().ActiveName(), "1.Loading");
  EXPECT_EQ(s.Count("admob.init") + s.Count("unity.init"), 0);
  // The orchestration's object came along; the rest of the boot scene did not.
  EXPECT_TRUE(AdsManager::Instance);
  EXPECT_TRUE(RemoteData::rC);
  EXPECT_FALSE(UpdateController::Instance);
}

TEST(AdsManager, OnlineBootContinuesThenStartsAdMobThenUnityWithTheRecordsTestMode) {
  for (bool testMode : {true, false}) {
    SCOPED_TRACE(testMode);
    Services s;
    s.AdvertsOn();
    s.rd->TestMode = testMode;
    // Drops what building the fixture logged, so the journal holds just what SetInfos caused. Both
    // networks start inside that call, while the scene change shows only after a frame.
    s.journal.clear();
    s.ads->SetInfos();
    EXPECT_EQ(s.journal, (Journal{"admob.init", "unity.init"}));
    EXPECT_EQ(s.unity.testMode, testMode);
    EXPECT_EQ(s.unity.gameId, "game-id");
    s.Frame();
    EXPECT_EQ(s.e.Scenes().ActiveName(), "1.Loading");
  }
}

TEST(AdsManager, AskingForAnUpdateChecksInsteadOfContinuingAndStillStartsTheNetworks) {
  Services s;
  s.AdvertsOn();
  s.rd->AskForUpdate = true;
  s.rd->Live_Version = "9.9.9";
  s.ads->SetInfos();
  // Several frames pass so that a scene change queued by mistake would have time to show.
  s.Frame(3);
  EXPECT_EQ(s.e.Scenes().ActiveName(), "0.Boot");
  EXPECT_TRUE(s.popup->ActiveSelf());
  EXPECT_EQ(s.Count("admob.init"), 1);
  EXPECT_EQ(s.Count("unity.init"), 1);
}

TEST(AdsManager, TheAppOpenProviderIsTheHeadOfItsList) {
  struct Row {
    const char* list;
    const char* provider;
  };
  // An empty head falls back to "AdMob" here, unlike in the other formats, where it ends the
  // request.
  for (Row r : {Row{"Unity,AdMob,None", "Unity"}, Row{"AdMob", "AdMob"}, Row{"", "AdMob"},
                Row{",Unity", "AdMob"}}) {
    SCOPED_TRACE(r.list);
    Services s;
    s.AdvertsOn();
    s.rd->Provider_AppOpen = r.list;
    s.ads->SetInfos();
    EXPECT_EQ(s.ads->AppOpen_Provider, r.provider);
  }
}

}  // namespace
}  // namespace tw::testing
