// Adverts passed from network to network, and adverts of two formats on one
// placement, seen by a player through the executable.
#include "content/advert_journey_fixture.h"

namespace tw {
namespace {

using Waterfall = AdvertJourney;

// Unity cannot show, so the revive's request goes on to AdMob: its advert
// plays over a game that stays frozen and silent, the revive ring does not run
// out under it, and the reward revives the run.
TEST_F(Waterfall, AnAdvertPassedOnPlaysOverAFrozenGameAndItsRewardRevives) {
  const std::string config = Config({{"Provider_RewardedAd", "Unity,AdMob,None"}});
  const std::string sandbox = Sandbox(R"({
    "networks": {"AdMob": {"latency": 0.1}, "Unity": {"latency": 0.1, "show_fails": true}},
    "viewer": {"close_after": 1, "rewarded": "watch"}})");
  const Outcome o =
      Journey(config, sandbox,
              {"at 0 wait HomePopUp 60", "after 1 press StartGame", "after 0 wait SaveMePanel 120",
               "after 0.2 press WatchAdToRevive", "after 0 wait AdClose 10", "after 0.5 DUMP early",
               "after 4 DUMP late", "after 0 wait CountDownPanel 20", "after 0 DUMP revived",
               "after 0 quit"});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  for (const char* name : {"early", "late"}) {
    SCOPED_TRACE(name);
    const DumpFile d = Dump(name);
    ASSERT_TRUE(d.Shows("advert", "rewarded"));
    EXPECT_EQ(d.doc["time_scale"], 0);
    EXPECT_TRUE(d.Active("Canvas/SaveMePanel"));
    EXPECT_FALSE(d.Active("Canvas/FailedPanel"));
  }
  const DumpFile revived = Dump("revived");
  EXPECT_FALSE(revived.Active("Canvas/FailedPanel"));
  EXPECT_FALSE(revived.Active("Canvas/SaveMePanel"));
  EXPECT_TRUE(revived.Active("Canvas/CountDownPanel"));
  EXPECT_NE(o.out.find("[info] Rewarded interstitial ad rewarded the user."), std::string::npos)
      << o.out;
}

// One placement for both formats: Retry's interstitial through Unity ends as
// an interstitial, so the run reloads, and nothing is taken for a reward.
TEST_F(Waterfall, AnInterstitialOnTheRewardedPlacementStillRestartsTheRun) {
  const std::string config = Config({{"Provider_InterAd", "Unity,None"},
                                     {"Provider_RewardedAd", "Unity,None"},
                                     {"Unity_Inter_ID", "Shared_Android"},
                                     {"Unity_Reward_ID", "Shared_Android"}});
  const std::string sandbox = Sandbox(R"({
    "networks": {"AdMob": {"latency": 0.1}, "Unity": {"latency": 0.1}},
    "viewer": {"close_after": 1, "rewarded": "watch"}})");
  const Outcome o = Journey(
      config, sandbox,
      {"at 0 wait HomePopUp 60", "after 1 press StartGame", "after 0 wait SaveMePanel 120",
       "after 0.2 press ReviveNoThanks", "after 0 wait FailedPanel 10", "after 0.5 press Retry",
       "after 0 wait AdClose 10", "after 0 wait CountDownPanel 30", "after 0 quit"});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  const std::vector<std::string> lines = Lines(o.out);
  EXPECT_EQ(CountPrefix(o.out,
                        "[warning] Unity_Inter_ID and Unity_Reward_ID are the same "
                        "placement \"Shared_Android\""),
            1)
      << o.out;
  const size_t done = LineAt(lines, "[warning] INTER AD COMPLETED!");
  ASSERT_NE(done, std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("REWARD AD COMPLETED!"), std::string::npos) << o.out;
  EXPECT_NE(LineAt(lines, "[info] loaded scene \"3.GamePlay\"", done), std::string::npos) << o.out;
}

// Coming back to the game mid-run brings an app-open advert: the run holds
// still under it, and goes on once it is closed.
TEST_F(Waterfall, AnAppOpenAdvertAfterAReturnHoldsTheRunStill) {
  const std::string config = Config({{"Provider_AppOpen", "AdMob"}});
  const std::string sandbox = Sandbox(R"({
    "networks": {"AdMob": {"latency": 0.1}, "Unity": {"latency": 0.1}},
    "viewer": {"close_after": 2}})");
  const Outcome o =
      Journey(config, sandbox,
              {"at 0 wait HomePopUp 60", "after 3 press StartGame",
               "after 0 wait Canvas/Topper/Bar/OnPause 20", "after 1 background",
               "after 1 foreground", "after 0 wait AdClose 10", "after 0.2 DUMP first",
               "after 1 DUMP second", "after 2 DUMP after", "after 0 quit"});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  const DumpFile first = Dump("first"), second = Dump("second"), after = Dump("after");
  ASSERT_TRUE(first.Shows("advert", "app_open"));
  ASSERT_TRUE(second.Shows("advert", "app_open"));
  EXPECT_EQ(first.doc["time_scale"], 0);
  const std::string score = "Canvas/ScoreText";
  ASSERT_NE(first.Object(score), nullptr);
  EXPECT_EQ(first.Text(score), second.Text(score)) << "the climb stands still under the card";
  EXPECT_FALSE(after.Shows("advert"));
  EXPECT_NE(after.doc["time_scale"], 0);
}

}  // namespace
}  // namespace tw
