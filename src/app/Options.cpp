/*
 * Turns the command line into Options and makes the --help text, both from one table of options.
 * The parser finds an argument's row by name, works out its value and calls the row's setter,
 * which checks the value and stores it in the result; a refusal becomes one line of error in the
 * row's own words. The result is filled as the arguments are read, so a repeated option replaces
 * its earlier value, while timed files add up. The help and its sections are built once, on first
 * use, from the same table and the script's command table.
 */
#include "app/Options.h"

#include <cmath>
#include <string_view>

#include "app/Script.h"
#include "platform/numbers.h"

namespace tw {

namespace {

// The finite check refuses an infinity or a NaN, which the range tests of the callers would not
// all catch: NaN <= 0 is false.
bool ParseSeconds(std::string_view s, double& out) {
  return ParseWhole(s, out) && std::isfinite(out);
}

// What the options set, by the shape of what they take.
template <bool Options::*F>
bool Switch(ParseResult& r, std::string_view) {
  r.options.*F = true;
  return true;
}
// A file, a URL or a scene name: anything but nothing.
template <std::string Options::*F>
bool Text(ParseResult& r, std::string_view v) {
  // Reached with an empty value by "--log=" or by an empty argument; refusing it keeps "empty"
  // free to mean "not given" in Options.
  if (v.empty()) return false;
  r.options.*F = std::string(v);
  return true;
}
// SECONDS:FILE, as in 2.5:shot.png.
template <auto F>
bool TimedFile(ParseResult& r, std::string_view v) {
  // The first colon splits, so the file name may hold others: "2:a:b" is the file "a:b" at 2
  // seconds.
  const size_t colon = v.find(':');
  double at = 0;
  // Time 0 is accepted, a negative one is not; the last test refuses a colon with no file name
  // after it.
  if (colon == std::string_view::npos || !ParseSeconds(v.substr(0, colon), at) || at < 0 ||
      colon + 1 == v.size())
    return false;
  (r.options.*F).push_back({at, std::string(v.substr(colon + 1))});
  return true;
}

bool SetFps(ParseResult& r, std::string_view v) {
  int fps = 0;
  if (!ParseWhole(v, fps) || fps < 1 || fps > 1000) return false;
  r.options.fps = fps;
  return true;
}
bool SetSeconds(ParseResult& r, std::string_view v) {
  double s = 0;
  // 0 is refused because Options::seconds uses it for a run without a time limit.
  if (!ParseSeconds(v, s) || s <= 0) return false;
  r.options.seconds = s;
  return true;
}
bool SetSeed(ParseResult& r, std::string_view v) {
  uint64_t seed = 0;
  if (!ParseWhole(v, seed)) return false;
  // The option is held as an optional, so a given seed of 0 stays distinct from no seed at all.
  r.options.seed = seed;
  return true;
}
bool SetRenderer(ParseResult& r, std::string_view v) {
  if (v == "auto")
    r.options.renderer = RendererChoice::Auto;
  else if (v == "gpu")
    r.options.renderer = RendererChoice::Gpu;
  else if (v == "software")
    r.options.renderer = RendererChoice::Software;
  else
    return false;
  return true;
}
// WIDTHxHEIGHT, as in 412x915.
bool SetScreen(ParseResult& r, std::string_view v) {
  // For "412x915" the 'x' is at 3, giving 412 before it and 915 after it. Both sides must pass
  // before either is stored, so a refused shape leaves the options as they were.
  const size_t x = v.find('x');
  int w = 0, h = 0;
  if (x == std::string_view::npos || !ParseWhole(v.substr(0, x), w) ||
      !ParseWhole(v.substr(x + 1), h) || w < 1 || h < 1 || w > 100000 || h > 100000)
    return false;
  r.options.screenW = w;
  r.options.screenH = h;
  return true;
}
bool AskHelp(ParseResult& r, std::string_view) {
  r.action = ParseResult::Action::Help;
  return true;
}
bool AskVersion(ParseResult& r, std::string_view) {
  // Help wins over version in either order: "--version --help" and "--help --version" both show
  // the help.
  if (r.action != ParseResult::Action::Help) r.action = ParseResult::Action::Version;
  return true;
}

// In the order --help lists them; a value names what the option takes.
constexpr OptionInfo kOptions[] = {
    {"--headless", "", "no window, no audio device; frames at a fixed simulated rate",
     Switch<&Options::headless>, ""},
    {"--fps", "N", "simulated frame rate (default 60)", SetFps, "a whole number from 1 to 1000"},
    {"--seconds", "S", "stop after S seconds of simulated real time", SetSeconds,
     "a number of seconds above 0"},
    {"--seed", "N", "random seed (headless default 1)", SetSeed,
     "a whole number from 0 to 18446744073709551615"},
    {"--prefs", "FILE", "preferences file (default: the per-user data folder)",
     Text<&Options::prefs>, ""},
    {"--offline", "", "the device reports no internet", Switch<&Options::offline>, ""},
    {"--remote-config", "URL|FILE", "remote configuration source (default: the bundled document)",
     Text<&Options::remoteConfig>, ""},
    {"--sandbox", "FILE", "how the stand-in services behave (JSON)", Text<&Options::sandbox>, ""},
    {"--dump", "SECONDS:FILE", "write the active scene as JSON at that time (repeatable)",
     TimedFile<&Options::dumps>, "SECONDS:FILE (like 2.5:scene.json)"},
    {"--scene", "NAME", "start in this scene instead of the boot scene", Text<&Options::scene>, ""},
    {"--script", "FILE", "timed input script", Text<&Options::script>, ""},
    {"--autoplay", "", "a built-in player taps for you", Switch<&Options::autoplay>, ""},
    {"--screenshot", "SECONDS:FILE", "save a PNG of the screen at that time (repeatable)",
     TimedFile<&Options::screenshots>, "SECONDS:FILE (like 2.5:shot.png)"},
    {"--log", "FILE", "also write the log to FILE", Text<&Options::log>, ""},
    {"--record-audio", "FILE", "write the mixed sound of a headless run as a WAV",
     Text<&Options::recordAudio>, ""},
    {"--renderer", "auto|gpu|software",
     "what the window draws with (default auto: the GPU,\n"
     "unless its GL draws on the processor, as under Xvfb)",
     SetRenderer, "auto, gpu or software"},
    {"--screen", "WxH",
     "headless: the phone screen's shape (default 720x1280);\n"
     "a taller one, up to 9:21, makes the canvas taller",
     SetScreen, "WIDTHxHEIGHT in pixels (like 412x915)"},
    {"--help", "", "show this help and exit", AskHelp, ""},
    {"--version", "", "print the version and exit", AskVersion, ""},
};

constexpr std::string_view kNotes =
    R"(Every option taking a value accepts "--option value" and "--option=value".
--fps takes a whole number from 1 to 1000; --seconds a number above 0.
--record-audio needs --headless. A headless run without --seconds goes on
until its script quits.)";

// The script section: this, a row per command of the script's table, then the rest.
constexpr std::string_view kScriptIntro = R"(Script (--script FILE): one command a line, either
  "at SECONDS command"     seconds of simulated real time since the start, never decreasing
  "after SECONDS command"  seconds after the previous command ran
Commands run in file order; an "at" whose time passed while a wait held the
script runs at once.
Blank lines and lines starting with # are ignored. Positions are canvas
pixels from the top-left of the screen, as in a screenshot: 720 x 1280, or
taller with a taller --screen.
The commands:
)";
constexpr std::string_view kScriptRest =
    R"(For example "at 2 press StartGame", then "after 0.5 tap" half a second later.
"press" finds the buttons of the cards over the game (AdClose, ConsentYes,
ConsentNo, ReviewClose) before the scene's. A bad line stops the run before
it starts (exit code 2); pressing a button that is not there or a wait past
its limit fails the run (exit code 1).)";

constexpr std::string_view kOutput =
    R"(Log lines go to standard output as "[info] text", "[warning] text" and
"[error] text"; every scene loaded is logged as [info] loaded scene "NAME".
Exit codes: 0 a finished run, 1 a failed run or no window, 2 bad usage.)";

// AppendRow pads to this column and indents further help lines by it, so option rows and script
// command rows line up in one --help.
constexpr size_t kHelpColumn = 34;  // where the descriptions start

// "  NAME VALUE    help", the help's further lines under its first.
void AppendRow(std::string& h, std::string_view name, std::string_view value,
               std::string_view help) {
  const size_t start = h.size();
  h.append("  ").append(name);
  if (!value.empty()) h.append(" ").append(value);
  // Pads to the help column, or by four spaces when the name runs too near it. "  --fps N" is 9
  // long and gets 25 spaces, ending at 34; a row 32 long gets 4 and its help starts at 36.
  h.append(std::max(kHelpColumn, h.size() - start + 4) - (h.size() - start), ' ');
  for (size_t at = 0;;) {
    // On the last line nl is npos, and substr cuts the huge count nl - at down to what is left of
    // the help.
    const size_t nl = help.find('\n', at);
    h.append(help.substr(at, nl - at)).append("\n");
    if (nl == std::string_view::npos) break;
    h.append(kHelpColumn, ' ');
    at = nl + 1;
  }
}

// Joins the fixed text with rows made from the table the script parser itself matches against, so
// the help lists the commands that are really accepted.
std::string ScriptSection() {
  std::string s(kScriptIntro);
  for (const ScriptCommandInfo& c : ScriptCommandTable()) AppendRow(s, c.name, c.args, c.help);
  s.append(kScriptRest);
  return s;
}

// --help: the usage line, what a bare start does, the table, then the sections.
std::string MakeHelp() {
  std::string h = "usage: twinwalls [options]\n\n";
  h.append("Twin Walls: ").append(kTagline).append(".\n\n");
  AppendRow(h, "twinwalls", "", kBareStart);
  for (const OptionInfo& o : kOptions) AppendRow(h, o.name, o.value, o.help);
  for (const HelpSection& s : HelpSections()) h.append("\n").append(s.text).append("\n");
  return h;
}

std::string Fail(std::string_view what) { return "twinwalls: " + std::string(what); }

}  // namespace

const char* HelpText() {
  // Static, so the text is made on the first call and the pointer handed out stays good for later
  // callers.
  static const std::string help = MakeHelp();
  return help.c_str();
}

std::span<const OptionInfo> OptionTable() { return kOptions; }
std::span<const HelpSection> HelpSections() {
  // Must come before the sections: the SCRIPT section is a view into this string. Both are static
  // because the returned span, and the views in it, outlive the call.
  static const std::string script = ScriptSection();
  static const HelpSection sections[] = {
      {"", kNotes}, {"SCRIPT", script}, {"OUTPUT AND EXIT STATUS", kOutput}};
  return sections;
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Returns a copy of the result with the action set to Fail, so each refusal can be a single
  // return statement. Options read before the bad argument are still in it; callers go by the
  // action.
  auto fail = [&](std::string_view what) {
    r.action = ParseResult::Action::Fail;
    r.error = Fail(what);
    return r;
  };
  auto got = [](std::string_view v) { return ", got '" + std::string(v) + "'"; };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // The one short form; renamed here, it follows the same path as "--help" from the table.
    if (arg == "-h") arg = "--help";
    if (arg.substr(0, 2) != "--") return fail("unexpected argument '" + std::string(arg) + "'");

    std::string_view name = arg, value;
    bool inlineValue = false;
    // Only the first '=' splits, so a value may hold more of them: "--log=a=b" is the file "a=b".
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const OptionInfo* info = nullptr;
    for (const OptionInfo& s : kOptions)
      if (s.name == name) info = &s;
    if (!info) return fail("unknown option '" + std::string(name) + "'");

    // A switch is a row whose value name is empty. The test is on inlineValue, not on the value,
    // so "--headless=" is refused too although nothing follows the '='.
    if (info->value.empty()) {
      if (inlineValue) return fail(std::string(name) + " takes no value" + got(value));
    } else if (!inlineValue) {
      // "--log --headless" is a forgotten value, not a log file named "--headless".
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
        return fail(std::string(name) + " needs a value");
      // Steps over the value so that the loop does not read it as an option. A value starting with
      // "--" can only be given after '='; a single dash passes, so "--seconds -1" reaches the
      // setter and is refused there for its range.
      value = args[++i];
    }

    // The setter has the last word on the value. For "--fps 0" the message reads "--fps needs a
    // whole number from 1 to 1000, got '0'"; rows without such wording refuse just an empty value,
    // so there is nothing to quote.
    if (!info->set(r, value)) {
      if (info->needs.empty()) return fail(std::string(name) + " needs a value");
      return fail(std::string(name) + " needs " + std::string(info->needs) + got(value));
    }
  }

  // Help and version skip the check on how options combine. They do not stop the loop, though: an
  // unknown option after "--help" still fails.
  if (r.action != ParseResult::Action::Run) return r;
  // Checked once all arguments are read, as --headless may come after --record-audio.
  if (!o.headless && !o.recordAudio.empty())
    return fail("--record-audio only works with --headless (a window plays its sound instead)");
  return r;
}

}  // namespace tw
