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

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    R"(usage: startup_tool [options]                  the game's start-up figures
       startup_tool [options] -- COMMAND ARGS...  one command's start-up (a peer engine)
  --binary PATH   the game's executable (default: this build's twinwalls)
  --runs N        runs per start-up figure, after one warm-up run (default 20)
  --only LIST     comma-separated figures: headless_boot, headless_gameplay, window,
                  autoplay_10min, autoplay_1h (default: all)
  --name NAME     the figure's name for a COMMAND (default: the command's file name)
  --window        run the COMMAND under a display ($DISPLAY, else an Xvfb started here)
  --json          one JSON object instead of one line per figure
Output lines: figure=NAME.start_ms min=.. median=.. runs=N, and the same for .peak_rss_mib
(and the window's .first_frame_ms);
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

const std::vector<std::string> kFigures = {"headless_boot", "headless_gameplay", "window",
                                           "autoplay_10min", "autoplay_1h"};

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

struct Run {
  bool ok = false;
  double ms = 0;
  double firstMs = -1;  // until the marker file appeared, when one was watched
  double rssMib = 0;
  std::string error;
};

// Resolves a bare command name along PATH, as a shell would.
std::string Which(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');) {
    fs::path p = fs::path(d.empty() ? "." : d) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

std::string LastLine(const fs::path& log) {
  std::ifstream in(log);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

// Blocks until a file named `name` is written into the watched folder (true)
// or the child ends first, its pidfd turning readable (false).
bool AwaitFile(int watch, int pidfd, const std::string& name) {
  alignas(inotify_event) char events[4096];
  pollfd fds[2] = {{watch, POLLIN, 0}, {pidfd, POLLIN, 0}};
  while (true) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[0].revents & POLLIN) {
      ssize_t n = ::read(watch, events, sizeof events);
      for (char* p = events; n > 0 && p < events + n;) {
        auto* ev = reinterpret_cast<inotify_event*>(p);
        if (ev->len && name == ev->name) return true;
        p += sizeof(inotify_event) + ev->len;
      }
      continue;
    }
    if (fds[1].revents) return false;
  }
}

// One run: spawn, wait, time and peak RSS. The child's output goes to `log`.
// With `marker`, also the time until that file appears.
Run Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
          const fs::path& log, const fs::path* marker = nullptr) {
  Run r;
  int watch = -1;
  if (marker) {
    fs::remove(*marker);
    watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 ||
        inotify_add_watch(watch, marker->parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
      r.error = "cannot watch " + marker->parent_path().string() + ": " + std::strerror(errno);
      if (watch >= 0) ::close(watch);
      return r;
    }
  }
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int err = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    r.error = "cannot start " + args[0] + ": " + std::strerror(err);
    if (watch >= 0) ::close(watch);
    return r;
  }
  if (marker) {
    // Through syscall(): glibc 2.36's <sys/pidfd.h> lacks the extern "C" for C++.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0 && AwaitFile(watch, pidfd, marker->filename().string()))
      r.firstMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (pidfd >= 0) ::close(pidfd);
    ::close(watch);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  r.rssMib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    r.ok = !marker || r.firstMs >= 0;
    if (!r.ok) r.error = "the run ended without writing " + marker->string();
  } else {
    std::string last = LastLine(log);
    r.error = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                  : "exit code " + std::to_string(WEXITSTATUS(status));
    if (!last.empty()) r.error += ": " + last;
  }
  return r;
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
  std::vector<double> ms, rss, first;
};

Figure Missing(const std::string& name, const std::string& reason) {
  Figure f;
  f.name = name;
  f.reason = reason;
  return f;
}

// An X server for the window figures when there is no display: Xvfb picks a
// free display number and writes it to a pipe once it accepts clients, so
// the read below blocks until it is ready (or gets end-of-file if it dies).
class Xvfb {
 public:
  ~Xvfb() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }

  std::optional<std::string> Start(std::string* error) {
    std::string binary = Which("Xvfb");
    if (binary.empty()) {
      *error = "no $DISPLAY and no Xvfb installed";
      return std::nullopt;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      *error = std::string("cannot make a pipe: ") + std::strerror(errno);
      return std::nullopt;
    }
    constexpr int kDisplayFd = 9;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kDisplayFd);
    std::vector<std::string> args = {binary,      "-displayfd", std::to_string(kDisplayFd),
                                     "-screen",   "0",          "720x1280x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int err = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (err != 0) {
      ::close(fds[0]);
      pid_ = 0;
      *error = "cannot start Xvfb: " + std::string(std::strerror(err));
      return std::nullopt;
    }
    std::string number;
    char c;
    while (true) {
      ssize_t n = ::read(fds[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
      *error = "Xvfb did not start";
      return std::nullopt;
    }
    return ":" + number;
  }

 private:
  pid_t pid_ = 0;
};

std::vector<std::string> Environment(const std::optional<std::string>& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!display || std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  if (display) env.push_back("DISPLAY=" + *display);
  return env;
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
    line("start_ms", f.ms);
    line("peak_rss_mib", f.rss);
    if (!f.first.empty()) line("first_frame_ms", f.first);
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
      metric("start_ms", f.ms);
      metric("peak_rss_mib", f.rss);
      if (!f.first.empty()) metric("first_frame_ms", f.first);
      std::printf("\"runs\": %zu}", f.ms.size());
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
  bool needDisplay = o.command.empty() ? wanted("window") : o.window;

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
