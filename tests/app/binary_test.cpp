// The executable as a user of the command line runs it.
#include "app/binary_fixture.h"

namespace tw {
namespace {

TEST_F(Binary, AShortHeadlessRunEndsCleanly) {
  Outcome o = Run({"--headless", "--seconds", "2"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out.find("[error]"), std::string::npos) << o.out;
  EXPECT_EQ(o.err, "");
}

TEST_F(Binary, TheHelpMentionsEveryOption) {
  Outcome o = Run({"--help"});
  EXPECT_EQ(o.code, 0);
  for (const char* option :
       {"--headless", "--fps", "--seconds", "--seed", "--prefs", "--offline", "--remote-config",
        "--sandbox", "--dump", "--scene", "--script", "--autoplay", "--screenshot", "--log",
        "--record-audio", "--help", "--version"})
    EXPECT_NE(o.out.find(option), std::string::npos) << option;
  EXPECT_NE(o.out.find("at SECONDS command"), std::string::npos) << "and the script format";
  EXPECT_EQ(o.err, "");
}

TEST_F(Binary, TheVersionIsOneLine) {
  Outcome o = Run({"--version"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, "twinwalls 1.0.0\n");
}

TEST_F(Binary, BadUsageExitsTwoWithOneLineAndTheHint) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {{"--fps", "abc"}, "twinwalls: --fps needs a whole number from 1 to 1000, got 'abc'"},
      {{"--headless", "--fly"}, "twinwalls: unknown option '--fly'"},
      {{"--headless", "--seconds"}, "twinwalls: --seconds needs a value"},
      {{"--record-audio", "a.wav"},
       "twinwalls: --record-audio only works with --headless (a window plays its sound instead)"},
  };
  for (const Case& c : cases) {
    Outcome o = Run(c.args);
    EXPECT_EQ(o.code, 2) << c.line;
    EXPECT_EQ(o.err, std::string(c.line) + "\nrun 'twinwalls --help' for usage\n");
    EXPECT_EQ(o.out, "") << c.line;
  }
}

TEST_F(Binary, AnUnknownSceneExitsTwoListingTheScenes) {
  Outcome o = Run({"--headless", "--seconds", "1", "--scene", "9.Moon"});
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.err.find("twinwalls: no scene named '9.Moon'; the scenes are: 0.Boot"), std::string::npos)
      << o.err;
  EXPECT_FALSE(fs::exists(dir / "twinwalls" / "prefs.json")) << "nothing ran";
}

TEST_F(Binary, AScriptWithABadLineExitsTwoNamingTheLine) {
  WriteAll(File("script.txt"), "# warm up\nat 0.1 tap\n\nat 0.2 jump\n");
  Outcome o = Run({"--headless", "--seconds", "1", "--script", File("script.txt")});
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.err, "twinwalls: " + File("script.txt") + ":4: unknown command 'jump'\n");
  EXPECT_EQ(o.out, "") << "the game never started";
}

TEST_F(Binary, AScriptThatQuitsStopsTheRunEarly) {
  WriteAll(File("script.txt"), "at 0.5 quit\n");
  Outcome o = Run({"--headless", "--seconds", "30", "--script", File("script.txt"), "--prefs",
                   File("prefs.json")});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out.find("[error]"), std::string::npos) << o.out;
}

TEST_F(Binary, PressingAMissingButtonFailsTheRun) {
  WriteAll(File("script.txt"), "at 0.1 press NoSuchButton\n");
  Outcome o = Run({"--headless", "--seconds", "1", "--script", File("script.txt")});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(CountPrefix(o.out, "[error] script " + File("script.txt") + ":1: press NoSuchButton"), 1)
      << o.out;
}

TEST_F(Binary, ADamagedPreferencesFileIsOneErrorAndIsKeptAside) {
  const std::string garbage = "{\"int\": {\"BestScore\": 12,,, \x01\x02 not json";
  WriteAll(File("prefs.json"), garbage);
  Outcome o = Run({"--headless", "--seconds", "1", "--prefs", File("prefs.json")});
  EXPECT_EQ(o.code, 0) << o.err;
  std::vector<std::string> errors;
  for (const std::string& l : Lines(o.out))
    if (l.rfind("[error]", 0) == 0) errors.push_back(l);
  ASSERT_EQ(errors.size(), 1u) << o.out;
  EXPECT_NE(errors[0].find(File("prefs.json")), std::string::npos) << errors[0];

  int kept = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("prefs.json.damaged-", 0) == 0) {
      ++kept;
      EXPECT_EQ(ReadAll(entry.path()), garbage) << "kept byte for byte";
    }
  }
  EXPECT_EQ(kept, 1);
}

TEST_F(Binary, TheLogFileHoldsWhatStandardOutputShows) {
  WriteAll(File("prefs.json"), "garbage");
  Outcome o = Run({"--headless", "--seconds", "0.5", "--prefs", File("prefs.json"), "--log", File("run.log")});
  EXPECT_EQ(o.code, 0);
  EXPECT_FALSE(o.out.empty());
  EXPECT_EQ(ReadAll(File("run.log")), o.out);
}

TEST_F(Binary, TwoRunsWithTheSameFlagsPrintTheSameLog) {
  WriteAll(File("script.txt"), "at 0.2 tap\nat 0.4 tap 360 640\nat 0.6 offline\nat 0.8 background\n"
                               "at 1 foreground\nat 1.2 online\n");
  std::vector<std::string> args = {"--headless", "--seconds", "2", "--seed", "7", "--fps", "30",
                                   "--script", File("script.txt"), "--prefs", File("prefs.json")};
  Outcome first = Run(args);
  fs::remove(File("prefs.json"));
  Outcome second = Run(args);
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(first.out, second.out);
}

TEST_F(Binary, AHeadlessRecordingIsAsLongAsTheRun) {
  Outcome o = Run({"--headless", "--seconds", "1.5", "--fps", "7", "--record-audio", File("run.wav")});
  EXPECT_EQ(o.code, 0) << o.err;
  ASSERT_TRUE(fs::exists(File("run.wav"))) << o.out;
  // 44-byte header, then 16-bit stereo: 1.5 s at 48 kHz, rounded down to whole
  // sound frames at the end of the eleventh frame (11 / 7 s).
  const long long frames = 11LL * 48000 / 7;
  EXPECT_EQ(static_cast<long long>(fs::file_size(File("run.wav"))), 44 + frames * 4);
}

TEST_F(Binary, ARecordingThatCannotBeWrittenIsAnErrorAndAFailedRun) {
  Outcome o = Run({"--headless", "--seconds", "0.5", "--record-audio", File("no/such/folder/run.wav")});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("[error] cannot write the sound recording: "), std::string::npos) << o.out;
}

TEST_F(Binary, ADumpShowsTheGamePlaySceneAtItsTime) {
  WriteAll(File("script.txt"), "at 0.5 dump " + File("scripted.json") + "\n");
  Outcome o = Run({"--headless", "--scene", "3.GamePlay", "--seconds", "1.5", "--dump",
                   "1:" + File("scene.json"), "--script", File("script.txt"), "--prefs",
                   File("prefs.json")});
  EXPECT_EQ(o.code, 0) << o.out;
  EXPECT_EQ(CountPrefix(o.out, "[info] loaded scene \"3.GamePlay\""), 1) << o.out;
  for (const char* name : {"scene.json", "scripted.json"}) {
    SCOPED_TRACE(name);
    nlohmann::json d = nlohmann::json::parse(ReadAll(File(name)), nullptr, false);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scene"], "3.GamePlay");
    EXPECT_EQ(d["time_scale"], 1);
    ASSERT_TRUE(d["overlays"].is_array());
    ASSERT_TRUE(d["objects"].is_array());
    const nlohmann::json* score = nullptr;
    for (const nlohmann::json& obj : d["objects"]) {
      EXPECT_TRUE(obj["path"].is_string() && obj["name"].is_string() && obj["active"].is_boolean());
      EXPECT_EQ(obj["position"].size(), 3u);
      if (obj["path"] == "Canvas/ScoreText") score = &obj;
    }
    ASSERT_NE(score, nullptr);
    EXPECT_EQ((*score)["text"], "0") << "nothing climbed before the count-down ends";
  }
  // Each written after the first frame starting at or after its time.
  EXPECT_NEAR(nlohmann::json::parse(ReadAll(File("scene.json")))["time"].get<double>(),
              1 + 1 / 60.0, 1e-5);
  EXPECT_NEAR(nlohmann::json::parse(ReadAll(File("scripted.json")))["time"].get<double>(),
              0.5 + 1 / 60.0, 1e-5);
}

TEST_F(Binary, ADumpThatCannotBeWrittenIsAnErrorAndAFailedRun) {
  const std::string file = File("no/such/folder/scene.json");
  Outcome o = Run({"--headless", "--seconds", "0.5", "--dump", "0:" + file});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(CountPrefix(o.out, "[error] cannot write the scene dump " + file +
                                   ": No such file or directory"),
            1)
      << o.out;
}

// SDL is told to use a video driver that does not exist, as on a machine
// without any display.
TEST_F(Binary, AWindowWithoutADisplayAsksForHeadless) {
  Outcome o = Run({"--seconds", "1"});
  EXPECT_EQ(o.code, 1);
  ASSERT_EQ(Lines(o.err).size(), 1u) << o.err;
  EXPECT_EQ(o.err.rfind("twinwalls: cannot open a window: ", 0), 0u) << o.err;
  EXPECT_NE(o.err.find("; try --headless\n"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace tw
