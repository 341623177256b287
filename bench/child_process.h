// The start-up tool's processes: spawning the game (or a peer) with its
// output to a log, waiting for a file it writes, and an Xvfb of its own.
// Plain POSIX, no game library: see startup_tool.cpp.
#pragma once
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

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace startup {

namespace fs = std::filesystem;

struct Run {
  bool ok = false;
  double ms = 0;
  double firstMs = -1;  // until the marker file appeared, when one was watched
  double rssMib = 0;
  double cpuPct = -1;  // share of one core over the watched span, when one was watched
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

// A watch on the folder `marker` will be written into, the file itself
// removed first; -1 with `error` set when there can be none.
inline int WatchFor(const fs::path& marker, std::string& error) {
  fs::remove(marker);
  int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 ||
      inotify_add_watch(watch, marker.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    error = "cannot watch " + marker.parent_path().string() + ": " + std::strerror(errno);
    if (watch >= 0) ::close(watch);
    return -1;
  }
  return watch;
}

// Starts `args` with `env`, nothing on its input and both outputs in `log`;
// 0 or posix_spawn's error.
inline int StartChild(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const fs::path& log, pid_t& pid) {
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
  int err = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return err;
}

// One run: spawn, wait, time and peak RSS. The child's output goes to `log`.
// With `marker`, also the time until that file appears.
Run Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
          const fs::path& log, const fs::path* marker = nullptr) {
  Run r;
  int watch = -1;
  if (marker && (watch = WatchFor(*marker, r.error)) < 0) return r;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int err = StartChild(args, env, log, pid);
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

// The CPU time of every thread of `pid` so far, user and system, in seconds.
inline bool CpuSeconds(pid_t pid, double* seconds) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');  // the command's name may hold spaces
  if (close == std::string::npos) return false;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {  // field 3 is the state
    if (i == 14) utime = std::stoull(f);
    if (i == 15) stime = std::stoull(f);
  }
  *seconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return true;
}

// A window run watched over time: once `marker` is written (the screen to
// measure is up), `settle` seconds go by, then the CPU the process takes
// over `span` seconds is its cpuPct. Then it is ended (SIGTERM) or, with
// `toTheEnd`, left to end by itself; rssMib is its peak over the whole run.
inline Run SpawnWatched(const std::vector<std::string>& args, const std::vector<std::string>& env,
                        const fs::path& log, const fs::path& marker, double settle, double span,
                        bool toTheEnd) {
  Run r;
  int watch = WatchFor(marker, r.error);
  if (watch < 0) return r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int err = StartChild(args, env, log, pid);
  if (err != 0) {
    ::close(watch);
    r.error = "cannot start " + args[0] + ": " + std::strerror(err);
    return r;
  }
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  const bool reached = pidfd >= 0 && AwaitFile(watch, pidfd, marker.filename().string());
  ::close(watch);
  double before = 0, after = 0;
  auto pause = [](double s) {
    timespec ts{static_cast<time_t>(s), static_cast<long>((s - static_cast<long>(s)) * 1e9)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  };
  if (reached) {
    pause(settle);
    const auto a = std::chrono::steady_clock::now();
    const bool first = CpuSeconds(pid, &before);
    pause(span);
    const bool second = CpuSeconds(pid, &after);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    if (first && second && wall > 0) r.cpuPct = (after - before) / wall * 100;
    if (!toTheEnd) ::kill(pid, SIGTERM);
  } else {
    ::kill(pid, SIGTERM);
  }
  if (pidfd >= 0) ::close(pidfd);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  r.rssMib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  r.ok = r.cpuPct >= 0;
  if (!r.ok) {
    std::string last = LastLine(log);
    r.error = reached ? "the run ended before its CPU time was read"
                      : "the run never reached the screen to measure";
    if (!last.empty()) r.error += ": " + last;
  }
  return r;
}

}  // namespace startup
