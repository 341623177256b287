// Runs the executable as a user of the command line would, each test in a
// folder of its own that is also the per-user data folder, so no run touches
// the real preferences; a run that does not end within a minute counts as hung.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_look.h"
#include "web_support.h"

extern char** environ;

namespace tw {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  return lines;
}

inline int CountPrefix(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : Lines(text)) n += l.rfind(prefix, 0) == 0;
  return n;
}

inline bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : Lines(text))
    if (l == line) return true;
  return false;
}

struct Outcome {
  int code = -1;
  std::string out, err;
  bool timedOut = false;
  long peakKiB = 0;  // the run's peak resident memory
};

// waitpid, with the child's resource use where the system keeps it.
inline pid_t WaitFor(pid_t pid, int* status, int options, rusage* usage) {
#ifdef __EMSCRIPTEN__
  *usage = {};
  return ::waitpid(pid, status, options);
#else
  return ::wait4(pid, status, options, usage);
#endif
}

// A run of the executable in the background; its output is gathered as it comes.
class Running {
 public:
  Running(const std::vector<std::string>& args, const std::vector<std::string>& env,
          rlim_t fileSizeLimit) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipes";
      return;
    }
    std::string binary = TW_BINARY;
    std::vector<std::string> argStore = args, envStore = env;
    std::vector<char*> argv = {binary.data()}, envp;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& v : envStore) envp.push_back(v.data());
    envp.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ == 0) {  // only calls that are safe after a fork until exec
      const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      ::dup2(in, 0);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      if (fileSizeLimit != RLIM_INFINITY) {
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead, as on a full disk
      }
      ::execve(binary.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    if (pid_ < 0) {
      ADD_FAILURE() << "cannot start " << binary;
      ::close(out[0]);
      ::close(err[0]);
      return;
    }
    readers_[0] = std::thread(Gather, out[0], &outcome_.out);
    readers_[1] = std::thread(Gather, err[0], &outcome_.err);
  }
  ~Running() {
    if (pid_ > 0 && !reaped_) Wait(std::chrono::seconds(0));
  }

  pid_t Pid() const { return pid_; }

  // Waits for the end, killing the run past `limit`.
  Outcome Wait(Clock::duration limit = std::chrono::seconds(60)) {
    if (pid_ <= 0 || reaped_) return outcome_;
    const Clock::time_point end = Clock::now() + limit;
    int status = 0;
    rusage usage{};
    while (WaitFor(pid_, &status, WNOHANG, &usage) == 0) {
      if (Clock::now() >= end) {
        ::kill(pid_, SIGKILL);
        WaitFor(pid_, &status, 0, &usage);
        outcome_.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    outcome_.peakKiB = usage.ru_maxrss;
    reaped_ = true;
    for (std::thread& t : readers_)
      if (t.joinable()) t.join();
    outcome_.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome_;
  }

 private:
  static void Gather(int fd, std::string* into) {
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
      if (n > 0)
        into->append(buf, static_cast<size_t>(n));
      else if (errno != EINTR)
        break;
    }
    ::close(fd);
  }

  pid_t pid_ = -1;
  bool reaped_ = false;
  Outcome outcome_;
  std::thread readers_[2];
};

// Each test gets its own folder, which is also the per-user data folder, so
// no run touches the real preferences.
// A scene dump the executable wrote, looked up by object path.
struct DumpFile {
  nlohmann::json doc;
  explicit DumpFile(const fs::path& file) {
    std::ifstream in(file);
    doc = nlohmann::json::parse(in, nullptr, false);
  }
  const nlohmann::json* Object(const std::string& path) const {
    if (!doc.is_object()) return nullptr;
    for (const auto& o : doc["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  bool Active(const std::string& path) const {
    const nlohmann::json* o = Object(path);
    return o && (*o)["active"].get<bool>();
  }
  std::string Text(const std::string& path) const {
    const nlohmann::json* o = Object(path);
    return o && o->contains("text") ? (*o)["text"].get<std::string>() : "";
  }
  // A card of that kind over the game (and of that format, when one is given).
  bool Shows(const std::string& kind, const std::string& format = "") const {
    if (!doc.is_object()) return false;
    for (const auto& card : doc["overlays"])
      if (card.value("kind", "") == kind && (format.empty() || card.value("format", "") == format))
        return true;
    return false;
  }
};

// The first line at or after `from` equal to `line` (or, with `prefix`,
// starting with it); npos when none.
inline size_t LineAt(const std::vector<std::string>& lines, const std::string& line,
                     size_t from = 0, bool prefix = false) {
  for (size_t i = from; i < lines.size(); ++i)
    if (prefix ? lines[i].rfind(line, 0) == 0 : lines[i] == line) return i;
  return std::string::npos;
}

struct Binary : ::testing::Test {
  fs::path dir;

  void SetUp() override {
    TW_SKIP_IN_WEB_BUILD("starts the game's executable as a process");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) /
          (std::string("twinwalls_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }

  std::vector<std::string> extraEnv;  // "NAME=value", after (and over) the usual ones
  std::vector<std::string> Env() const {
    std::vector<std::string> env = {"XDG_DATA_HOME=" + dir.string(), "HOME=" + dir.string(),
                                    "PATH=/usr/bin:/bin", "SDL_VIDEODRIVER=dummy-none"};
    for (const std::string& v : extraEnv) {
      std::erase_if(env, [&](const std::string& e) {
        return e.substr(0, e.find('=')) == v.substr(0, v.find('='));
      });
      env.push_back(v);
    }
    return env;
  }
  std::unique_ptr<Running> Start(const std::vector<std::string>& args,
                                 rlim_t fileSizeLimit = RLIM_INFINITY) {
    return std::make_unique<Running>(args, Env(), fileSizeLimit);
  }
  // Every run here ends within a minute, or it counts as hung.
  Outcome Run(const std::vector<std::string>& args, rlim_t fileSizeLimit = RLIM_INFINITY) {
    Outcome o = Start(args, fileSizeLimit)->Wait();
    EXPECT_FALSE(o.timedOut) << "the run hung and was killed";
    return o;
  }

  std::string File(const std::string& name) { return (dir / name).string(); }
};

}  // namespace tw
