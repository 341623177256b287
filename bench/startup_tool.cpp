// Start-up time and peak memory of the executable as a player meets them,
// measured from outside: each run is posix_spawn to wait4, and the peak RSS
// is the child's ru_maxrss. A run is `--seconds 0.02` (about one frame), so
// "start-up" here is process start, the first frame, and exit.
//
// Figures (one line each, or one JSON object with --json):
//   headless_boot        --headless, the boot scene
//   headless_gameplay    --headless --scene 3.GamePlay
//   window               the window under $DISPLAY, or an Xvfb started here; also
//                        first_frame_ms, until the first presented frame's scene dump
//                        (`--dump 0:FILE`, written right after it) is on disk
//   autoplay_10min       --headless --scene 3.GamePlay --autoplay --seconds 600
//   autoplay_1h          the same for an hour (its peak RSS should match the above)
//   window_home          the share of a core the window takes on the home screen
//                        (--offline), over 20 s after a 5 s settle: cpu_pct
//   window_settings      the same with the settings panel open and still
//   window_run           the same in an autoplayed run of 40 s, and its peak RSS
//   fsync_10min          fsync and fdatasync calls of the ten-minute autoplay,
//                        counted by strace: fsync_calls
// With `-- COMMAND ARGS...` it measures that command instead (a peer engine's
// empty project), under the same rules.
//
// Kept a plain program without the game's libraries: a spawned child starts
// as a copy of this process, so whatever this process holds shows up as a
// floor under every child's ru_maxrss.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

using namespace startup;

constexpr const char* kUsage =
    R"(usage: startup_tool [options]                  the game's start-up figures
       startup_tool [options] -- COMMAND ARGS...  one command's start-up (a peer engine)
  --binary PATH   the game's executable (default: this build's twinwalls)
  --runs N        runs per start-up figure, after one warm-up run (default 20)
  --only LIST     comma-separated figures: headless_boot, headless_gameplay, window,
                  autoplay_10min, autoplay_1h, window_home, window_settings,
                  window_run, fsync_10min (default: all)
  --name NAME     the figure's name for a COMMAND (default: the command's file name)
  --window        run the COMMAND under a display ($DISPLAY, else an Xvfb started here)
  --json          one JSON object instead of one line per figure
Output lines: figure=NAME.start_ms min=.. median=.. runs=N, and the same for .peak_rss_mib
(the window's .first_frame_ms, the watched windows' .cpu_pct, .fsync_calls);
a figure that could not be measured is figure=NAME missing reason="...". Exit 1 if any was.
)";

struct Options {
  std::string binary = TW_BINARY;
  int runs = 20;
  std::vector<std::string> only;
  std::string name;
  bool window = false;
  bool json = false;
  std::vector<std::string> command;
};

[[noreturn]] void Usage(const std::string& error) {
  std::fprintf(stderr, "startup_tool: %s (see --help)\n", error.c_str());
  std::exit(2);
}

const std::vector<std::string> kFigures = {"headless_boot",   "headless_gameplay", "window",
                                           "autoplay_10min",  "autoplay_1h",       "window_home",
                                           "window_settings", "window_run",        "fsync_10min"};
// A watched window: this long to settle once its screen is up, then this long measured.
constexpr double kSettleSeconds = 5, kSpanSeconds = 20;

Options Parse(int argc, char** argv) {
  Options o;
  auto value = [&](int& i) -> std::string {
    if (i + 1 >= argc) Usage(std::string(argv[i]) + " needs a value");
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--binary") {
      o.binary = value(i);
    } else if (a == "--runs") {
      std::string v = value(i);
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || n < 1 || n > 10000)
        Usage("--runs takes a whole number from 1 to 10000, got '" + v + "'");
      o.runs = static_cast<int>(n);
    } else if (a == "--only") {
      std::stringstream list(value(i));
      for (std::string f; std::getline(list, f, ',');) {
        if (std::find(kFigures.begin(), kFigures.end(), f) == kFigures.end())
          Usage("--only: no figure named '" + f + "'");
        o.only.push_back(f);
      }
    } else if (a == "--name") {
      o.name = value(i);
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--") {
      o.command.assign(argv + i + 1, argv + argc);
      if (o.command.empty()) Usage("-- needs a command after it");
      break;
    } else {
      Usage("unknown option '" + a + "'");
    }
  }
  if (!o.command.empty() && !o.only.empty())
    Usage("--only is for the game's figures, not a command");
  if (o.command.empty() && (o.window || !o.name.empty()))
    Usage("--name and --window go with a command after --");
  if (o.name.empty() && !o.command.empty()) o.name = fs::path(o.command[0]).filename().string();
  return o;
}

// What each figure reports of its runs: the best one and the typical one.
struct Spread {
  double min, median;
};

Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2};
}

struct Figure {
  std::string name;
  bool ok = false;
  std::string reason;
  std::vector<double> ms, rss, first, cpu, fsyncs;
};

// One watched window run (see SpawnWatched); its peak RSS when it runs to its end.
Figure Watch(const std::string& name, const std::vector<std::string>& args,
             const std::vector<std::string>& env, const fs::path& dir, const fs::path& marker,
             bool toTheEnd) {
  Figure f;
  f.name = name;
  fs::remove(dir / "prefs.json");
  fs::remove(dir / "prefs.json.lock");
  Run r = SpawnWatched(args, env, dir / (name + ".log"), marker, kSettleSeconds, kSpanSeconds,
                       toTheEnd);
  if (!r.ok) {
    f.reason = r.error;
    return f;
  }
  f.ok = true;
  f.cpu.push_back(r.cpuPct);
  if (toTheEnd) f.rss.push_back(r.rssMib);
  return f;
}

// The fsync and fdatasync calls of `args`, all threads, through strace's count.
Figure CountSyncs(const std::string& name, const std::vector<std::string>& args,
                  const std::vector<std::string>& env, const fs::path& dir) {
  Figure f;
  f.name = name;
  const std::string strace = Which("strace");
  if (strace.empty()) {
    f.reason = "strace is not installed";
    return f;
  }
  fs::remove(dir / "prefs.json");
  fs::remove(dir / "prefs.json.lock");
  const fs::path counts = dir / (name + ".strace");
  std::vector<std::string> traced = {
      strace, "-f", "-c", "-e", "trace=fsync,fdatasync", "-o", counts.string(), "--"};
  traced.insert(traced.end(), args.begin(), args.end());
  Run r = Spawn(traced, env, dir / (name + ".log"));
  if (!r.ok) {
    f.reason = r.error;
    return f;
  }
  // "% time  seconds  usecs/call  calls  [errors]  syscall", one line a call.
  std::ifstream in(counts);
  double calls = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() >= 5 && (w.back() == "fsync" || w.back() == "fdatasync")) calls += std::stod(w[3]);
  }
  f.ok = true;
  f.fsyncs.push_back(calls);
  return f;
}

Figure Missing(const std::string& name, const std::string& reason) {
  Figure f;
  f.name = name;
  f.reason = reason;
  return f;
}

// `runs` timed runs, after one warm-up run that fills the page cache when
// there are several. Each run starts from a fresh preferences file.
Figure Measure(const std::string& name, const std::vector<std::string>& args,
               const std::vector<std::string>& env, int runs, const fs::path& dir, bool prefs,
               const fs::path* marker = nullptr) {
  Figure f;
  f.name = name;
  std::string file = name;
  std::replace(file.begin(), file.end(), '/', '_');
  const fs::path log = dir / (file + ".log");
  const bool warmUp = runs > 1;
  for (int i = 0; i < runs + warmUp; ++i) {
    if (prefs) {
      fs::remove(dir / "prefs.json");
      fs::remove(dir / "prefs.json.lock");
    }
    Run r = Spawn(args, env, log, marker);
    if (!r.ok) {
      f.reason = r.error;
      return f;
    }
    if (warmUp && i == 0) continue;
    f.ms.push_back(r.ms);
    f.rss.push_back(r.rssMib);
    if (marker) f.first.push_back(r.firstMs);
  }
  f.ok = true;
  return f;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void PrintLines(const std::vector<Figure>& figures) {
  for (const Figure& f : figures) {
    if (!f.ok) {
      std::printf("figure=%s missing reason=%s\n", f.name.c_str(), Quoted(f.reason).c_str());
      continue;
    }
    auto line = [&](const char* metric, const std::vector<double>& v) {
      Spread s = SpreadOf(v);
      std::printf("figure=%s.%s min=%.1f median=%.1f runs=%zu\n", f.name.c_str(), metric, s.min,
                  s.median, v.size());
    };
    if (!f.ms.empty()) line("start_ms", f.ms);
    if (!f.rss.empty()) line("peak_rss_mib", f.rss);
    if (!f.first.empty()) line("first_frame_ms", f.first);
    if (!f.cpu.empty()) line("cpu_pct", f.cpu);
    if (!f.fsyncs.empty()) line("fsync_calls", f.fsyncs);
  }
}

void PrintJson(const std::vector<Figure>& figures, const std::string& display) {
  std::printf("{\"display\": %s, \"figures\": {", Quoted(display).c_str());
  const char* sep = "";
  for (const Figure& f : figures) {
    if (!f.ok) {
      std::printf("%s\n  %s: {\"missing\": %s}", sep, Quoted(f.name).c_str(),
                  Quoted(f.reason).c_str());
    } else {
      auto metric = [](const char* name, const std::vector<double>& v) {
        Spread s = SpreadOf(v);
        std::printf("\"%s\": {\"min\": %.2f, \"median\": %.2f}, ", name, s.min, s.median);
      };
      std::printf("%s\n  %s: {", sep, Quoted(f.name).c_str());
      if (!f.ms.empty()) metric("start_ms", f.ms);
      if (!f.rss.empty()) metric("peak_rss_mib", f.rss);
      if (!f.first.empty()) metric("first_frame_ms", f.first);
      if (!f.cpu.empty()) metric("cpu_pct", f.cpu);
      if (!f.fsyncs.empty()) metric("fsync_calls", f.fsyncs);
      std::printf("\"runs\": %zu}",
                  std::max({f.ms.size(), f.rss.size(), f.cpu.size(), f.fsyncs.size()}));
    }
    sep = ",";
  }
  std::printf("\n}}\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options o = Parse(argc, argv);
  char pattern[] = "/tmp/twinwalls_startup_XXXXXX";
  if (!mkdtemp(pattern)) {
    std::fprintf(stderr, "startup_tool: cannot make a folder in /tmp: %s\n", std::strerror(errno));
    return 1;
  }
  const fs::path dir = pattern;
  const std::string prefs = (dir / "prefs.json").string();
  // A folder of its own, so the watch sees nothing but the dump.
  const fs::path firstFrame = dir / "frame" / "first.json";
  fs::create_directory(firstFrame.parent_path());

  auto wanted = [&](const std::string& f) {
    return o.only.empty() || std::find(o.only.begin(), o.only.end(), f) != o.only.end();
  };
  bool needDisplay = o.command.empty() ? wanted("window") || wanted("window_home") ||
                                             wanted("window_settings") || wanted("window_run")
                                       : o.window;

  // The display for window runs: the caller's, else our own Xvfb.
  Xvfb xvfb;
  std::optional<std::string> display;
  std::string displayNote = "none", displayError;
  if (needDisplay) {
    const char* d = std::getenv("DISPLAY");
    if (d && *d) {
      display = d;
      displayNote = std::string("$DISPLAY ") + d;
    } else if ((display = xvfb.Start(&displayError))) {
      displayNote = "Xvfb " + *display;
    }
  }
  const std::vector<std::string> plain = Environment(std::nullopt);

  std::vector<Figure> figures;
  if (!o.command.empty()) {
    std::vector<std::string> args = o.command;
    args[0] = Which(args[0]);
    if (args[0].empty()) {
      figures.push_back(Missing(o.name, o.command[0] + " is not installed"));
    } else if (o.window && !display) {
      figures.push_back(Missing(o.name, displayError));
    } else {
      figures.push_back(
          Measure(o.name, args, o.window ? Environment(display) : plain, o.runs, dir, false));
    }
  } else {
    const std::vector<std::string> headless = {o.binary, "--headless", "--prefs", prefs};
    auto with = [&](std::vector<std::string> base, std::initializer_list<std::string> more) {
      base.insert(base.end(), more);
      return base;
    };
    if (wanted("headless_boot"))
      figures.push_back(Measure("headless_boot", with(headless, {"--seconds", "0.02"}), plain,
                                o.runs, dir, true));
    if (wanted("headless_gameplay"))
      figures.push_back(Measure("headless_gameplay",
                                with(headless, {"--scene", "3.GamePlay", "--seconds", "0.02"}),
                                plain, o.runs, dir, true));
    if (wanted("window")) {
      if (!display)
        figures.push_back(Missing("window", displayError));
      else
        figures.push_back(Measure(
            "window",
            {o.binary, "--prefs", prefs, "--seconds", "0.02", "--dump", "0:" + firstFrame.string()},
            Environment(display), o.runs, dir, true, &firstFrame));
    }
    // Long runs: once each; what matters is the peak, not the time.
    if (wanted("autoplay_10min"))
      figures.push_back(
          Measure("autoplay_10min",
                  with(headless, {"--scene", "3.GamePlay", "--autoplay", "--seconds", "600"}),
                  plain, 1, dir, true));
    if (wanted("autoplay_1h"))
      figures.push_back(
          Measure("autoplay_1h",
                  with(headless, {"--scene", "3.GamePlay", "--autoplay", "--seconds", "3600"}),
                  plain, 1, dir, true));
    // Watched windows: a script dumps the scene once the screen is up.
    const fs::path reached = firstFrame.parent_path() / "reached.json";
    const std::vector<std::string> window = {o.binary, "--prefs", prefs};
    auto scripted = [&](const std::string& name, const std::string& script) {
      const fs::path file = dir / (name + ".script");
      std::ofstream(file) << script << "after 0 dump " << reached.string() << "\n";
      return with(window, {"--offline", "--script", file.string()});
    };
    const std::pair<const char*, const char*> screens[] = {
        {"window_home", "at 0 wait OpenSetting 120\n"},
        {"window_settings", "at 0 wait OpenSetting 120\nafter 2 press OpenSetting\n"}};
    for (const auto& [name, script] : screens)
      if (wanted(name))
        figures.push_back(
            display ? Watch(name, scripted(name, script), Environment(display), dir, reached, false)
                    : Missing(name, displayError));
    if (wanted("window_run"))
      figures.push_back(
          display ? Watch("window_run",
                          with(window, {"--scene", "3.GamePlay", "--autoplay", "--seconds", "40",
                                        "--dump", "0:" + reached.string()}),
                          Environment(display), dir, reached, true)
                  : Missing("window_run", displayError));
    if (wanted("fsync_10min"))
      figures.push_back(CountSyncs(
          "fsync_10min",
          with(headless, {"--scene", "3.GamePlay", "--autoplay", "--seconds", "600"}), plain, dir));
  }

  if (o.json)
    PrintJson(figures, displayNote);
  else
    PrintLines(figures);
  for (const Figure& f : figures)
    if (!f.ok) std::fprintf(stderr, "startup_tool: %s: %s\n", f.name.c_str(), f.reason.c_str());

  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return std::all_of(figures.begin(), figures.end(), [](const Figure& f) { return f.ok; }) ? 0 : 1;
}
