/*
 * Checks the script language in two halves: the parser turns text into timed commands or one exact
 * error message, and the runner plays those commands against a small engine scene. The runner
 * tests go through a fixture that parses a script, then alternates the runner's step with an
 * engine frame of 1/60 s, so a command's effect is visible in the frame it was due. Time is
 * counted in those frames rather than read from a clock, which lets the tests state the very frame
 * in which something must happen. Pointer gestures, waits, overlay cards, dumps and the exit code
 * are judged from engine state, kept log lines and recorded callbacks.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/engine.h"

namespace tw {
namespace {

using Op = ScriptCommand::Op;
using namespace std::string_literals;

// Parses text that is expected to be valid. A refusal is recorded but does not stop the test, and
// a script is returned anyway, so callers check the size or use at() before reading commands.
Script Parse(const std::string& text) {
  Script s;
  std::string error;
  EXPECT_TRUE(ParseScript(text, "play.txt", s, error)) << error;
  return s;
}

TEST(ScriptParse, EveryCommandIsRead) {
  Script s = Parse(
      "# a whole run\n"
      "\n"
      "at 0 tap\n"
      "at 0.5 tap 360 640\n"
      "  at 1 press Retry  \n"
      "at 1 press Canvas/Fail/Retry\n"
      "at 1.25 key back\n"
      "at 1.5 text  Ada  Lovelace\n"
      "at 2 drag 100 200 600 200 0.5\n"
      "at 3 background\n"
      "at 3 foreground\n"
      "at 4 offline\n"
      "at 4 online\n"
      "at 5 screenshot shots/end.png\n"
      "\tat 6\tquit\r\n");
  ASSERT_EQ(s.commands.size(), 13u);
  const std::vector<Op> ops = {
      Op::Tap,        Op::TapAt,      Op::Press,   Op::Press,  Op::KeyDown,    Op::Text, Op::Drag,
      Op::Background, Op::Foreground, Op::Offline, Op::Online, Op::Screenshot, Op::Quit};
  for (size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(s.commands[i].op, ops[i]) << "command " << i;
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_DOUBLE_EQ(s.commands[1].at, 0.5);
  EXPECT_EQ(s.commands[1].x1, 360);
  EXPECT_EQ(s.commands[1].y1, 640);
  EXPECT_EQ(s.commands[2].arg, "Retry");
  EXPECT_EQ(s.commands[3].arg, "Canvas/Fail/Retry");
  EXPECT_EQ(s.commands[4].key, Key::Back);
  EXPECT_EQ(s.commands[5].arg, "Ada  Lovelace") << "the rest of the line, inner spaces kept";
  EXPECT_EQ(s.commands[6].x2, 600);
  EXPECT_DOUBLE_EQ(s.commands[6].seconds, 0.5);
  EXPECT_EQ(s.commands[11].arg, "shots/end.png");
  EXPECT_EQ(s.commands[12].line, 15);
}

// Each row of the command table is what the parser takes for a line of its
// shape (a row hidden behind another of its name would fail here), and what
// --help lists.
TEST(ScriptParse, EveryRowOfTheCommandTableReadsALineOfItsShape) {
  // Keys are a row's name and arguments joined by a space, so the two forms of tap stay distinct.
  // A new row in the command table needs a line here.
  const std::map<std::string, std::string> lines = {
      {"tap", "tap"},
      {"tap X Y", "tap 10 20"},
      {"press NAME", "press Canvas/Retry"},
      {"key NAME", "key f11"},
      {"text STRING", "text Ada"},
      {"drag X1 Y1 X2 Y2 SECONDS", "drag 1 2 3 4 0.5"},
      {"background", "background"},
      {"foreground", "foreground"},
      {"offline", "offline"},
      {"online", "online"},
      {"screenshot FILE", "screenshot a.png"},
      {"dump FILE", "dump a.json"},
      {"wait NAME [SECONDS]", "wait Retry 5"},
      {"quit", "quit"},
  };
  const std::string help = HelpText();
  for (const ScriptCommandInfo& row : ScriptCommandTable()) {
    std::string shape(row.name);
    if (!row.args.empty()) shape.append(" ").append(row.args);
    SCOPED_TRACE(shape);
    // Fatal on purpose: the at() below would throw for a shape that is not in the map.
    ASSERT_TRUE(lines.count(shape)) << "a row this test has no line for";
    Script s = Parse("at 0 " + lines.at(shape) + "\n");
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0].op, row.op);
    // The two spaces after the shape keep "tap" from being satisfied by the help line for "tap X
    // Y", where a single space follows the word.
    EXPECT_NE(help.find("\n  " + shape + "  "), std::string::npos);
  }
}

// The second wait gives its own limit of 2.5 s, while the first falls back to the default. The two
// lines at 1 s show that equal times are in order, and the "after" lines between them take no part
// in that comparison.
TEST(ScriptParse, WaitDumpAndAfterAreRead) {
  Script s = Parse(
      "at 1 dump out/scene.json\n"
      "after 0.5 wait Canvas/Fail/Retry\n"
      "after 0 wait AdClose 2.5\n"
      "at 1 wait /Canvas/Fail\n"
      "at 3 tap\n");
  ASSERT_EQ(s.commands.size(), 5u);
  const ScriptCommand& dump = s.commands[0];
  EXPECT_EQ(dump.op, Op::Dump);
  EXPECT_EQ(dump.arg, "out/scene.json");
  EXPECT_FALSE(dump.after);
  const ScriptCommand& wait = s.commands[1];
  EXPECT_EQ(wait.op, Op::Wait);
  EXPECT_TRUE(wait.after);
  EXPECT_DOUBLE_EQ(wait.at, 0.5);
  EXPECT_EQ(wait.arg, "Canvas/Fail/Retry");
  EXPECT_DOUBLE_EQ(wait.seconds, kDefaultWaitSeconds);
  EXPECT_EQ(s.commands[2].arg, "AdClose");
  EXPECT_DOUBLE_EQ(s.commands[2].seconds, 2.5);
  EXPECT_DOUBLE_EQ(s.commands[2].at, 0);
  EXPECT_EQ(s.commands[3].arg, "Canvas/Fail")
      << "an 'at' after 'after' lines compares with the last 'at'";
  EXPECT_EQ(s.commands[4].line, 5);
}

TEST(ScriptParse, EveryKeyNameIsKnown) {
  const std::pair<const char*, Key> keys[] = {{"back", Key::Back},
                                              {"space", Key::Space},
                                              {"up", Key::Up},
                                              {"enter", Key::Enter},
                                              {"backspace", Key::Backspace}};
  // at(0) throws if the parse failed and left no command, where an index would read past the end
  // of an empty vector.
  for (auto [name, key] : keys)
    EXPECT_EQ(Parse(std::string("at 0 key ") + name).commands.at(0).key, key) << name;
}

TEST(ScriptParse, ALeadingSlashOnAPathMeansARoot) {
  // The slash is dropped from the stored path, so both spellings give the runner the same
  // argument.
  EXPECT_EQ(Parse("at 0 press /Canvas/Retry").commands.at(0).arg, "Canvas/Retry");
}

// A script and the whole message it must produce, including the program name, file and line.
struct BadLine {
  const char* text;
  const char* error;
};

TEST(ScriptParse, ABadLineIsReportedWithItsNumber) {
  // Each message is compared in full, so rewording one in the parser means changing its row here.
  // A single number after tap counts as a malformed X Y pair, while a third number is reported as
  // an extra value. In the row with 2, "after 1" and 1.5, the time 1.5 is still measured against
  // the 2 of the last "at".
  const BadLine cases[] = {
      {"at 0 tap\n\n# fine so far\nat 1 jump", "twinwalls: play.txt:4: unknown command 'jump'"},
      {"tap",
       "twinwalls: play.txt:1: expected 'at SECONDS command' or 'after SECONDS command', got "
       "'tap'"},
      {"later 1 tap",
       "twinwalls: play.txt:1: expected 'at SECONDS command' or 'after SECONDS command', got "
       "'later 1 tap'"},
      {"after", "twinwalls: play.txt:1: a time in seconds is missing after 'after'"},
      {"after soon tap", "twinwalls: play.txt:1: 'soon' is not a time in seconds"},
      {"after -0.5 tap", "twinwalls: play.txt:1: '-0.5' is not a time in seconds"},
      {"after 1", "twinwalls: play.txt:1: a command is missing after the time"},
      {"at 2 tap\nafter 1 tap\nat 1.5 tap",
       "twinwalls: play.txt:3: times must not go backwards: 1.5 comes after 2"},
      {"at 0 wait", "twinwalls: play.txt:1: wait needs an object name"},
      {"at 0 wait Canvas//Fail",
       "twinwalls: play.txt:1: 'Canvas//Fail' is not an object name or a '/'-separated path"},
      {"at 0 wait Fail 0",
       "twinwalls: play.txt:1: wait NAME SECONDS needs a limit above 0 seconds, got '0'"},
      {"at 0 wait Fail -3",
       "twinwalls: play.txt:1: wait NAME SECONDS needs a limit above 0 seconds, got '-3'"},
      {"at 0 dump", "twinwalls: play.txt:1: dump needs a file name"},
      {"at", "twinwalls: play.txt:1: a time in seconds is missing after 'at'"},
      {"at soon tap", "twinwalls: play.txt:1: 'soon' is not a time in seconds"},
      {"at -1 tap", "twinwalls: play.txt:1: '-1' is not a time in seconds"},
      {"at 1", "twinwalls: play.txt:1: a command is missing after the time"},
      {"at 2 tap\nat 1 tap", "twinwalls: play.txt:2: times must not go backwards: 1 comes after 2"},
      {"at 0 tap 100", "twinwalls: play.txt:1: expected X Y canvas pixels, got '100'"},
      {"at 0 tap x y", "twinwalls: play.txt:1: expected X Y canvas pixels, got 'x y'"},
      {"at 0 tap 800 100", "twinwalls: play.txt:1: position 800 100 is off the 720 x 1280 canvas"},
      {"at 0 tap 10 -1", "twinwalls: play.txt:1: position 10 -1 is off the 720 x 1280 canvas"},
      {"at 0 tap 1 2 3", "twinwalls: play.txt:1: tap X Y takes no values, got '3'"},
      {"at 0 press", "twinwalls: play.txt:1: press needs a button name"},
      {"at 0 press Canvas//Retry",
       "twinwalls: play.txt:1: 'Canvas//Retry' is not a button name or a '/'-separated path"},
      {"at 0 press Canvas/",
       "twinwalls: play.txt:1: 'Canvas/' is not a button name or a '/'-separated path"},
      {"at 0 key escape",
       "twinwalls: play.txt:1: unknown key 'escape' (keys: back, space, up, enter, backspace, "
       "left, "
       "right, f11)"},
      {"at 0 key",
       "twinwalls: play.txt:1: unknown key '' (keys: back, space, up, enter, backspace, left, "
       "right, f11)"},
      {"at 0 key back space", "twinwalls: play.txt:1: key NAME takes no values, got 'space'"},
      {"at 0 text", "twinwalls: play.txt:1: text needs a string to type"},
      {"at 0 drag 1 2 3 4", "twinwalls: play.txt:1: drag needs X1 Y1 X2 Y2 SECONDS, got '1 2 3 4'"},
      {"at 0 drag 1 2 3 4 -1",
       "twinwalls: play.txt:1: drag needs X1 Y1 X2 Y2 SECONDS, got '1 2 3 4 -1'"},
      {"at 0 drag 1 2 3 4 1 5",
       "twinwalls: play.txt:1: drag X1 Y1 X2 Y2 SECONDS takes no values, got '5'"},
      {"at 0 drag 1 2 3 4000 1",
       "twinwalls: play.txt:1: position 3 4000 is off the 720 x 1280 canvas"},
      {"at 0 screenshot", "twinwalls: play.txt:1: screenshot needs a file name"},
      {"at 0 quit now", "twinwalls: play.txt:1: quit takes no values, got 'now'"},
      {"at 0 background 1", "twinwalls: play.txt:1: background takes no values, got '1'"},
  };
  for (const BadLine& c : cases) {
    // A fresh script and error for each row, so a message left by the row before cannot satisfy
    // this one.
    Script s;
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, "play.txt", s, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A taller screen has a taller canvas: a tap near its bottom is on it, and
// the message names the canvas the script runs on.
TEST(ScriptParse, PositionsMayReachTheBottomOfATallerCanvas) {
  // The last argument of ParseScript is the canvas height, 1280 when left out. With 1599 a y of
  // 1599 is accepted and 1600 refused, while 1500 is refused on the default canvas.
  Script s;
  std::string error;
  EXPECT_TRUE(
      ParseScript("at 0 tap 360 1599\nat 1 drag 10 1500 10 20 0.5\n", "play.txt", s, error, 1599))
      << error;
  EXPECT_FALSE(ParseScript("at 0 tap 360 1600", "play.txt", s, error, 1599));
  EXPECT_EQ(error, "twinwalls: play.txt:1: position 360 1600 is off the 720 x 1599 canvas");
  EXPECT_FALSE(ParseScript("at 0 tap 360 1500", "play.txt", s, error));
  EXPECT_EQ(error, "twinwalls: play.txt:1: position 360 1500 is off the 720 x 1280 canvas");
}

// The string literals are split after \xBF because a hex escape takes in as many hex digits as
// follow: the "a" of "at" would otherwise become part of the byte.
TEST(ScriptParse, TheTextMustBeUtf8WithoutNulBytesAndMayStartWithAByteOrderMark) {
  // The mark some editors write first is not part of the first line.
  Script s = Parse(
      "\xEF\xBB\xBF"
      "at 0.5 tap\nat 1 text Caf\xC3\xA9 \xF0\x9F\xA5\xB7\n");
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].line, 1);
  EXPECT_EQ(s.commands[1].arg, "Caf\xC3\xA9 \xF0\x9F\xA5\xB7");

  struct Case {
    std::string text, error;  // the text may hold NUL bytes
  };
  // The s suffix keeps the bytes after a NUL, where a plain literal would be cut at the first one.
  // Columns count bytes from 1 and name the first byte of a bad sequence: in "at 1 text a" the
  // last letter is column 11, so the NUL after it is column 12. In the last row just one leading
  // mark is removed; the second is ordinary text and spoils the first word.
  const Case cases[] = {
      {"at 0 tap\nat 1 text a\0b\n"s,
       "twinwalls: play.txt:2: a NUL byte at column 12: this is not a text file"},
      {"# binary\n\0\0\0"s,
       "twinwalls: play.txt:2: a NUL byte at column 1: this is not a text file"},
      {"at 0 tap\n# caf\xE9 in Latin-1\n",
       "twinwalls: play.txt:2: not UTF-8 text (byte 0xE9 at column 6)"},
      {"at 0 text \xC0\xAF",
       "twinwalls: play.txt:1: not UTF-8 text (byte 0xC0 at column 11)"},  // overlong '/'
      {"at 0 text \xE0\x80\xAF", "twinwalls: play.txt:1: not UTF-8 text (byte 0xE0 at column 11)"},
      {"at 0 text \xED\xA0\x80",
       "twinwalls: play.txt:1: not UTF-8 text (byte 0xED at column 11)"},  // a surrogate
      {"at 0 text \xF4\x90\x80\x80",
       "twinwalls: play.txt:1: not UTF-8 text (byte 0xF4 at column 11)"},
      {"at 0 text \xE2\x82",
       "twinwalls: play.txt:1: not UTF-8 text (byte 0xE2 at column 11)"},  // cut short
      {"at 0 text \x80", "twinwalls: play.txt:1: not UTF-8 text (byte 0x80 at column 11)"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "at 0 tap",
       "twinwalls: play.txt:1: expected 'at SECONDS command' or 'after SECONDS command', got "
       "'\xEF\xBB\xBF"
       "at 0 tap'"},
  };
  for (const Case& c : cases) {
    Script bad;
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, "play.txt", bad, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ScriptParse, AnErrorQuotesALongLineOnlyInPart) {
  Script s;
  std::string error;
  // The message keeps 57 bytes of the line and adds "...", 60 in all, however long the line is.
  const std::string line = "tap " + std::string(100000, 'x');
  EXPECT_FALSE(ParseScript(line, "play.txt", s, error));
  EXPECT_EQ(
      error,
      "twinwalls: play.txt:1: expected 'at SECONDS command' or 'after SECONDS command', got '" +
          line.substr(0, 57) + "...'");
  // A cut never splits a character: the e-acute that would be cut in two goes.
  EXPECT_FALSE(ParseScript("at 0 " + std::string(56, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9", "play.txt",
                           s, error));
  // The command is 56 letters and three two-byte characters, 62 bytes. A cut at 57 would fall
  // between the two bytes of the first e-acute, so the quote ends at 56.
  EXPECT_EQ(error, "twinwalls: play.txt:1: unknown command '" + std::string(56, 'a') + "...'");
}

TEST(ScriptParse, AMissingFileIsAnError) {
  Script s;
  std::string error;
  EXPECT_FALSE(LoadScript("/nonexistent/play.txt", s, error));
  EXPECT_EQ(error, "twinwalls: the script '/nonexistent/play.txt' does not exist");
}

// ---------------------------------------------------------------- the runner

// A canvas with a "Fail" panel holding a "Retry" button in the middle of the
// screen and a "Locked" button that is not interactable.
struct RunnerFixture : ::testing::Test {
  // Declared ahead of the button pointers, which point into objects this engine creates.
  Engine e;
  Button* retry = nullptr;
  Button* locked = nullptr;
  int retries = 0, lockedClicks = 0;
  // Start time of the next frame in seconds. It carries on between calls of Run, so a test can
  // advance in steps, and a second runner in the same test starts at a later time than zero.
  double now = 0;
  // File names handed to the screenshot callback; no picture is taken.
  std::vector<std::string> shots;

  void SetUp() override {
    e.Logger().SetStdout(false);
    // Lines are kept so that Contains can search them, although nothing goes to stdout.
    e.Logger().KeepLines(true);
    e.Build([&] {
      GameObject& canvas = e.Create("Canvas");
      canvas.AddComponent<Canvas>();
      GameObject& panel = e.Create("Fail", &canvas);
      GameObject& r = e.Create("Retry", &panel);
      retry = &r.AddComponent<Button>();
      retry->size = {200, 80, 0};
      // The label lies over the middle of the button, so a tap at the centre has to reach Retry
      // through its child.
      GameObject& label = e.Create("Label", &r);
      label.AddComponent<Text>().size = {180, 60, 0};
      GameObject& l = e.Create("Locked", &canvas);
      // 300 below the centre, well clear of Retry, whose height of 80 reaches 40 either way.
      l.GetTransform().SetLocalPosition({0, -300, 0});
      locked = &l.AddComponent<Button>();
      locked->interactable = false;
    });
    retry->AddListener([this] { ++retries; });
    locked->AddListener([this] { ++lockedClicks; });
  }

  // The callback captures the fixture, so the returned runner must not be used after the test's
  // fixture is gone.
  ScriptRunner Runner(const std::string& text) {
    return ScriptRunner(e, Parse(text), [this](const std::string& f) { shots.push_back(f); });
  }
  // Runs frames of 1/60 s, performing the script before each, as the loop does.
  void Run(ScriptRunner& runner, int frames) {
    // Finished is checked again after Perform, so a script that quits or fails there gets no
    // further frame and now stays at the moment it ended.
    for (int i = 0; i < frames && !runner.Finished(); ++i) {
      // The script comes before the frame so that its input is already there when the frame runs.
      runner.Perform(now);
      if (runner.Finished()) break;
      e.Frame(1.0 / 60);
      now += 1.0 / 60;
    }
  }
};

TEST_F(RunnerFixture, ATapIsAPressOnThePlayAreaInTheFrameItIsDue) {
  ScriptRunner run = Runner("at 0.5 tap");
  // Thirty frames start at 0 to 29/60 s, about 0.483, so the tap is not yet due. The next one
  // starts at 0.5.
  Run(run, 30);
  EXPECT_FALSE(e.Input().PointerDown()) << "frame 29 starts just before 0.5 s";
  // Selected beforehand, so that the null check below shows the tap clearing something.
  e.UI().SetSelected(&retry->GetGameObject());
  Run(run, 1);
  EXPECT_TRUE(e.Input().PointerDown());
  EXPECT_EQ(e.UI().Selected(), nullptr) << "a tap on the play area clears the selection";
  Run(run, 1);
  EXPECT_FALSE(e.Input().PointerDown());
}

TEST_F(RunnerFixture, ATapAtAPointPressesThereAndReleasesInTheNextFrame) {
  // Canvas pixels run from the top left over 720 x 1280, while the pointer position has its origin
  // at the centre with y upwards, so 360 640 becomes 0, 0.
  ScriptRunner run = Runner("at 0 tap 360 640");  // the centre of the screen: the Retry button
  Run(run, 1);
  EXPECT_TRUE(e.Input().PointerDown());
  EXPECT_TRUE(e.Input().PointerHeld());
  EXPECT_EQ(e.Input().PointerPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(e.UI().Selected(), &retry->GetGameObject());
  // The click counts on release, so nothing has been clicked while the pointer is still held.
  EXPECT_EQ(retries, 0);
  Run(run, 1);
  EXPECT_TRUE(e.Input().PointerUp());
  EXPECT_EQ(retries, 1);
}

TEST_F(RunnerFixture, PressingAButtonByNameOrPathClicksIt) {
  for (const char* name : {"Retry", "Canvas/Fail/Retry"}) {
    // The count starts again for each name, so each form has to click the button by itself.
    retries = 0;
    ScriptRunner run = Runner(std::string("at 0 press ") + name);
    Run(run, 3);
    EXPECT_EQ(retries, 1) << name;
    EXPECT_FALSE(run.Failed()) << name;
    EXPECT_EQ(e.Logger().ErrorCount(), 0) << name;
  }
  EXPECT_EQ(e.UI().Selected(), &retry->GetGameObject())
      << "the press selects the button, as a finger's does";
}

TEST_F(RunnerFixture, AButtonCoveredAtItsCentreIsStillPressed) {
  // The cover fills the canvas and is created after the panel under the same parent. Pressing by
  // name must act on the named button, not on whatever lies at its centre.
  e.Build([&] {
    GameObject& cover = e.Create("Cover", e.Find("Canvas"));
    cover.AddComponent<UiImage>().size = {720, 1280, 0};
  });
  ScriptRunner run = Runner("at 0 press Retry");
  Run(run, 2);
  EXPECT_EQ(retries, 1);
}

TEST_F(RunnerFixture, PressingAMissingButtonFailsTheRun) {
  // A wrong name, a path with a step missing, a path that does not start at
  // a root, and a hidden button.
  for (const char* name : {"Continue", "Canvas/Retry", "Fail/Retry", "Retry"}) {
    // Retry comes last because hiding the button lasts for the rest of the test; the names before
    // it have to fail while the button is active.
    if (std::string(name) == "Retry") retry->GetGameObject().SetActive(false);
    // The quit at 1 s lies far beyond the five frames run, so a finished script here means the
    // press ended it.
    ScriptRunner run = Runner(std::string("at 0 press ") + name + "\nat 1 quit");
    Run(run, 5);
    EXPECT_TRUE(run.Finished()) << name;
    EXPECT_TRUE(run.Failed()) << name;
    EXPECT_EQ(run.ExitCode(), 1) << name;
    EXPECT_TRUE(e.Logger().Contains("[error] script play.txt:1: press " + std::string(name) +
                                    ": no active button has that name"))
        << name;
  }
  EXPECT_EQ(retries, 0);
}

// Unlike a missing name, a disabled button is a legitimate state of the game, so the script
// carries on. Neither a click nor a selection may come of it.
TEST_F(RunnerFixture, PressingAButtonThatIsNotInteractableOnlyWarns) {
  ScriptRunner run = Runner("at 0 press Locked");
  Run(run, 3);
  EXPECT_EQ(lockedClicks, 0);
  EXPECT_FALSE(run.Failed());
  EXPECT_TRUE(e.Logger().Contains(
      "[warning] script play.txt:1: press Locked: the button is not interactable"));
  EXPECT_EQ(e.UI().Selected(), nullptr);
}

TEST_F(RunnerFixture, OfflineAndOnlineSwitchTheReachability) {
  ScriptRunner run = Runner("at 0.1 offline\nat 0.2 online");
  // Eight frames reach 7/60 s, about 0.117, past the offline at 0.1 but short of the online at
  // 0.2. Six more reach 13/60, about 0.217.
  Run(run, 8);
  EXPECT_EQ(e.App().InternetReachability(), Reachability::NotReachable);
  EXPECT_FALSE(e.App().Online());
  Run(run, 6);
  EXPECT_EQ(e.App().InternetReachability(), Reachability::LocalNetwork);
}

TEST_F(RunnerFixture, BackgroundAndForegroundTellTheApp) {
  ScriptRunner run = Runner("at 0 background\nat 0.1 foreground");
  Run(run, 1);
  EXPECT_TRUE(e.App().InBackground());
  // Six more frames start at 1/60 to 6/60 s, and the last of them is the 0.1 s of the foreground.
  Run(run, 6);
  EXPECT_FALSE(e.App().InBackground());
}

TEST_F(RunnerFixture, QuitStopsTheScriptAndLaterCommandsNeverRun) {
  // The offline is due in the same frame as the quit but written after it, so it shows that the
  // rest of that frame's commands are dropped too.
  ScriptRunner run = Runner("at 0.5 quit\nat 0.5 offline\nat 0.6 screenshot late.png");
  Run(run, 100);
  EXPECT_TRUE(run.Finished());
  EXPECT_FALSE(run.Failed());
  EXPECT_EQ(run.ExitCode(), 0);
  // Compared with a tolerance because now is a sum of thirty sixtieths and carries rounding.
  EXPECT_NEAR(now, 0.5, 1e-9) << "30 frames ran";
  EXPECT_TRUE(e.App().Online());
  EXPECT_TRUE(shots.empty());
}

TEST_F(RunnerFixture, KeysTextAndScreenshotsArePassedOn) {
  e.Build([&] {
    GameObject& f = e.Create("Name", e.Find("Canvas"));
    // 400 above the centre is canvas y 640 - 400 = 240, where the script taps to give the field
    // the focus before typing.
    f.GetTransform().SetLocalPosition({0, 400, 0});
    f.AddComponent<InputField>().size = {400, 80, 0};
  });
  ScriptRunner run = Runner(
      "at 0 tap 360 240\nat 0.1 text Ada\nat 0.1 key backspace\nat 0.2 key back\n"
      "at 0.2 screenshot a.png");
  // Seven frames reach 0.1 s. The text and the backspace share that frame and must act in written
  // order, which leaves "Ad".
  Run(run, 7);
  auto* field = e.Find("Name")->GetComponent<InputField>();
  EXPECT_EQ(field->Value(), "Ad");
  // Six more end with the frame at 0.2 s, because KeyDown is read for the frame just run.
  Run(run, 6);
  EXPECT_TRUE(e.Input().KeyDown(Key::Back));
  EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
  EXPECT_TRUE(run.WantsScreenshots());
}

TEST_F(RunnerFixture, AWaitHoldsTheScriptUntilItsObjectIsActive) {
  GameObject& panel = *e.Find("Fail");
  panel.SetActive(false);
  ScriptRunner run =
      Runner("at 0 wait Canvas/Fail\nat 0.1 screenshot late.png\nafter 0.25 offline");
  Run(run, 30);
  EXPECT_TRUE(shots.empty()) << "held: the panel is hidden";
  panel.SetActive(true);
  Run(run, 1);  // starts at 0.5 s
  EXPECT_EQ(shots, std::vector<std::string>{"late.png"}) << "its time passed while held: at once";
  // These start at 31/60 to 44/60 s, just short of the 0.75 s at which 0.25 s have passed since
  // the screenshot at 0.5.
  Run(run, 14);
  EXPECT_TRUE(e.App().Online()) << "0.25 s after the screenshot ran, not after 0.1 s";
  Run(run, 1);  // 0.75 s
  EXPECT_FALSE(e.App().Online());
  EXPECT_FALSE(run.Failed());
}

TEST_F(RunnerFixture, AWaitPastItsLimitFailsTheRunNamingWhatItWaitedFor) {
  ScriptRunner run = Runner("at 0 wait Canvas/Ghost 1\nat 0 offline");
  // The limit counts from the start of the wait at 0 s, and the frame that starts at exactly 1 s
  // is still within it. The next, at 61/60 s, is the first one past it.
  Run(run, 61);  // up to the frame starting at 1 s
  EXPECT_FALSE(run.Finished()) << "a whole second is allowed";
  Run(run, 1);
  EXPECT_TRUE(run.Failed());
  EXPECT_EQ(run.ExitCode(), 1);
  EXPECT_TRUE(e.Logger().Contains(
      "[error] script play.txt:1: wait Canvas/Ghost: nothing active has that name after 1 s"));
  EXPECT_TRUE(e.App().Online()) << "the commands after it never ran";
}

TEST_F(RunnerFixture, AfterCountsFromWhenThePreviousCommandRan) {
  ScriptRunner run = Runner("after 0.2 offline\nafter 0.3 online\nafter 0 background");
  // With no command before it, the first "after" counts from 0: twelve frames reach 11/60 s and
  // the thirteenth starts at 0.2. The online then comes at 0.2 + 0.3 = 0.5 s, not at 0.3.
  Run(run, 12);
  EXPECT_TRUE(e.App().Online());
  Run(run, 1);  // 0.2 s
  EXPECT_FALSE(e.App().Online());
  Run(run, 17);
  EXPECT_FALSE(e.App().Online());
  Run(run, 1);  // 0.5 s
  EXPECT_TRUE(e.App().Online());
  EXPECT_TRUE(e.App().InBackground()) << "after 0 runs in the same frame";
}

TEST_F(RunnerFixture, PressFindsTheButtonsOfTheCardsBeforeTheScenes) {
  int cardPresses = 0;
  OverlayCard card;
  card.kind = OverlayCard::Kind::Advert;
  OverlayButton same;
  same.name = "Retry";  // also a scene button: the card covers it
  same.onPress = [&] { ++cardPresses; };
  OverlayButton close;
  close.name = "AdClose";
  // Disabled, yet the wait on its name must still succeed, since a wait asks for presence and not
  // for a usable button.
  close.enabled = false;
  close.onPress = [&] { ++cardPresses; };
  card.buttons = {same, close};
  e.Overlays().Show(card);

  ScriptRunner run = Runner("at 0 wait AdClose\nat 0 press Retry\nat 0 press AdClose");
  Run(run, 3);
  // Both card buttons add to the same count, so 1 means that Retry on the card was pressed and the
  // disabled AdClose was not.
  EXPECT_EQ(cardPresses, 1);
  EXPECT_EQ(retries, 0);
  EXPECT_FALSE(run.Failed());
  EXPECT_TRUE(e.Logger().Contains(
      "[warning] script play.txt:3: press AdClose: the button is not interactable"));
}

TEST_F(RunnerFixture, ASceneButtonUnderAFullScreenCardIsNotPressed) {
  // A card as constructed by default has no button called Retry, so the name leads to the scene's
  // button, which the card covers. That is a warning and not a failed run, as for a disabled
  // button.
  e.Overlays().Show(OverlayCard{});
  ScriptRunner run = Runner("at 0 press Retry");
  Run(run, 3);
  EXPECT_EQ(retries, 0);
  EXPECT_FALSE(run.Failed());
  EXPECT_TRUE(
      e.Logger().Contains("[warning] script play.txt:1: press Retry: a card covers the game"));
}

TEST_F(RunnerFixture, ADumpWithoutAHookIsWrittenAtOnceAndAFailureFailsTheRun) {
  const std::string good = ::testing::TempDir() + "/runner_dump.json";
  // The runner is given a screenshot callback but no dump hook, so it writes the file itself,
  // within the single frame run below. The second path lies in a directory that does not exist,
  // and that failure counts although the first dump succeeded.
  ScriptRunner run = Runner("at 0 dump " + good + "\nat 0 dump /nonexistent/dir/scene.json");
  Run(run, 1);
  std::ifstream in(good);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "{");
  EXPECT_TRUE(run.Failed());
  EXPECT_TRUE(
      e.Logger().Contains("[error] cannot write the scene dump /nonexistent/dir/scene.json: No "
                          "such file or directory"));
  // The temporary file is removed so that a later run cannot pass on an old dump.
  std::remove(good.c_str());
}

// Records the pointer as a behaviour would see it.
struct PointerLog : ::testing::Test {
  Engine e;
  void SetUp() override { e.Logger().SetStdout(false); }
};

TEST_F(PointerLog, ADragMovesThePointerAcrossItsFramesThenReleases) {
  Script s = Parse("at 0 drag 0 640 720 640 0.5");
  // The script takes no screenshots, so no callback is supplied.
  ScriptRunner run(e, s, nullptr);
  std::vector<float> xs;
  int downs = 0, ups = 0;
  // Forty frames go past the release at frame 30, so a second press or release after it would be
  // counted.
  for (int i = 0; i < 40; ++i) {
    run.Perform(i / 60.0);
    e.Frame(1.0 / 60);
    // The flag adds 0 or 1, so the sum is the number of frames in which a press began.
    downs += e.Input().PointerDown();
    ups += e.Input().PointerUp();
    if (e.Input().PointerHeld() || e.Input().PointerUp())
      xs.push_back(e.Input().PointerPosition().x);
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  ASSERT_EQ(xs.size(), 31u) << "a press, 29 moves and the release 0.5 s later";
  // Canvas x 0 to 720 is -360 to 360 from the centre. Over 30 steps that is 24 a frame, so sample
  // 15 lies at 0.
  EXPECT_FLOAT_EQ(xs.front(), -360);
  EXPECT_NEAR(xs[15], 0, 1e-3) << "half way at 0.25 s";
  EXPECT_FLOAT_EQ(xs.back(), 360);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1]);
}

TEST_F(PointerLog, APointerGestureDueWhileAnotherIsHeldEndsTheFirst) {
  Script s = Parse("at 0 drag 0 640 720 640 1\nat 0.1 tap 100 100");
  ScriptRunner run(e, s, nullptr);
  int downs = 0, ups = 0;
  // The drag alone would last until frame 60. The tap is due at frame 6, so two presses and two
  // releases within twelve frames mean the drag was cut short.
  for (int i = 0; i < 12; ++i) {
    run.Perform(i / 60.0);
    e.Frame(1.0 / 60);
    downs += e.Input().PointerDown();
    ups += e.Input().PointerUp();
  }
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2) << "the drag ends where it was going, then the tap comes and goes";
}

}  // namespace
}  // namespace tw
