// A player's journey through the real scenes, from the boot scene, driven
// through the executable as a user of the command line drives it: the
// first-reward offer taken, a fall, a revive paid by an advert, a second fall
// to the fail screen, Retry through its interstitial, then Home.
#include "app/binary_fixture.h"

namespace tw {
namespace {

using Journey = Binary;

TEST_F(Journey, FromBootThroughARevivedRunToTheFailScreenRetryAndHome) {
  const auto at = [&](const char* name) { return (dir / name).string(); };
  WriteAll(dir / "sandbox.json", R"({
    "networks": {"AdMob": {"latency": 0.1}, "Unity": {"latency": 0.1}},
    "viewer": {"close_after": 1, "rewarded": "watch"},
    "consent": {"answer": "consent", "answer_after": 0.5}})");
  // Home: the first start shows the info panel, whose own start opens the run
  // (once the consent form and the app-open advert have gone). Then nobody
  // taps: the ninja climbs until the first squirrel knocks it off.
  const std::string script =
      "at 0 wait HomePopUp 60\n"
      "after 3 press StartGame\n"
      "after 0 wait InfoPanel 5\n"
      "after 0.5 press StartGame\n"
      "after 0 wait ShowRewardAd 60\n"
      "after 0 press ShowRewardAd\n"
      "after 0 wait AdClose 10\n"
      "after 0 dump " +
      at("offer_advert.json") +
      "\n"
      "after 5.6 dump " +
      at("boosted.json") +
      "\n"
      "after 0 wait SaveMePanel 120\n"
      "after 0 press WatchAdToRevive\n"
      "after 0 wait AdClose 10\n"
      "after 0 dump " +
      at("revive_advert.json") +
      "\n"
      "after 0 wait CountDownPanel 20\n"
      "after 0 dump " +
      at("revived.json") +
      "\n"
      "after 0 wait Canvas/Topper/Bar/OnPause 20\n"
      "after 0 wait SaveMePanel 120\n"
      "after 0 wait FailedPanel 10\n"
      "after 0 dump " +
      at("failed.json") +
      "\n"
      "after 0 press Retry\n"
      "after 0 wait AdClose 10\n"
      "after 0 wait CountDownPanel 20\n"
      "after 0 wait Canvas/Topper/Bar/OnPause 20\n"
      "after 0 wait SaveMePanel 120\n"
      "after 0 press ReviveNoThanks\n"
      "after 0 wait FailedPanel 10\n"
      "after 0 press Home\n"
      "after 0 wait AdClose 10\n"
      "after 2 quit\n";
  WriteAll(dir / "journey.txt", script);

  const Outcome run = Run({"--headless", "--prefs", at("prefs.json"), "--sandbox",
                           at("sandbox.json"), "--script", at("journey.txt"), "--seconds", "600"});
  const std::string& out = run.out;
  ASSERT_EQ(run.code, 0) << out << run.err;
  std::vector<std::string> lines;
  std::stringstream s(out);
  for (std::string l; std::getline(s, l);) {
    EXPECT_NE(l.rfind("[error]", 0), 0u) << l;
    lines.push_back(l);
  }

  // Boot, loading, home, the run.
  size_t pos = 0;
  for (const char* scene : {"0.Boot", "1.Loading", "2.Home", "3.GamePlay"}) {
    pos = LineAt(lines, std::string("[info] loaded scene \"") + scene + "\"", pos);
    ASSERT_NE(pos, std::string::npos) << scene << "\n" << out;
  }

  // The offer's advert plays over the frozen game, then its boost runs.
  DumpFile offer(dir / "offer_advert.json");
  EXPECT_TRUE(offer.Shows("advert", "rewarded"));
  EXPECT_EQ(offer.doc["time_scale"], 0);
  DumpFile boosted(dir / "boosted.json");
  EXPECT_FALSE(boosted.Active("Canvas/FirstRewardOptionObj/FirstRewardOption"));
  int auras = 0;
  for (const char* aura : {"SqBoost", "BrdBoost", "SpkBoost", "BmBoost"})
    auras += boosted.Active(std::string("BoostFx/") + aura);
  EXPECT_EQ(auras, 1) << "the offered boost runs";

  // The revive: its advert over the offer, then the countdown again.
  EXPECT_TRUE(DumpFile(dir / "revive_advert.json").Shows("advert", "rewarded"));
  DumpFile revived(dir / "revived.json");
  EXPECT_FALSE(revived.Active("Canvas/SaveMePanel"));
  EXPECT_TRUE(revived.Active("Canvas/CountDownPanel"));

  // The fail screen carries the run's score and the best as numbers.
  DumpFile failed(dir / "failed.json");
  ASSERT_TRUE(failed.Active("Canvas/FailedPanel"));
  const std::string score = failed.Text("Canvas/FailedPanel/Card/CurrentScore");
  const std::string best = failed.Text("Canvas/FailedPanel/Card/HighScore");
  ASSERT_FALSE(score.empty());
  ASSERT_EQ(score.find_first_not_of("0123456789"), std::string::npos) << score;
  ASSERT_EQ(best.find_first_not_of("0123456789"), std::string::npos) << best;
  EXPECT_GT(std::stoi(score), 0);
  EXPECT_EQ(score, best) << "the first run is the best";
  EXPECT_TRUE(failed.Active("Canvas/FailedPanel/Card/NewHighScoreText"));

  // Retry reloads the run once its interstitial has closed; Home leaves for "2.Home".
  const std::string closed = "[info] Interstitial ad full screen content closed.";
  size_t ad = LineAt(lines, closed, pos);
  ASSERT_NE(ad, std::string::npos) << out;
  size_t reload = LineAt(lines, "[info] loaded scene \"3.GamePlay\"", ad);
  ASSERT_NE(reload, std::string::npos) << out;
  ad = LineAt(lines, closed, reload);
  ASSERT_NE(ad, std::string::npos) << out;
  EXPECT_NE(LineAt(lines, "[info] loaded scene \"2.Home\"", ad), std::string::npos) << out;

  // The best is stored.
  const nlohmann::json prefs = nlohmann::json::parse(ReadAll(dir / "prefs.json"), nullptr, false);
  ASSERT_TRUE(prefs.is_object());
  EXPECT_GE(prefs["int"].value("HighScore", 0), std::stoi(best));
}

}  // namespace
}  // namespace tw
