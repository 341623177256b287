// A huge preferences store against an ordinary one: a minute of headless
// autoplay (the best score rising, so the store is saved every five seconds
// and on quit) with a store of 1,000,001 entries, beside the same minute with
// a fresh store, in interleaved rounds. Counters: each run's seconds, and
// times_ordinary, the huge store's median over the ordinary one's (target:
// at most 3). The huge store is written as another program might (keys in
// the order they were made, so the game puts them in order first); the same
// entries as the game itself writes them (in order) give
// million_entries_as_written_s and times_ordinary_as_written.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 1000001;

// Seconds the game took for one minute of autoplay on the store at `prefs`;
// negative when it did not end well.
double Minute(const std::string& prefs) {
  std::vector<std::string> args = {TW_BINARY,    "--headless", "--prefs",   prefs, "--scene",
                                   "3.GamePlay", "--autoplay", "--seconds", "60"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, TW_BINARY, &quiet, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  if (!started || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_HeadlessMinuteWithAMillionEntryStore(benchmark::State& state) {
  std::string dir = (fs::temp_directory_path() / "tw-bench-store-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return state.SkipWithError("cannot make a folder");
  const std::string huge = dir + "/huge.json", written = dir + "/written.json",
                    ordinary = dir + "/ordinary.json", prefs = dir + "/prefs.json";
  {
    std::ofstream out(huge, std::ios::binary);
    out << R"({"float":{},"string":{"CurrentSelectedBG":"1"},"int":{"HighScore":0)";
    for (int i = 1; i < kEntries; ++i) out << ",\"k" << i << "\":" << i % 100;
    out << "}}\n";
  }
  {
    std::vector<std::string> members = {R"("HighScore":0)"};
    for (int i = 1; i < kEntries; ++i)
      members.push_back("\"k" + std::to_string(i) + "\":" + std::to_string(i % 100));
    std::sort(members.begin(), members.end());
    std::ofstream out(written, std::ios::binary);
    out << R"({"float":{},"int":{)";
    for (size_t i = 0; i < members.size(); ++i) out << (i ? "," : "") << members[i];
    out << R"(},"string":{"CurrentSelectedBG":"1"}})"
        << "\n";
  }
  std::vector<double> hugeRuns, writtenRuns, ordinaryRuns;
  for (auto _ : state) {
    for (const std::string* source : {&ordinary, &huge, &written}) {
      std::error_code ec;
      fs::remove(prefs, ec);
      if (source != &ordinary) fs::copy_file(*source, prefs);
      const double s = Minute(prefs);
      if (s < 0) return state.SkipWithError("a run failed");
      (source == &huge ? hugeRuns : source == &written ? writtenRuns : ordinaryRuns).push_back(s);
    }
  }
  state.counters["ordinary_s"] = Median(ordinaryRuns);
  state.counters["million_entries_s"] = Median(hugeRuns);
  state.counters["times_ordinary"] = Median(hugeRuns) / Median(ordinaryRuns);
  state.counters["million_entries_as_written_s"] = Median(writtenRuns);
  state.counters["times_ordinary_as_written"] = Median(writtenRuns) / Median(ordinaryRuns);
  state.counters["target_times_ordinary"] = 3;
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_HeadlessMinuteWithAMillionEntryStore)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
