// The home screen as a player comes back to it, through the executable.
#include "content/advert_journey_fixture.h"

namespace tw {
namespace {

using HomeJourney = AdvertJourney;

// The best score shows on the home screen, as a number a dump reads, and a
// run that beats it shows the new best on the way back home.
TEST_F(HomeJourney, TheBestScoreShowsOnTheHomeScreen) {
  const std::string best = "Canvas/HomePopUp/BestScore/BestValue";
  const Outcome o =
      Journey(Config({}), Sandbox(R"({"viewer": {"close_after": 1}})"),
              {"at 0 wait HomePopUp 60", "after 0.5 DUMP first", "after 0 press StartGame",
               "after 0 wait SaveMePanel 120", "after 0.2 press ReviveNoThanks",
               "after 0 wait FailedPanel 10", "after 0.5 press Home", "after 0 wait HomePopUp 30",
               "after 0.5 DUMP back", "after 0 quit"},
              R"({"int": {"FirstPreff11": 1, "DefaultPref": 100, "HighScore": 7},
                                "string": {"CurrentSelectedBG": "1", "1IsUnlocked": "true"}})");
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  const DumpFile first = Dump("first"), back = Dump("back");
  ASSERT_TRUE(first.Active(best));
  EXPECT_EQ(first.Text(best), "7");
  EXPECT_EQ(first.Text("Canvas/HomePopUp/BestScore/BestText"), "BEST");
  const nlohmann::json prefs = nlohmann::json::parse(ReadAll(dir / "prefs.json"), nullptr, false);
  const int stored = prefs["int"].value("HighScore", 0);
  EXPECT_GT(stored, 7);
  EXPECT_EQ(back.Text(best), std::to_string(stored));
}

}  // namespace
}  // namespace tw
