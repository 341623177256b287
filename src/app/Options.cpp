#include "app/Options.h"

#include <cmath>
#include <string_view>

#include "platform/numbers.h"

namespace tw {

namespace {

// In the order --help lists them; a value names what the option takes.
constexpr OptionInfo kOptions[] = {
    {"--headless", "", "no window, no audio device; frames at a fixed simulated rate"},
    {"--fps", "N", "simulated frame rate (default 60)"},
    {"--seconds", "S", "stop after S seconds of simulated real time"},
    {"--seed", "N", "random seed (headless default 1)"},
    {"--prefs", "FILE", "preferences file (default: the per-user data folder)"},
    {"--offline", "", "the device reports no internet"},
    {"--remote-config", "URL|FILE", "remote configuration source (default: the bundled document)"},
    {"--sandbox", "FILE", "how the stand-in services behave (JSON)"},
    {"--dump", "SECONDS:FILE", "write the active scene as JSON at that time (repeatable)"},
    {"--scene", "NAME", "start in this scene instead of the boot scene"},
    {"--script", "FILE", "timed input script"},
    {"--autoplay", "", "a built-in player taps for you"},
    {"--screenshot", "SECONDS:FILE", "save a PNG of the screen at that time (repeatable)"},
    {"--log", "FILE", "also write the log to FILE"},
    {"--record-audio", "FILE", "write the mixed sound of a headless run as a WAV"},
    {"--renderer", "auto|gpu|software",
     "what the window draws with (default auto: the GPU,\n"
     "unless its GL draws on the processor, as under Xvfb)"},
    {"--help", "", "show this help and exit"},
    {"--version", "", "print the version and exit"},
};

constexpr HelpSection kSections[] = {
    {"", R"(Every option taking a value accepts "--option value" and "--option=value".
--fps takes a whole number from 1 to 1000; --seconds a number above 0.
--record-audio needs --headless. A headless run without --seconds goes on
until its script quits.)"},
    {"SCRIPT", R"(Script (--script FILE): one command a line, either
  "at SECONDS command"     seconds of simulated real time since the start, never decreasing
  "after SECONDS command"  seconds after the previous command ran
Commands run in file order; an "at" whose time passed while a wait held the
script runs at once.
Blank lines and lines starting with # are ignored. Positions are canvas
pixels from the top-left of the 720 x 1280 screen, as in a screenshot.
  at 1.5 tap                      tap the play area
  at 1.5 tap X Y                  press and release the pointer at X Y
  at 2 press NAME                 press the active button with that object name,
                                  or that '/'-separated path from a root object
  at 2 key NAME                   back, space, up, enter, backspace, left, right, f11
  at 2 text STRING                type the rest of the line into the focused input field
  at 3 drag X1 Y1 X2 Y2 SECONDS   press at X1 Y1, move to X2 Y2 over SECONDS, release
  at 4 background                 the app goes to the background (no frames run there)
  at 5 foreground                 the app comes back
  at 6 offline                    the device loses its internet
  at 7 online                     the device is back on the local network
  at 8 screenshot FILE            save a PNG of the screen
  at 8 dump FILE                  write the scene as JSON (as --dump does)
  at 8 wait NAME [SECONDS]        hold the script until an active object with that
                                  name or path is there (at most SECONDS, default 30)
  after 0.5 press NAME            half a second after the previous command
  at 9 quit                       end the run (exit code 0)
"press" finds the buttons of the cards over the game (AdClose, ConsentYes,
ConsentNo, ReviewClose) before the scene's. A bad line stops the run before
it starts (exit code 2); pressing a button that is not there or a wait past
its limit fails the run (exit code 1).)"},
    {"OUTPUT AND EXIT STATUS",
     R"(Log lines go to standard output as "[info] text", "[warning] text" and
"[error] text"; every scene loaded is logged as [info] loaded scene "NAME".
Exit codes: 0 a finished run, 1 a failed run or no window, 2 bad usage.)"},
};

constexpr size_t kHelpColumn = 34;  // where the descriptions start

// --help: the usage line, what a bare start does, the table, then the sections.
std::string MakeHelp() {
  std::string h = "usage: twinwalls [options]\n\n";
  h.append("Twin Walls: ").append(kTagline).append(".\n\n");
  auto row = [&h](std::string_view name, std::string_view value, std::string_view help) {
    size_t start = h.size();
    h.append("  ").append(name);
    if (!value.empty()) h.append(" ").append(value);
    size_t width = h.size() - start;  // at least two spaces before the description
    h.append(width + 2 <= kHelpColumn ? kHelpColumn - width : 2, ' ');
    for (size_t at = 0;;) {
      size_t nl = help.find('\n', at);
      h.append(help.substr(at, nl - at)).append("\n");
      if (nl == std::string_view::npos) break;
      h.append(kHelpColumn, ' ');
      at = nl + 1;
    }
  };
  row("twinwalls", "", kBareStart);
  for (const OptionInfo& o : kOptions) row(o.name, o.value, o.help);
  for (const HelpSection& s : kSections) h.append("\n").append(s.text).append("\n");
  return h;
}

std::string Fail(std::string_view what) { return "twinwalls: " + std::string(what); }

bool ParseSeconds(std::string_view s, double& out) {
  return ParseWhole(s, out) && std::isfinite(out);
}

}  // namespace

const char* HelpText() {
  static const std::string help = MakeHelp();
  return help.c_str();
}

std::span<const OptionInfo> OptionTable() { return kOptions; }
std::span<const HelpSection> HelpSections() { return kSections; }

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  auto fail = [&](std::string_view what) {
    r.action = ParseResult::Action::Fail;
    r.error = Fail(what);
    return r;
  };
  auto got = [](std::string_view v) { return ", got '" + std::string(v) + "'"; };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "-h") arg = "--help";
    if (arg.substr(0, 2) != "--") return fail("unexpected argument '" + std::string(arg) + "'");

    std::string_view name = arg, value;
    bool inlineValue = false;
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const OptionInfo* info = nullptr;
    for (const OptionInfo& s : kOptions)
      if (s.name == name) info = &s;
    if (!info) return fail("unknown option '" + std::string(name) + "'");

    if (info->value.empty()) {
      if (inlineValue) return fail(std::string(name) + " takes no value" + got(value));
    } else if (!inlineValue) {
      // "--log --headless" is a forgotten value, not a log file named "--headless".
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
        return fail(std::string(name) + " needs a value");
      value = args[++i];
    }

    if (name == "--help") {
      r.action = ParseResult::Action::Help;
    } else if (name == "--version") {
      if (r.action != ParseResult::Action::Help) r.action = ParseResult::Action::Version;
    } else if (name == "--headless") {
      o.headless = true;
    } else if (name == "--offline") {
      o.offline = true;
    } else if (name == "--autoplay") {
      o.autoplay = true;
    } else if (name == "--fps") {
      int fps = 0;
      if (!ParseWhole(value, fps) || fps < 1 || fps > 1000)
        return fail("--fps needs a whole number from 1 to 1000" + got(value));
      o.fps = fps;
    } else if (name == "--seconds") {
      double s = 0;
      if (!ParseSeconds(value, s) || s <= 0)
        return fail("--seconds needs a number of seconds above 0" + got(value));
      o.seconds = s;
    } else if (name == "--seed") {
      uint64_t seed = 0;
      if (!ParseWhole(value, seed))
        return fail("--seed needs a whole number from 0 to 18446744073709551615" + got(value));
      o.seed = seed;
    } else if (name == "--renderer") {
      if (value == "auto")
        o.renderer = RendererChoice::Auto;
      else if (value == "gpu")
        o.renderer = RendererChoice::Gpu;
      else if (value == "software")
        o.renderer = RendererChoice::Software;
      else
        return fail("--renderer needs auto, gpu or software" + got(value));
    } else if (name == "--screenshot" || name == "--dump") {
      size_t colon = value.find(':');
      double at = 0;
      if (colon == std::string_view::npos || !ParseSeconds(value.substr(0, colon), at) || at < 0 ||
          colon + 1 == value.size())
        return fail(name == "--dump"
                        ? "--dump needs SECONDS:FILE (like 2.5:scene.json)" + got(value)
                        : "--screenshot needs SECONDS:FILE (like 2.5:shot.png)" + got(value));
      std::string file(value.substr(colon + 1));
      if (name == "--dump")
        o.dumps.push_back({at, std::move(file)});
      else
        o.screenshots.push_back({at, std::move(file)});
    } else {
      // The options naming a file, a URL or a scene.
      if (value.empty()) return fail(std::string(name) + " needs a value");
      std::string v(value);
      if (name == "--prefs")
        o.prefs = v;
      else if (name == "--remote-config")
        o.remoteConfig = v;
      else if (name == "--sandbox")
        o.sandbox = v;
      else if (name == "--scene")
        o.scene = v;
      else if (name == "--script")
        o.script = v;
      else if (name == "--log")
        o.log = v;
      else if (name == "--record-audio")
        o.recordAudio = v;
    }
  }

  if (r.action != ParseResult::Action::Run) return r;
  if (!o.headless && !o.recordAudio.empty())
    return fail("--record-audio only works with --headless (a window plays its sound instead)");
  return r;
}

}  // namespace tw
