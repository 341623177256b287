/*
 * Covers how RemoteData fills the record the other services read, and how it then hands the boot
 * over. A load passes through a dependency check, a fetch and an activation, and the tests
 * complete these fake tasks one at a time with a frame after each. If a stage before the
 * activation fails, offline defaults replace part of the record and the boot goes on without
 * consent or push. After a successful load the values are read as text, then consent, push and the
 * advert settings follow in that order. SceneValues gives the record known contents first, so kept
 * and overwritten fields can be told apart.
 */
#include <gtest/gtest.h>

#include "game/services/RemoteData.h"
#include "game/services/services_fixture.h"

namespace tw::testing {
namespace {

// Scene values that neither path but a successful load may change.
void SceneValues(RemoteData& r) {
  r.Provider_InterAd = "scene-inter";
  r.Provider_Banner = "scene-banner";
  r.Provider_RewardedAd = "scene-rv";
  r.Provider_AppOpen = "scene-appopen";
  r.AdMob_InterId = "scene-inter-id";
  r.Unity_Game_ID = "scene-game";
  r.Update_TitleText = "scene-title";
  // These differ from the offline defaults on purpose: 77 against 400, and each flag the reverse
  // of its default. A default that was not applied therefore fails the check.
  r.ShowRatingAfter = 77;
  r.AdStatus = true;
  r.TestMode = false;
  r.AskForUpdate = true;
  r.Live_Version = "0.1";
}

// Shared by the cases where loading fails. It expects a fixture built with SceneValues and the
// failure already handled, and it runs the frame that changes the scene itself, so callers should
// not check the scene before it.
void ExpectOfflineDefaults(Services& s) {
  RemoteData& r = *s.rd;
  EXPECT_EQ(r.MyStoreLink, "https://play.google.com/store/apps/details?id=com.twinwalls.game");
  EXPECT_EQ(r.Live_Version, "1.0.0");
  EXPECT_EQ(r.ShowRatingAfter, 400);
  EXPECT_TRUE(r.Show_ShopButton);
  EXPECT_FALSE(r.AskForUpdate);
  EXPECT_FALSE(r.GDPR_Status);
  EXPECT_EQ(r.GDPR_TestID, "");
  EXPECT_FALSE(r.AdStatus);
  EXPECT_TRUE(r.TestMode);
  EXPECT_FALSE(r.AlterAdsBool);
  // Not touched: the scene's values stay.
  EXPECT_EQ(r.Provider_InterAd, "scene-inter");
  EXPECT_EQ(r.Provider_Banner, "scene-banner");
  EXPECT_EQ(r.Provider_RewardedAd, "scene-rv");
  EXPECT_EQ(r.Provider_AppOpen, "scene-appopen");
  EXPECT_EQ(r.AdMob_InterId, "scene-inter-id");
  EXPECT_EQ(r.Unity_Game_ID, "scene-game");
  EXPECT_EQ(r.Update_TitleText, "scene-title");
  // Handed over to SetInfos only, which carries the boot on.
  EXPECT_EQ(s.Count("consent.update"), 0);
  EXPECT_EQ(s.Count("config.activate"), 0);
  s.Frame();
  EXPECT_EQ(s.e.Scenes().ActiveName(), "1.Loading");
}

TEST(RemoteData, WithoutInternetTheOfflineDefaultsApplyAtOnce) {
  // SceneValues is passed to the constructor because the offline path has already run when it
  // returns; setting the fields afterwards would overwrite the defaults under test.
  Services s({.online = false, .record = SceneValues});
  EXPECT_TRUE(s.journal.empty());  // no dependency check, no fetch
  ExpectOfflineDefaults(s);
}

TEST(RemoteData, WithoutTheServicesTheOfflineDefaultsApplyWithOneWarning) {
  Services s({.sdks = false, .record = SceneValues});
  EXPECT_TRUE(s.Logged("[warning] Remote services are not available: using the offline settings"));
  ExpectOfflineDefaults(s);
}

TEST(RemoteData, ADependencyCheckThatIsNotAvailableLogsItsStatusName) {
  Services s({.record = SceneValues});
  ASSERT_EQ(s.journal, Journal{"services.check"});
  s.services.checks[0].Complete(DependencyStatus::UnavailableUpdaterequired);
  // The answer to the check is handled in a frame, so the log and the status are read only after
  // this.
  s.Frame();
  EXPECT_TRUE(s.Logged(
      "[warning] Could not resolve all remote services dependencies: UnavailableUpdaterequired"));
  EXPECT_EQ(s.rd->DependencyStatusForTest(), DependencyStatus::UnavailableUpdaterequired);
  EXPECT_EQ(s.Count("config.fetch"), 0);
  ExpectOfflineDefaults(s);
}

// Two results are kept apart here: whether the fetch task finished, and the status the client
// reports. A finished task logs its success line even when the status is Failure or Pending, yet
// the offline defaults still apply, because only the status lets the load go on.
TEST(RemoteData, AFetchThatDidNotSucceedAppliesTheOfflineDefaults) {
  using namespace std::chrono;
  struct Row {
    LastFetchStatus status;
    FetchFailureReason reason;
    bool fetchCompleted;
    const char* line;
  };
  const Row rows[] = {
      {LastFetchStatus::Failure, FetchFailureReason::Throttled, true,
       "[info] Fetch throttled until 2026-01-02 03:04:05"},
      {LastFetchStatus::Failure, FetchFailureReason::Error, false,
       "[info] Fetch failed for unknown reason"},
      {LastFetchStatus::Failure, FetchFailureReason::Invalid, false,
       "[info] Fetch failed for unknown reason"},
      {LastFetchStatus::Pending, FetchFailureReason::Invalid, true,
       "[info] Latest Fetch call still pending."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    Services s({.record = SceneValues});
    s.services.checks[0].Complete(DependencyStatus::Available);
    s.Frame();
    ASSERT_EQ(s.config.fetches.size(), 1u);
    EXPECT_EQ(s.config.expiration, 0);
    s.config.info.FetchStatus = r.status;
    s.config.info.FailureReason = r.reason;
    // The parts all differ, so a swapped month and day or hour and minute would show in the
    // expected line.
    s.config.info.ThrottledEndTime = sys_days{2026y / 1 / 2} + 3h + 4min + 5s;
    if (r.fetchCompleted)
      s.config.fetches[0].Complete();
    else
      s.config.fetches[0].Fault();
    s.Frame();
    EXPECT_EQ(s.Logged("[info] Fetch completed successfully!"), r.fetchCompleted);
    EXPECT_TRUE(s.Logged(r.line));
    ExpectOfflineDefaults(s);
  }
}

// Dependency check, fetch and activation all succeed.
void LoadSucceeds(Services& s) {
  using namespace std::chrono;
  // The fetch is started only when a frame has handled the check, and the activation only when a
  // frame has handled the fetch. Leaving out a frame would make the next index point at a task
  // that does not exist yet.
  s.services.checks[0].Complete(DependencyStatus::Available);
  s.Frame();
  s.config.info.FetchStatus = LastFetchStatus::Success;
  s.config.info.FetchTime = sys_days{2026y / 3 / 4} + 5h;
  s.config.fetches[0].Complete();
  s.Frame();
  // A failed ASSERT returns from this helper alone; the calling test runs on with its own checks.
  ASSERT_EQ(s.config.activations.size(), 1u);
  s.config.activations[0].Complete(false);  // "nothing changed" still reads the values
  s.Frame();
}

// Has to run before LoadSucceeds, since the values are read once the activation is done. Flags are
// given as text, and "1" stands beside "true" to show that both count as true.
void RemoteValues(FakeRemoteConfig& c, bool testMode) {
  c.Set("Update_TitleText", "New!");
  c.Set("Update_DescriptionText", "Better ninjas");
  c.Set("Update_ButtonText", "Update");
  c.Set("GDPR_Status", "true");
  c.Set("GDPR_TestID", "device-1");
  c.Set("_Ask_For_Update", "true");
  c.Set("_Can_ShowAds", "true");
  c.Set("_Is_Alternate_Ads", "1");
  c.Set("_TestMode", testMode ? "true" : "false");
  c.Set("Show_ShopButton", "false");
  c.Set("Provider_AppOpen", "Unity,None");
  c.Set("Provider_Banner", "AdMob,None");
  c.Set("Provider_InterAd", "Unity,AdMob,None");
  c.Set("Provider_RewardedAd", "AdMob,Unity,None");
  c.Set("Live_Version", "1.0.0");
  c.Set("Show_Rating_After", "12");
  c.Set("MyPlayStoreLink", "https://example.com/store");
  c.Set("Unity_Game_ID", "g");
  c.Set("Unity_Banner_ID", "ub");
  c.Set("Unity_Inter_ID", "ui");
  c.Set("Unity_Reward_ID", "ur");
  // Each id holds the name of its own key, so a field filled from the wrong key shows which one
  // was read.
  for (const char* k :
       {"AdMob_Test_Android_AppID", "AdMob_Test_Android_AppOpenID", "AdMob_Test_Android_BannerID",
        "AdMob_Test_Android_InterID", "AdMob_Test_Android_RVInterID", "AdMob_App_ID",
        "AdMob_AppOpenId", "AdMob_BannerId", "AdMob_InterId", "AdMob_RewardedInterId"})
    c.Set(k, std::string("v:") + k);
}

TEST(RemoteData, ASuccessfulLoadReadsEveryKeyWithTheTestOrLiveAdMobIds) {
  for (bool testMode : {true, false}) {
    SCOPED_TRACE(testMode);
    Services s({.record = SceneValues});
    RemoteValues(s.config, testMode);
    LoadSucceeds(s);
    const RemoteData& r = *s.rd;
    EXPECT_EQ(r.Update_TitleText, "New!");
    EXPECT_EQ(r.Update_DescriptionText, "Better ninjas");
    EXPECT_EQ(r.Update_ButtonText, "Update");
    EXPECT_TRUE(r.GDPR_Status);
    EXPECT_EQ(r.GDPR_TestID, "device-1");
    EXPECT_TRUE(r.AskForUpdate);
    EXPECT_TRUE(r.AdStatus);
    EXPECT_TRUE(r.AlterAdsBool);
    EXPECT_EQ(r.TestMode, testMode);
    EXPECT_FALSE(r.Show_ShopButton);
    EXPECT_EQ(r.Provider_AppOpen, "Unity,None");
    EXPECT_EQ(r.Provider_Banner, "AdMob,None");
    EXPECT_EQ(r.Provider_InterAd, "Unity,AdMob,None");
    EXPECT_EQ(r.Provider_RewardedAd, "AdMob,Unity,None");
    EXPECT_EQ(r.Live_Version, "1.0.0");
    EXPECT_EQ(r.ShowRatingAfter, 12);
    EXPECT_EQ(r.MyStoreLink, "https://example.com/store");
    EXPECT_EQ(r.Unity_Game_ID, "g");
    EXPECT_EQ(r.Unity_Banner_ID, "ub");
    EXPECT_EQ(r.Unity_Inter_ID, "ui");
    EXPECT_EQ(r.Unity_Reward_ID, "ur");
    // Builds the expected text from the key names. For the interstitial it is
    // "v:AdMob_Test_Android_InterID" in test mode and "v:AdMob_InterId" live; the endings differ
    // in spelling as well, which is why each line picks its own.
    const std::string p = testMode ? "v:AdMob_Test_Android_" : "v:AdMob_";
    EXPECT_EQ(r.App_Id, p + (testMode ? "AppID" : "App_ID"));
    EXPECT_EQ(r.AdMob_AppOpenId, p + (testMode ? "AppOpenID" : "AppOpenId"));
    EXPECT_EQ(r.AdMob_BannerId, p + (testMode ? "BannerID" : "BannerId"));
    EXPECT_EQ(r.AdMob_InterId, p + (testMode ? "InterID" : "InterId"));
    EXPECT_EQ(r.AdMob_RewardedInterId, p + (testMode ? "RVInterID" : "RewardedInterId"));
    EXPECT_TRUE(s.Logged("[info] Fetch completed successfully!"));
    EXPECT_TRUE(
        s.Logged("[info] Remote data loaded and ready (last fetch time 2026-03-04 05:00:00)."));
  }
}

TEST(RemoteData, AfterASuccessfulLoadConsentThenPushThenTheAdvertSettings) {
  Services s;
  RemoteValues(s.config, true);
  LoadSucceeds(s);
  // The networks wait for the consent flow to end (here: no form to show).
  EXPECT_EQ(s.Count("admob.init"), 0);
  // Stops the test here if no consent request was made, as there would be no callback to call in
  // the lines below.
  ASSERT_TRUE(s.consent.updated);
  s.consent.formAvailable = false;
  s.consent.updated(std::nullopt);
  s.Frame();
  const int consent = s.JournalAt("consent.update");
  // Asks for the second check in the journal (index 1), because the first was RemoteData's own,
  // made before the fetch.
  const int push = s.JournalAt("services.check", 1);
  const int ads = s.JournalAt("admob.init");
  // A negative position would pass the comparison with push below, so consent must be shown to be
  // present first.
  ASSERT_GE(consent, 0);
  EXPECT_LT(consent, push);
  EXPECT_LT(push, ads);
  EXPECT_FALSE(s.push.TokenReceived.Empty());
  // Once only: a late offline fallback hands nothing over again.
  s.rd->SetOfflineData();
  EXPECT_EQ(s.Count("admob.init"), 1);
}

TEST(RemoteData, ARatingThresholdThatIsNotAWholeNumberKeepsTheValueAndReadingGoesOn) {
  // The inputs fail in different ways: no digits, a fraction, nothing at all, a number above the
  // 32-bit limit of 2147483647, and a leading space. Each must leave the 77 from SceneValues in
  // place.
  for (const char* bad : {"abc", "12.5", "", "99999999999", " 7"}) {
    SCOPED_TRACE(bad);
    Services s({.record = SceneValues});
    RemoteValues(s.config, true);
    s.config.Set("GDPR_Status", "false");  // the networks start at once
    s.config.Set("Show_Rating_After", bad);
    LoadSucceeds(s);
    EXPECT_EQ(s.rd->ShowRatingAfter, 77);
    EXPECT_TRUE(s.Logged(std::string("[warning] Show_Rating_After \"") + bad +
                         "\" is not a whole number; keeping 77"));
    EXPECT_EQ(s.rd->Unity_Reward_ID, "ur");  // read after it
    EXPECT_EQ(s.Count("admob.init"), 1);     // and handed over
  }
}

TEST(RemoteData, UnityPlacementIdsThatCannotTellTheFormatsApartGetOneWarning) {
  struct Row {
    const char *inter, *reward, *warning;
  };
  const char* kEmpty =
      "[warning] Unity_Inter_ID or Unity_Reward_ID is empty: Unity adverts of that format cannot "
      "show";
  // Two empty ids are also equal, but they must give the empty warning and not the one about
  // sharing a placement, so emptiness has to be decided first. One empty id is enough for it.
  for (Row r : {Row{"ui", "ur", nullptr},
                Row{"same", "same",
                    "[warning] Unity_Inter_ID and "
                    "Unity_Reward_ID are the same "
                    "placement \"same\""},
                Row{"", "", kEmpty}, Row{"ui", "", kEmpty}, Row{"", "ur", kEmpty}}) {
    SCOPED_TRACE(std::string(r.inter) + "|" + r.reward);
    Services s;
    RemoteValues(s.config, true);
    s.config.Set("Unity_Inter_ID", r.inter);
    s.config.Set("Unity_Reward_ID", r.reward);
    LoadSucceeds(s);
    // Both warnings name Unity_Inter_ID, so counting the lines with that key catches a second
    // warning of either kind. The comparison with npos adds 1 for each match.
    int warnings = 0;
    for (const std::string& l : s.e.Logger().Lines())
      warnings += l.find("Unity_Inter_ID") != std::string::npos;
    EXPECT_EQ(warnings, r.warning ? 1 : 0);
    if (r.warning) {
      EXPECT_TRUE(s.Logged(r.warning));
    }
  }
}

TEST(RemoteData, MissingKeysGiveWhatTheClientGivesForThem) {
  Services s({.record = SceneValues});
  LoadSucceeds(s);  // an empty document
  // An absent key reads as empty text or false, which replaces the scene's title and its true
  // AdStatus. The empty rating threshold is not a whole number, so 77 stays.
  EXPECT_EQ(s.rd->Update_TitleText, "");
  EXPECT_FALSE(s.rd->AdStatus);
  EXPECT_EQ(s.rd->ShowRatingAfter, 77);
  // The missing GDPR_Status reads as false, so no consent flow holds the network back.
  EXPECT_EQ(s.Count("admob.init"), 1);
}

}  // namespace
}  // namespace tw::testing
