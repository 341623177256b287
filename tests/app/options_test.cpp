/*
 * Pins down how a command line becomes a ParseResult: the defaults, both ways to give a value, the
 * limits, which action wins, and the exact text of each refusal. ParseOptions is called directly
 * with a list that leaves out the program's name, so no game is started. Tests look at the action
 * first, because the options matter when it is Run and the error when it is Fail. The last test
 * reads the help as plain text and looks for each option and script command in it.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tw {
namespace {

using Args = std::vector<std::string>;

TEST(Options, NoArgumentsOpenTheWindowAtTheDefaults) {
  ParseResult r = ParseOptions({});
  ASSERT_EQ(r.action, ParseResult::Action::Run);
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.fps, 60);
  // Zero stands for "not given"; it cannot clash with a real value, since --seconds refuses 0.
  EXPECT_EQ(r.options.seconds, 0);
  // The option itself stays empty, so a caller can still tell a missing seed from a given one.
  // Seed() is what fills in the 1.
  EXPECT_FALSE(r.options.seed.has_value());
  EXPECT_EQ(r.options.Seed(), 1u) << "headless runs default to seed 1";
  EXPECT_TRUE(r.options.prefs.empty());
  EXPECT_TRUE(r.options.scene.empty());
  EXPECT_TRUE(r.options.screenshots.empty());
  EXPECT_EQ(r.options.renderer, RendererChoice::Auto);
}

TEST(Options, EveryOptionIsReadInBothSpellings) {
  // The first pass gives name and value as two arguments, "--fps" and "30"; the second joins them
  // into "--fps=30". Both must lead to the same options.
  for (bool inlineForm : {false, true}) {
    // These three take no value, so they are the same in both passes. --headless also has to be
    // here because --record-audio is refused without it.
    Args args = {"--headless", "--offline", "--autoplay"};
    auto add = [&](const std::string& name, const std::string& value) {
      if (inlineForm) {
        args.push_back(name + '=');
        args.back() += value;
      } else {
        args.push_back(name);
        args.push_back(value);
      }
    };
    add("--fps", "30");
    add("--seconds", "2.5");
    // This is the largest unsigned 64-bit number, so a parser that went through a signed or
    // floating-point type would lose it. One more is refused in the table of bad command lines.
    add("--seed", "18446744073709551615");
    add("--prefs", "p.json");
    add("--remote-config", "https://example.com/config.json");
    add("--sandbox", "sandbox.json");
    add("--scene", "2.Home");
    add("--script", "play.txt");
    // The times are given out of order on purpose, 1.5 before 0 here and 2 before 0.5 for the
    // dumps, to show that entries are kept as given and not sorted by time.
    add("--screenshot", "1.5:a.png");
    add("--screenshot", "0:b.png");
    add("--dump", "2:scene.json");
    add("--dump", "0.5:first.json");
    add("--log", "run.log");
    add("--record-audio", "run.wav");
    add("--renderer", "software");
    ParseResult r = ParseOptions(args);
    ASSERT_EQ(r.action, ParseResult::Action::Run) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless && o.offline && o.autoplay);
    EXPECT_EQ(o.fps, 30);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.Seed(), 18446744073709551615ull);
    EXPECT_EQ(o.prefs, "p.json");
    EXPECT_EQ(o.remoteConfig, "https://example.com/config.json");
    EXPECT_EQ(o.sandbox, "sandbox.json");
    EXPECT_EQ(o.scene, "2.Home");
    EXPECT_EQ(o.script, "play.txt");
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_DOUBLE_EQ(o.screenshots[0].at, 1.5);
    EXPECT_EQ(o.screenshots[0].file, "a.png");
    EXPECT_DOUBLE_EQ(o.screenshots[1].at, 0);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    ASSERT_EQ(o.dumps.size(), 2u) << "in command-line order, apart from the screenshots";
    EXPECT_DOUBLE_EQ(o.dumps[0].at, 2);
    EXPECT_EQ(o.dumps[0].file, "scene.json");
    EXPECT_DOUBLE_EQ(o.dumps[1].at, 0.5);
    EXPECT_EQ(o.dumps[1].file, "first.json");
    EXPECT_EQ(o.log, "run.log");
    EXPECT_EQ(o.recordAudio, "run.wav");
    EXPECT_EQ(o.renderer, RendererChoice::Software);
  }
}

// Only the first colon separates time from file: "2:shots/a:b.png" gives the time 2 and the file
// "shots/a:b.png".
TEST(Options, AScreenshotFileMayItselfHoldAColon) {
  ParseResult r = ParseOptions({"--screenshot", "2:shots/a:b.png"});
  ASSERT_EQ(r.action, ParseResult::Action::Run) << r.error;
  EXPECT_EQ(r.options.screenshots.at(0).file, "shots/a:b.png");
}

// Both ends of the range are allowed; 0 and 1001, just outside it, are among the refused command
// lines.
TEST(Options, TheFrameRateRunsFromOneToAThousand) {
  EXPECT_EQ(ParseOptions({"--fps", "1"}).options.fps, 1);
  EXPECT_EQ(ParseOptions({"--fps=1000"}).options.fps, 1000);
}

// Help wins over version even when --version comes first, and both win over a run.
TEST(Options, HelpAndVersionWinOverRunning) {
  EXPECT_EQ(ParseOptions({"--headless", "--help"}).action, ParseResult::Action::Help);
  EXPECT_EQ(ParseOptions({"-h"}).action, ParseResult::Action::Help);
  EXPECT_EQ(ParseOptions({"--version"}).action, ParseResult::Action::Version);
  EXPECT_EQ(ParseOptions({"--version", "--help"}).action, ParseResult::Action::Help);
  // --record-audio without --headless is only wrong when the game would run.
  EXPECT_EQ(ParseOptions({"--record-audio", "a.wav", "--version"}).action,
            ParseResult::Action::Version);
}

// Giving the option again is no error: with gpu and then auto, the result is Auto.
TEST(Options, TheRendererIsChosenByNameAndTheLastOneCounts) {
  const std::pair<Args, RendererChoice> cases[] = {
      {{"--renderer", "auto"}, RendererChoice::Auto},
      {{"--renderer=gpu"}, RendererChoice::Gpu},
      {{"--renderer", "software"}, RendererChoice::Software},
      {{"--renderer", "gpu", "--renderer", "auto"}, RendererChoice::Auto},
  };
  // Every case has at least one argument, which the use of args[0] and args.back() in the messages
  // depends on.
  for (const auto& [args, want] : cases) {
    ParseResult r = ParseOptions(args);
    ASSERT_EQ(r.action, ParseResult::Action::Run) << args[0] << ": " << r.error;
    EXPECT_EQ(r.options.renderer, want) << args.back();
  }
}

TEST(Options, TheScreenIsGivenAsWidthByHeight) {
  ParseResult r = ParseOptions({"--headless", "--screen=412x915"});
  ASSERT_EQ(r.action, ParseResult::Action::Run) << r.error;
  EXPECT_EQ(r.options.screenW, 412);
  EXPECT_EQ(r.options.screenH, 915);
  // A width of 0 means that no screen was given. A given size cannot be mistaken for it, since
  // "0x915" is refused.
  EXPECT_EQ(ParseOptions({}).options.screenW, 0) << "none given: 9:16";
}

// The error is the complete message, program name included, and is compared as a whole, so any
// change of wording must be made here too.
struct Refused {
  Args args;
  const char* error;
};

// An argument that starts with two dashes is not taken as the value of the option before it, so
// "--log --headless" lacks a value. One with a single dash is taken: "--fps -5" reaches the number
// check and is quoted in its message. An unknown option is named without its value, so
// "--jump=high" is reported as '--jump'.
TEST(Options, BadCommandLinesAreRefusedWithOneClearLine) {
  // A number must fill the whole value, so "2s" and "30.5" fail, and "inf" and "nan" fail although
  // common number parsers accept them. Names and the x in a screen size are case-sensitive. An
  // empty value after "=" counts as missing for a file option such as --prefs, but --fps,
  // --renderer and others with a fixed form quote it as ''.
  const Refused cases[] = {
      {{"--fps", "abc"}, "twinwalls: --fps needs a whole number from 1 to 1000, got 'abc'"},
      {{"--fps=0"}, "twinwalls: --fps needs a whole number from 1 to 1000, got '0'"},
      {{"--fps", "1001"}, "twinwalls: --fps needs a whole number from 1 to 1000, got '1001'"},
      {{"--fps", "30.5"}, "twinwalls: --fps needs a whole number from 1 to 1000, got '30.5'"},
      {{"--fps", "-5"}, "twinwalls: --fps needs a whole number from 1 to 1000, got '-5'"},
      {{"--fps", "+5"}, "twinwalls: --fps needs a whole number from 1 to 1000, got '+5'"},
      {{"--fps"}, "twinwalls: --fps needs a value"},
      {{"--fps="}, "twinwalls: --fps needs a whole number from 1 to 1000, got ''"},
      {{"--seconds", "0"}, "twinwalls: --seconds needs a number of seconds above 0, got '0'"},
      {{"--seconds", "-1"}, "twinwalls: --seconds needs a number of seconds above 0, got '-1'"},
      {{"--seconds", "inf"}, "twinwalls: --seconds needs a number of seconds above 0, got 'inf'"},
      {{"--seconds", "nan"}, "twinwalls: --seconds needs a number of seconds above 0, got 'nan'"},
      {{"--seconds", "2s"}, "twinwalls: --seconds needs a number of seconds above 0, got '2s'"},
      {{"--seed", "-1"},
       "twinwalls: --seed needs a whole number from 0 to 18446744073709551615, got '-1'"},
      {{"--seed", "18446744073709551616"},
       "twinwalls: --seed needs a whole number from 0 to 18446744073709551615, got "
       "'18446744073709551616'"},
      {{"--screenshot", "shot.png"},
       "twinwalls: --screenshot needs SECONDS:FILE (like 2.5:shot.png), got 'shot.png'"},
      {{"--screenshot", "2:"},
       "twinwalls: --screenshot needs SECONDS:FILE (like 2.5:shot.png), got '2:'"},
      {{"--screenshot", "-1:a.png"},
       "twinwalls: --screenshot needs SECONDS:FILE (like 2.5:shot.png), got '-1:a.png'"},
      {{"--dump", "scene.json"},
       "twinwalls: --dump needs SECONDS:FILE (like 2.5:scene.json), got 'scene.json'"},
      {{"--dump", "1:"}, "twinwalls: --dump needs SECONDS:FILE (like 2.5:scene.json), got '1:'"},
      {{"--dump=-2:a.json"},
       "twinwalls: --dump needs SECONDS:FILE (like 2.5:scene.json), got '-2:a.json'"},
      {{"--dump"}, "twinwalls: --dump needs a value"},
      {{"--renderer", "opengl"}, "twinwalls: --renderer needs auto, gpu or software, got 'opengl'"},
      {{"--renderer=GPU"}, "twinwalls: --renderer needs auto, gpu or software, got 'GPU'"},
      {{"--renderer="}, "twinwalls: --renderer needs auto, gpu or software, got ''"},
      {{"--renderer"}, "twinwalls: --renderer needs a value"},
      {{"--screen", "412"},
       "twinwalls: --screen needs WIDTHxHEIGHT in pixels (like 412x915), got '412'"},
      {{"--screen=412x"},
       "twinwalls: --screen needs WIDTHxHEIGHT in pixels (like 412x915), got '412x'"},
      {{"--screen", "0x915"},
       "twinwalls: --screen needs WIDTHxHEIGHT in pixels (like 412x915), got '0x915'"},
      {{"--screen", "412X915"},
       "twinwalls: --screen needs WIDTHxHEIGHT in pixels (like 412x915), got '412X915'"},
      {{"--sandbox"}, "twinwalls: --sandbox needs a value"},
      {{"--sandbox="}, "twinwalls: --sandbox needs a value"},
      {{"--ads-sandbox", "ads.json"}, "twinwalls: unknown option '--ads-sandbox'"},
      {{"--jump"}, "twinwalls: unknown option '--jump'"},
      {{"--jump=high"}, "twinwalls: unknown option '--jump'"},
      {{"-x"}, "twinwalls: unexpected argument '-x'"},
      {{"play"}, "twinwalls: unexpected argument 'play'"},
      {{"--headless=yes"}, "twinwalls: --headless takes no value, got 'yes'"},
      {{"--log", "--headless"}, "twinwalls: --log needs a value"},
      {{"--prefs"}, "twinwalls: --prefs needs a value"},
      {{"--prefs="}, "twinwalls: --prefs needs a value"},
      {{"--scene", ""}, "twinwalls: --scene needs a value"},
      {{"--record-audio", "a.wav"},
       "twinwalls: --record-audio only works with --headless (a window plays its sound instead)"},
  };
  for (const Refused& c : cases) {
    // The arguments joined by spaces serve only to name the failing case.
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    ParseResult r = ParseOptions(c.args);
    EXPECT_EQ(r.action, ParseResult::Action::Fail) << line;
    EXPECT_EQ(r.error, c.error) << line;
    // The table already fixes the text; this also keeps a line break from being added to both the
    // message and its expected copy.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << line;
  }
}

// The list is written out here and not taken from the option table. An option dropped from the
// table would go unnoticed by a test that walks the table, but fails here. The value names are
// part of the match, so renaming N or FILE in the help needs a change here.
TEST(Options, TheHelpDocumentsEveryOptionAndTheScriptCommands) {
  const std::string help = HelpText();
  for (const char* word : {"--headless",
                           "--fps N",
                           "--seconds S",
                           "--seed N",
                           "--prefs FILE",
                           "--offline",
                           "--remote-config URL|FILE",
                           "--sandbox FILE",
                           "--dump SECONDS:FILE",
                           "--scene NAME",
                           "--script FILE",
                           "--autoplay",
                           "--screenshot SECONDS:FILE",
                           "--log FILE",
                           "--record-audio FILE",
                           "--help",
                           "--version",
                           "at SECONDS command",
                           "tap X Y",
                           "press NAME",
                           "key NAME",
                           "text STRING",
                           "drag X1 Y1 X2 Y2 SECONDS",
                           "background",
                           "foreground",
                           "offline",
                           "online",
                           "screenshot FILE",
                           "dump FILE",
                           "wait NAME [SECONDS]",
                           "after SECONDS command",
                           "quit"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace tw
