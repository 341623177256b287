// The executable as a user of the command line runs it.
#include "app/binary_fixture.h"

namespace tw {
namespace {

// With no --prefs given, the store goes to the per-user data folder, which the fixture points at
// the test's own folder.
TEST_F(Binary, AShortHeadlessRunEndsCleanly) {
  Outcome o = Run({"--headless", "--seconds", "2"});
  EXPECT_EQ(o.code, 0) << o.err;
  // The exit code alone would not show a logged error: a run can log one and still end with 0, as
  // the damaged preferences test below expects.
  EXPECT_EQ(o.out.find("[error]"), std::string::npos) << o.out;
  EXPECT_EQ(o.err, "");
}

TEST_F(Binary, TheHelpMentionsEveryOption) {
  Outcome o = Run({"--help"});
  EXPECT_EQ(o.code, 0);
  for (const char* option :
       {"--headless", "--fps", "--seconds", "--seed", "--prefs", "--offline", "--remote-config",
        "--sandbox", "--dump", "--scene", "--script", "--autoplay", "--screenshot", "--log",
        "--record-audio", "--screen", "--help", "--version"})
    EXPECT_NE(o.out.find(option), std::string::npos) << option;
  EXPECT_NE(o.out.find("at SECONDS command"), std::string::npos) << "and the script format";
  EXPECT_EQ(o.err, "");
}

TEST_F(Binary, TheVersionIsOneLine) {
  Outcome o = Run({"--version"});
  EXPECT_EQ(o.code, 0);
  // The whole output is compared, so a new version number has to be entered here too.
  EXPECT_EQ(o.out, "twinwalls 1.0.0\n");
}

TEST_F(Binary, BadUsageExitsTwoWithOneLineAndTheHint) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  // Four ways to be refused: a value that does not parse, an option that does not exist, an option
  // at the end with its value missing, and an option that is valid by itself but not without
  // --headless.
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
    // Standard error is compared whole: the case's line, then the hint, and nothing before or
    // after them.
    EXPECT_EQ(o.err, std::string(c.line) + "\nrun 'twinwalls --help' for usage\n");
    EXPECT_EQ(o.out, "") << c.line;
  }
}

TEST_F(Binary, AnUnknownSceneExitsTwoListingTheScenes) {
  Outcome o = Run({"--headless", "--seconds", "1", "--scene", "9.Moon"});
  EXPECT_EQ(o.code, 2);
  // Just the start of the list is compared, so scenes after 0.Boot can change without breaking the
  // test.
  EXPECT_NE(o.err.find("twinwalls: no scene named '9.Moon'; the scenes are: 0.Boot"),
            std::string::npos)
      << o.err;
  // This is where the store goes when no --prefs is given, so its absence shows that the scene
  // name was refused before any preferences were saved.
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
  // The script parses, so this is not a usage error with code 2 on standard error. The command
  // fails while the game runs, which gives code 1 and an error in the log, on standard output,
  // with the script's line number.
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(CountPrefix(o.out, "[error] script " + File("script.txt") + ":1: press NoSuchButton"),
            1)
      << o.out;
}

TEST_F(Binary, ADamagedPreferencesFileIsOneErrorAndIsKeptAside) {
  // Repeated commas and control bytes make this invalid JSON. The space after \x02 also ends the
  // hex escape.
  const std::string garbage = "{\"int\": {\"BestScore\": 12,,, \x01\x02 not json";
  WriteAll(File("prefs.json"), garbage);
  Outcome o = Run({"--headless", "--seconds", "1", "--prefs", File("prefs.json")});
  // A damaged store does not fail the run: it is logged, moved aside, and the game goes on to a
  // normal end.
  EXPECT_EQ(o.code, 0) << o.err;
  std::vector<std::string> errors;
  for (const std::string& l : Lines(o.out))
    if (l.rfind("[error]", 0) == 0) errors.push_back(l);
  ASSERT_EQ(errors.size(), 1u) << o.out;
  EXPECT_NE(errors[0].find(File("prefs.json")), std::string::npos) << errors[0];

  int kept = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // The test leaves open what follows this prefix, so it searches the folder instead of asking
    // for one exact name.
    if (name.rfind("prefs.json.damaged-", 0) == 0) {
      ++kept;
      EXPECT_EQ(ReadAll(entry.path()), garbage) << "kept byte for byte";
    }
  }
  EXPECT_EQ(kept, 1);
}

TEST_F(Binary, TheLogFileHoldsWhatStandardOutputShows) {
  // A damaged store makes the run log at least one error, so the comparison below is not between
  // two empty texts.
  WriteAll(File("prefs.json"), "garbage");
  Outcome o = Run(
      {"--headless", "--seconds", "0.5", "--prefs", File("prefs.json"), "--log", File("run.log")});
  EXPECT_EQ(o.code, 0);
  EXPECT_FALSE(o.out.empty());
  EXPECT_EQ(ReadAll(File("run.log")), o.out);
}

TEST_F(Binary, TwoRunsWithTheSameFlagsPrintTheSameLog) {
  WriteAll(File("script.txt"),
           "at 0.2 tap\nat 0.4 tap 360 640\nat 0.6 offline\nat 0.8 background\n"
           "at 1 foreground\nat 1.2 online\n");
  // Seed and frame rate are both fixed, and the script changes connection and foreground state at
  // set times, so these are covered by the comparison as well.
  std::vector<std::string> args = {
      "--headless", "--seconds",        "2",       "--seed",          "7", "--fps", "30",
      "--script",   File("script.txt"), "--prefs", File("prefs.json")};
  Outcome first = Run(args);
  // The first run leaves its saved values behind. Without this removal the second would start from
  // them instead of from a fresh install, and its log could differ for that reason alone.
  fs::remove(File("prefs.json"));
  Outcome second = Run(args);
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(first.out, second.out);
}

TEST_F(Binary, AHeadlessRecordingIsAsLongAsTheRun) {
  // The numbers are chosen not to divide evenly. 1.5 s at 7 frames a second is 10.5 frames, so the
  // run ends with the eleventh. 48000 / 7 is no whole number either: rounding down in each frame
  // would give 11 * 6857 = 75427 sound frames, one fewer than the 75428 expected here.
  Outcome o =
      Run({"--headless", "--seconds", "1.5", "--fps", "7", "--record-audio", File("run.wav")});
  EXPECT_EQ(o.code, 0) << o.err;
  ASSERT_TRUE(fs::exists(File("run.wav"))) << o.out;
  // 44-byte header, then 16-bit stereo: 1.5 s at 48 kHz, rounded down to whole
  // sound frames at the end of the eleventh frame (11 / 7 s).
  const long long frames = 11LL * 48000 / 7;
  // Four bytes for each sound frame, two channels of two bytes: 44 + 75428 * 4 = 301756.
  EXPECT_EQ(static_cast<long long>(fs::file_size(File("run.wav"))), 44 + frames * 4);
}

TEST_F(Binary, ARecordingThatCannotBeWrittenIsAnErrorAndAFailedRun) {
  Outcome o =
      Run({"--headless", "--seconds", "0.5", "--record-audio", File("no/such/folder/run.wav")});
  // Folders missing on the way to a recording are not created, unlike those on the way to a
  // preferences file, and a lost recording turns the exit code into 1.
  EXPECT_EQ(o.code, 1);
  EXPECT_TRUE(HasLine(o.out, "[error] cannot write the sound recording '" +
                                 File("no/such/folder/run.wav") + "': No such file or directory"))
      << o.out;
}

TEST_F(Binary, ADumpShowsTheGamePlaySceneAtItsTime) {
  // Two ways to ask for a dump are tested in one run: the script's command at 0.5 s and the --dump
  // option at 1 s. Both files go through the same checks.
  WriteAll(File("script.txt"), "at 0.5 dump " + File("scripted.json") + "\n");
  Outcome o = Run({"--headless", "--scene", "3.GamePlay", "--seconds", "1.5", "--dump",
                   "1:" + File("scene.json"), "--script", File("script.txt"), "--prefs",
                   File("prefs.json")});
  EXPECT_EQ(o.code, 0) << o.out;
  EXPECT_EQ(CountPrefix(o.out, "[info] loaded scene \"3.GamePlay\""), 1) << o.out;
  for (const char* name : {"scene.json", "scripted.json"}) {
    SCOPED_TRACE(name);
    // The false makes a parse error come back as a discarded value instead of an exception; it is
    // not an object, so the next line stops the test with the file's name in the trace.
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
      // Points into d, which lives until the end of this round of the loop, so it must not be kept
      // any longer.
      if (obj["path"] == "Canvas/ScoreText") score = &obj;
    }
    ASSERT_NE(score, nullptr);
    EXPECT_EQ((*score)["text"], "0") << "nothing climbed before the count-down ends";
  }
  // Each written after the first frame starting at or after its time.
  EXPECT_NEAR(nlohmann::json::parse(ReadAll(File("scene.json")))["time"].get<double>(),
              1 + 1 / 60.0, 1e-5);
  // A frame lasts 1/60 s here, so the frame that starts at 0.5 leaves the clock at about 0.516667,
  // and the one that starts at 1 at about 1.016667. The tolerance is far below one frame, so a
  // dump taken a frame early or late fails.
  EXPECT_NEAR(nlohmann::json::parse(ReadAll(File("scripted.json")))["time"].get<double>(),
              0.5 + 1 / 60.0, 1e-5);
}

TEST_F(Binary, ADumpThatCannotBeWrittenIsAnErrorAndAFailedRun) {
  const std::string file = File("no/such/folder/scene.json");
  Outcome o = Run({"--headless", "--seconds", "0.5", "--dump", "0:" + file});
  EXPECT_EQ(o.code, 1);
  // The error has to appear exactly once; a failed dump is not repeated in later frames.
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
  // The two ends of the line are checked and the reason between them is left open, since its
  // wording may differ between systems.
  EXPECT_EQ(o.err.rfind("twinwalls: cannot open a window: ", 0), 0u) << o.err;
  EXPECT_NE(o.err.find("; try --headless\n"), std::string::npos) << o.err;
}

// ---------------------------------------------------------------- the player's data

int StoredHighScore(const std::string& file) {
  // Returns -1 when there is no score to read: for a missing file, whose text reads as empty and
  // is not JSON, for a damaged one, or for one without the entry. That keeps it apart from a
  // stored 0. An entry that is not a number makes get throw.
  const auto doc = nlohmann::json::parse(ReadAll(file), nullptr, false);
  if (doc.is_discarded() || !doc.contains("int") || !doc["int"].contains("HighScore")) return -1;
  return doc["int"]["HighScore"].get<int>();
}

TEST_F(Binary, ASecondInstanceOnAStoreInUseIsRefusedInOneLineAndTheFirstsBestScoreIsStored) {
  // Twenty minutes of play, a quarter of a second here: long enough that a busy
  // machine cannot finish the first run before the test has seen it take the store.
  const std::vector<std::string> climb = {"--headless", "--scene",    "3.GamePlay", "--seconds",
                                          "1200",       "--autoplay", "--prefs"};
  // The arguments are taken by value, so climb stays as it is for the next call. Its last element
  // is --prefs, and the path added here is that option's value.
  auto with = [&](std::vector<std::string> args, const std::string& prefs) {
    args.push_back(prefs);
    return args;
  };
  // What the first one stores when it plays alone.
  ASSERT_EQ(Run(with(climb, File("alone.json"))).code, 0);
  // The reference for the end of the test. It relies on two runs with the same arguments and no
  // --seed reaching the same score.
  const int best = StoredHighScore(File("alone.json"));
  // Without a real score here, the comparison at the end could hold for two runs that stored
  // nothing, -1 against -1.
  ASSERT_GT(best, 0);

  const std::string prefs = File("prefs.json");
  auto first = Start(with(climb, prefs));
  // Held still once it holds the store (it writes its process id into the lock).
  const std::string mine = std::to_string(first->Pid()) + "\n";
  const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
  // A lock file that does not exist yet reads as empty text, so the loop simply goes on. The short
  // sleep matters because the whole run may last just a quarter second.
  while (ReadAll(prefs + ".lock") != mine && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  // Stopping keeps the process and its hold on the store while the second one tries. The process
  // id stays valid even if the run has already ended, as it is not reaped before Wait. Should a
  // check below end the test early, the destructor of Running kills the process, stopped or not.
  ASSERT_EQ(::kill(first->Pid(), SIGSTOP), 0);
  ASSERT_EQ(ReadAll(prefs + ".lock"), mine) << "the first one never took the store";
  // Taken while the first run stands still, so a difference seen later can only come from the
  // second one.
  const FileLook before(prefs);

  Outcome second = Run({"--headless", "--seconds", "1", "--prefs", prefs});
  EXPECT_EQ(second.code, 1);
  EXPECT_EQ(second.err, "twinwalls: the game is already running with the preferences file '" +
                            prefs + "' (process " + std::to_string(first->Pid()) +
                            "); close it first or give another --prefs FILE\n");
  // Refused before the first log line, so the whole answer is the one line on standard error.
  EXPECT_EQ(second.out, "");
  EXPECT_TRUE(FileLook(prefs) == before) << "the second one wrote nothing";
  EXPECT_EQ(ReadAll(prefs + ".lock"), mine);

  // Has to come before Wait: a process that is still stopped would never end, and Wait would kill
  // it after a minute.
  ASSERT_EQ(::kill(first->Pid(), SIGCONT), 0);
  Outcome done = first->Wait();
  EXPECT_EQ(done.code, 0) << done.err;
  // Neither the pause nor the refused second run may cost the first one its result, so the score
  // equals that of the undisturbed run.
  EXPECT_EQ(StoredHighScore(prefs), best);

  // Over: the next one starts as usual.
  EXPECT_EQ(Run({"--headless", "--seconds", "0.5", "--prefs", prefs}).code, 0);
}

TEST_F(Binary, EntriesTheGameDoesNotUseSurviveARun) {
  // Two things the game cannot use: a HighScore that is text instead of a number, and a section it
  // does not know. Each gives one warning, hence the two counted below.
  WriteAll(File("P"), R"({"int":{"HighScore":"999"},"extra":{"a":1}})");
  // The home screen writes a fresh install's values in its first frame.
  Outcome o = Run({"--headless", "--scene", "2.Home", "--seconds", "1", "--prefs", File("P")});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(CountPrefix(o.out, "[warning] preferences file \"" + File("P") + "\": "), 2) << o.out;
  const auto doc = nlohmann::json::parse(ReadAll(File("P")));
  EXPECT_EQ(doc["int"]["HighScore"], "999");
  EXPECT_EQ(doc["extra"], nlohmann::json::parse(R"({"a":1})"));
  // Shows that the run really rewrote the file. Without it, the two checks above would also pass
  // on a file that was never saved.
  EXPECT_EQ(doc["int"]["DefaultPref"], 100) << "and the run's own values are there";
}

TEST_F(Binary, OddPreferencesPathsEndTheRunSoonAndAreLeftAsTheyWere) {
  const std::string memory = "; preferences are kept in memory only and not saved";
  struct Case {
    const char* what;
    std::function<std::string()> make;  // makes the path, returns it
    int code;
    std::vector<std::string> lines;  // every [warning] and [error] line, in order; "@" is the path
    std::string untouched;           // a path that must look the same afterwards ("" for none)
  };
  // The functions that make the paths run later, in the loop, one case at a time; building the
  // table creates no files. A path refused from the start leaves the game playing from memory and
  // ends with 0. A path that fails when saving loses progress, and that ends with 1.
  const Case cases[] = {
      {"a folder",
       [&] {
         fs::create_directory(File("folder"));
         // The file inside is what gets compared afterwards, so a folder that was emptied or
         // replaced would be noticed.
         WriteAll(File("folder/inside"), "keep me");
         return File("folder");
       },
       0,
       {"[error] preferences file \"@\" is a folder, not a regular file" + memory},
       File("folder/inside")},
      {"a named pipe",
       [&] {
         // Opening a pipe for reading normally blocks until somebody writes to it, so a game that
         // just opened this path would hang.
         EXPECT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
         return File("fifo");
       },
       0,
       {"[error] preferences file \"@\" is a named pipe (FIFO), not a regular file" + memory},
       File("fifo")},
      {"a device",
       [] { return std::string("/dev/null"); },
       0,
       {"[error] preferences file \"@\" is a character device, not a regular file" + memory},
       "/dev/null"},
      {"a read-only file",
       [&] {
         WriteAll(File("ro.json"), R"({"int":{"HighScore":5}})");
         // With no further option, permissions replaces the whole mode, so the file is left with
         // 0400.
         fs::permissions(File("ro.json"), fs::perms::owner_read);
         return File("ro.json");
       },
       0,
       {"[warning] preferences file \"@\" is read-only: the game reads it, but progress will not "
        "be saved"},
       File("ro.json")},
      {"a symbolic link",
       [&] {
         WriteAll(File("real.json"), R"({"int":{"HighScore":5}})");
         // A relative target is resolved from the link's own folder, so this finds real.json
         // beside it. The case names no untouched path because the run is meant to write through
         // the link.
         fs::create_symlink("real.json", File("link.json"));
         return File("link.json");
       },
       0,
       {},
       ""},
      {"a folder that is not there yet", [&] { return File("new/deeper/prefs.json"); }, 0, {}, ""},
      {"a plain file where its folder should be",
       [&] {
         // A plain file where a folder is needed makes creating that folder fail with "Not a
         // directory". Two errors follow: one when saving first fails, one when the run ends with
         // the progress still unsaved.
         WriteAll(File("blocker"), "not a folder");
         return File("blocker/prefs.json");
       },
       1,
       {"[error] cannot save preferences to \"@\": cannot create folder \"" + File("blocker") +
            "\": Not a directory; keeping them in memory and trying again",
        "[error] preferences file \"@\": the latest progress was not saved (cannot create folder "
        "\"" +
            File("blocker") + "\": Not a directory)"},
       File("blocker")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make();
    // Taken after make has created the file and before the run, so it records the state the run
    // finds. For a case with nothing to compare it looks at an empty path and is not used.
    const FileLook untouched(c.untouched.empty() ? fs::path() : fs::path(c.untouched));
    const Clock::time_point start = Clock::now();
    Outcome o = Run({"--headless", "--scene", "2.Home", "--seconds", "1", "--prefs", path});
    // One second of game time needs far less than this. The limit catches a run stuck on a pipe or
    // device long before the fixture's one minute does.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(o.code, c.code) << o.out << o.err;
    EXPECT_EQ(o.err, "");
    std::vector<std::string> said;
    for (const std::string& l : Lines(o.out))
      if (l.starts_with("[warning]") || l.starts_with("[error]")) said.push_back(l);
    std::vector<std::string> expected;
    // Works on a copy of each line and replaces its first "@" with the path. Every line in the
    // table needs one: without it, find returns npos and replace throws.
    for (std::string l : c.lines) expected.push_back(l.replace(l.find('@'), 1, path));
    EXPECT_EQ(said, expected);
    if (!c.untouched.empty()) {
      EXPECT_TRUE(FileLook(c.untouched) == untouched) << c.untouched << " changed";
      // Nothing was made beside what was refused: no lock, no copy moved aside.
      std::error_code ec;
      // Looks for names that continue the path with a dot, such as "fifo.lock" or
      // "fifo.damaged-1". For blocker/prefs.json the parent is a plain file and cannot be listed;
      // with ec that gives an empty loop instead of an exception.
      for (const auto& e : fs::directory_iterator(fs::path(path).parent_path(), ec))
        EXPECT_FALSE(e.path().string().starts_with(path + ".")) << e.path();
      EXPECT_FALSE(fs::exists(path + ".lock"));
    }
  }
  // The link stays a link, and its target holds the run.
  EXPECT_TRUE(fs::is_symlink(File("link.json")));
  EXPECT_EQ(nlohmann::json::parse(ReadAll(File("real.json")))["int"]["DefaultPref"], 100);
  // Missing folders on the way to the store are created, both levels of them here.
  EXPECT_EQ(nlohmann::json::parse(ReadAll(File("new/deeper/prefs.json")))["int"]["DefaultPref"],
            100);
}

TEST_F(Binary, ADiskThatFillsUpEndsTheRunWithAFailureThatSaysSo) {
  // A file-size limit makes every write of the store fail as a full disk would
  // ("File too large"); the old file stays as it was.
  const std::string prefs = File("prefs.json");
  const std::string old = R"({"int":{"HighScore":5}})";
  WriteAll(prefs, old);
  // The last argument is the limit in bytes. The old store's 23 bytes fit below it, but the values
  // the home screen adds do not. The log still arrives in full, because standard output is a pipe
  // and the limit concerns files.
  Outcome o = Run({"--headless", "--scene", "2.Home", "--seconds", "1", "--prefs", prefs}, 100);
  EXPECT_EQ(o.code, 1);
  // One such line for the whole run, however many saves fail in it; the loss is then stated once
  // more in the last line.
  EXPECT_EQ(CountPrefix(o.out, "[error] cannot save preferences to \"" + prefs +
                                   "\": cannot write: File too large"),
            1)
      << o.out;
  EXPECT_EQ(Lines(o.out).back(),
            "[error] preferences file \"" + prefs +
                "\": the latest progress was not saved (cannot write: File too large)");
  // The failed save must not have cut or emptied the file that was there.
  EXPECT_EQ(ReadAll(prefs), old);
}

// ---------------------------------------------------------------- files the run reads and writes

TEST_F(Binary, OnlyRegularTextFilesAreScriptsAndEveryOtherOneIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
  fs::create_directory(File("folder"));
  WriteAll(File("big.txt"), "at 0 quit\n");
  // One byte over 16 MiB, 16777217 in all. The added part reads as zeros, so the message about
  // size, not one about a NUL byte, shows that the size is checked before the content.
  fs::resize_file(File("big.txt"), (16u << 20) + 1);  // sparse
  // The text is split in two because a hex escape takes every hex digit that follows: written in
  // one piece, the "a" of "at" would become part of \xBF.
  WriteAll(File("bom.txt"),
           "\xEF\xBB\xBF"
           "at 0.2 quit\n");
  // The length is given because the text would otherwise end at its NUL. Each line has 9 bytes
  // with its newline, 18 together, and the NUL is the seventh byte of the second line, the column
  // the message names.
  WriteAll(File("nul.txt"), std::string("at 0 tap\nat 1 t\0p\n", 18));
  // 0xE9 opens a three-byte character in UTF-8, but a newline follows. It is the sixth byte of its
  // line, and being inside a comment does not excuse it.
  WriteAll(File("latin1.txt"), "at 0 tap\n# caf\xE9\n");
  struct Case {
    std::string file;
    int code;
    std::string err;
  };
  // The last case is the one that is accepted: a byte order mark at the start is skipped, and the
  // script quits the run with 0.
  const Case cases[] = {
      {File("fifo"), 2,
       "twinwalls: the script '" + File("fifo") + "' is a named pipe (FIFO), not a regular file\n"},
      {File("folder"), 2,
       "twinwalls: the script '" + File("folder") + "' is a folder, not a regular file\n"},
      {"/dev/zero", 2,
       "twinwalls: the script '/dev/zero' is a character device, not a regular file\n"},
      {File("big.txt"), 2,
       "twinwalls: the script '" + File("big.txt") + "' is larger than 16 MiB\n"},
      {File("missing.txt"), 2,
       "twinwalls: the script '" + File("missing.txt") + "' does not exist\n"},
      {File("nul.txt"), 2,
       "twinwalls: " + File("nul.txt") + ":2: a NUL byte at column 7: this is not a text file\n"},
      {File("latin1.txt"), 2,
       "twinwalls: " + File("latin1.txt") + ":2: not UTF-8 text (byte 0xE9 at column 6)\n"},
      {File("bom.txt"), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Clock::time_point start = Clock::now();
    Outcome o =
        Run({"--headless", "--seconds", "5", "--script", c.file, "--prefs", File("prefs.json")});
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.err, c.err);
    if (c.code != 0) {
      EXPECT_EQ(o.out, "") << "the game never started";
    }
  }
}

TEST_F(Binary, AnOutputFileThatCannotBeWrittenNamesTheFileAndWhyAndFailsTheRun) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string out, err;  // a line of standard output or the whole of standard error
  };
  // The two log cases fail at different moments. A file that cannot be made is reported on
  // standard error. /dev/full opens normally and fails on writing, so that error appears on
  // standard output.
  const Case cases[] = {
      {"a screenshot",
       {"--screenshot", "0.2:" + File("no/such/folder/shot.png")},
       "[error] cannot write the screenshot '" + File("no/such/folder/shot.png") +
           "': No such file or directory",
       ""},
      {"a log file that cannot be made",
       {"--log", File("no/such/folder/run.log")},
       "",
       "twinwalls: cannot write the log file '" + File("no/such/folder/run.log") +
           "': No such file or directory\n"},
      {"a log file on a full disk",
       {"--log", "/dev/full"},
       "[error] cannot write the log file '/dev/full': No space left on device",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--headless", "--seconds", "0.5", "--prefs",
                                     File("prefs.json")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The full disk needs something to log: a damaged store does.
    WriteAll(File("prefs.json"), "garbage");
    Outcome o = Run(args);
    EXPECT_EQ(o.code, 1) << o.out << o.err;
    if (!c.out.empty()) {
      EXPECT_EQ(CountPrefix(o.out, c.out), 1) << o.out;
    }
    EXPECT_EQ(o.err, c.err);
    // A round can leave a copy of its damaged store aside; clearing it lets the next round begin
    // with the same folder.
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with("prefs.json.damaged-")) fs::remove(e.path());
  }
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The width and height a PNG's header gives.
std::pair<uint32_t, uint32_t> PngSize(const std::string& file) {
  // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
  // so the width is at byte 16 and the height at byte 20. A missing file reads as empty and gives
  // 0 by 0, which no case expects.
  const std::string png = ReadAll(file);
  // Reads four bytes, highest first: 00 00 02 D0 gives 0x2D0 = 720. The cast to unsigned char
  // matters where char is signed, as a byte like D0 would otherwise fill the upper bits with ones.
  auto word = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4 && at + i < png.size(); ++i)
      v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return {word(16), word(20)};
}

// A headless run laid out for a phone's shape saves the screen it would show.
TEST_F(Binary, AHeadlessRunOnAPhonesShapeSavesItsTallerScreen) {
  // The picture is 720 wide and its height follows the phone's shape: 720 * 915 / 412 is 1599.03,
  // giving 1599, and 720 * 2400 / 1080 is 1600. The wide 1280x720 would come to 405 but stays at
  // 1280, the height of the 720x1280 case.
  const struct {
    const char* screen;
    uint32_t height;
  } cases[] = {{"412x915", 1599}, {"1080x2400", 1600}, {"720x1280", 1280}, {"1280x720", 1280}};
  for (const auto& c : cases) {
    const std::string shot = File(std::string("shot-") + c.screen + ".png");
    // The shot is due at 0.1 s, well inside the 0.2 s the run lasts. Each shape gets a file name
    // of its own, so a picture from an earlier round cannot pass for this one's.
    Outcome o = Run({"--headless", "--screen", c.screen, "--scene", "2.Home", "--seconds", "0.2",
                     "--prefs", File("prefs.json"), "--screenshot", "0.1:" + shot});
    ASSERT_EQ(o.code, 0) << c.screen << ": " << o.out << o.err;
    EXPECT_EQ(PngSize(shot), std::make_pair(720u, c.height)) << c.screen;
  }
}

}  // namespace
}  // namespace tw
