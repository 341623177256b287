// The first-reward offer and the high-score celebration, two slow-motion
// moments of a run, seen by a player through the executable.
#include "content/advert_journey_fixture.h"

namespace tw {
namespace {

using SlowMotions = AdvertJourney;

std::string PrefsWithBest(int best) {
  return R"({"int": {"FirstPreff11": 1, "DefaultPref": 100, "SoundPref": 1, "MusicPref": 1,
                     "HapticPref": 1, "HighScore": )" +
         std::to_string(best) +
         R"(}, "string": {"CurrentSelectedBG": "1", "1IsUnlocked": "true"}})";
}

// Taken, the offer's advert finds no fill anywhere: the offer ends at once
// with the normal speed and physics step, so hazards come at their usual
// pace, not several in the first second.
TEST_F(SlowMotions, AnOfferWhoseAdvertDoesNotPayEndsAtNormalSpeed) {
  const std::string config = Config({});
  const std::string sandbox = Sandbox(R"({
    "networks": {"AdMob": {"latency": 0.1, "fill": {"rewarded": 0}},
                 "Unity": {"latency": 0.1, "fill": {"rewarded": 0}}},
    "viewer": {"close_after": 1}})");
  for (int seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    const Outcome o = Journey(
        config, sandbox,
        {"at 0 wait HomePopUp 60", "after 1 press StartGame", "after 0 wait ShowRewardAd 30",
         "after 0.1 press ShowRewardAd", "after 1.2 DUMP shaft", "after 0 quit"},
        "", {"--seed", std::to_string(seed)});
    ASSERT_EQ(o.code, 0) << o.out << o.err;
    const DumpFile shaft = Dump("shaft");
    EXPECT_FALSE(shaft.Active("Canvas/FirstRewardOptionObj/FirstRewardOption"));
    EXPECT_EQ(shaft.doc["time_scale"], 1);
    int hazards = 0;
    for (const auto& obj : shaft.doc["objects"]) {
      const std::string path = obj["path"];
      hazards += path.rfind("ObstacleParent/", 0) == 0 &&
                 path.find('/', sizeof "ObstacleParent") == std::string::npos &&
                 obj["active"].get<bool>();
    }
    EXPECT_LE(hazards, 1) << "hazards placed in the first 1.2 s";
  }
}

// A best of 50 puts the marker where the ninja reaches it during the offer:
// the offer keeps its own slow motion for its whole 4.7 s, and the
// celebration's half speed outlasts it.
TEST_F(SlowMotions, TheCelebrationDuringTheOfferCutsNeitherShort) {
  const Outcome o = Journey(Config({}), Sandbox(R"({"viewer": {"close_after": 1}})"),
                            {"at 0 wait HomePopUp 60", "after 1 press StartGame",
                             "after 0 wait Canvas/FirstRewardOptionObj 30", "after 3.5 DUMP offer",
                             "after 1.4 DUMP celebration", "after 2 DUMP after", "after 0 quit"},
                            PrefsWithBest(50));
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  const DumpFile offer = Dump("offer"), celebration = Dump("celebration"), after = Dump("after");
  EXPECT_TRUE(offer.Active("HighScoreManage/Pop")) << "the celebration has begun";
  EXPECT_TRUE(offer.Active("Canvas/FirstRewardOptionObj/FirstRewardOption"));
  EXPECT_FLOAT_EQ(offer.doc["time_scale"].get<float>(), 0.15f);
  EXPECT_EQ(celebration.Object("Canvas/FirstRewardOptionObj"), nullptr) << "the offer has gone";
  EXPECT_FLOAT_EQ(celebration.doc["time_scale"].get<float>(), 0.5f);
  EXPECT_TRUE(after.Active("HighScoreManage/BigRing"));
  EXPECT_EQ(after.doc["time_scale"], 1);
}

// Taps where a player taps to leap (the middle of the screen, the lower
// half), and on the offer's card beside its button, start no advert; the
// button itself does.
TEST_F(SlowMotions, OnlyTheOffersOwnButtonStartsItsAdvert) {
  const Outcome o =
      Journey(Config({}), Sandbox(R"({"viewer": {"close_after": 1}})"),
              {"at 0 wait HomePopUp 60", "after 1 press StartGame", "after 0 wait ShowRewardAd 30",
               "after 0.3 tap 360 640", "after 0.2 tap 200 900", "after 0.2 tap 360 300",
               "after 0.2 tap 600 520", "after 0.3 DUMP tapped", "after 0 press ShowRewardAd",
               "after 0 wait AdClose 10", "after 0 DUMP pressed", "after 0 quit"});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  const DumpFile tapped = Dump("tapped");
  EXPECT_TRUE(tapped.Active("Canvas/FirstRewardOptionObj/FirstRewardOption"));
  EXPECT_FALSE(tapped.Shows("advert"));
  EXPECT_FLOAT_EQ(tapped.doc["time_scale"].get<float>(), 0.15f);
  EXPECT_TRUE(Dump("pressed").Shows("advert", "rewarded"));
}

// Escape (Back) while the offer shows is not lost: the run pauses as soon as
// play opens.
TEST_F(SlowMotions, BackDuringTheOfferPausesOncePlayOpens) {
  const Outcome o =
      Journey(Config({}), Sandbox(R"({"viewer": {"close_after": 1}})"),
              {"at 0 wait HomePopUp 60", "after 1 press StartGame", "after 0 wait ShowRewardAd 30",
               "after 0.5 key back", "after 0.2 DUMP offer", "after 0 wait PausePanel 10",
               "after 0.5 DUMP paused", "after 0 quit"});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  const DumpFile offer = Dump("offer"), paused = Dump("paused");
  EXPECT_TRUE(offer.Active("Canvas/FirstRewardOptionObj/FirstRewardOption"));
  EXPECT_FALSE(offer.Active("Canvas/PausePanel"));
  EXPECT_EQ(paused.Object("Canvas/FirstRewardOptionObj"), nullptr) << "the offer ran its time";
  EXPECT_TRUE(paused.Active("Canvas/PausePanel"));
}

}  // namespace
}  // namespace tw
