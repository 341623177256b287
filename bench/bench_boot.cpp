// The boot as a player meets it: process start to the first drawn frame (the
// executable itself, headless, drawing on the software path), a headless run
// of one frame from start to exit with its peak resident memory, and a frame
// with an advert card over the loading screen, counting heap allocations.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "backend/sdl/Renderer.h"
#include "content/Kits.h"
#include "content/RemoteConfigDocument.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "game/services/AdsManager.h"
#include "platform/engine.h"
#include "sim/SimServices.h"

extern char** environ;

namespace tw {
namespace {

// One run of `twinwalls --headless` that draws its first frame into a PNG:
// wall time from the spawn until that picture is on disk (seen through
// inotify, so nothing polls). What the process does after it, such as
// waiting for the sounds it never needed, is not counted.
void BM_StartToFirstDrawnFrame(benchmark::State& state) {
  const std::string dir = "/tmp/twinwalls_bench_boot_" + std::to_string(::getpid());
  const std::string mk = "mkdir -p " + dir;
  if (std::system(mk.c_str()) != 0) return state.SkipWithError("cannot make a folder");
  std::string binary = TW_BINARY, a1 = "--headless", a2 = "--seconds", a3 = "0.01",
              a4 = "--screenshot", a5 = "0:" + dir + "/first.png", a6 = "--prefs",
              a7 = dir + "/prefs.json";
  char* argv[] = {binary.data(), a1.data(), a2.data(), a3.data(), a4.data(),
                  a5.data(),     a6.data(), a7.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
    return state.SkipWithError("cannot watch the folder");
  alignas(inotify_event) char events[4096];
  long peak = 0;  // kilobytes
  for (auto _ : state) {
    std::remove((dir + "/first.png").c_str());
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &quiet, nullptr, argv, environ) != 0)
      return state.SkipWithError("cannot start the executable");
    for (bool seen = false; !seen;) {
      ssize_t n = read(watch, events, sizeof events);
      if (n <= 0) break;
      for (char* p = events; p < events + n;) {
        auto* ev = reinterpret_cast<inotify_event*>(p);
        if (ev->len && std::string(ev->name) == "first.png") seen = true;
        p += sizeof(inotify_event) + ev->len;
      }
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return state.SkipWithError("the run failed");
    peak = std::max(peak, usage.ru_maxrss);
  }
  state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024;
  close(watch);
  posix_spawn_file_actions_destroy(&quiet);
  const std::string rm = "rm -rf " + dir;
  if (std::system(rm.c_str()) != 0) state.SkipWithError("cannot clean up");
}
BENCHMARK(BM_StartToFirstDrawnFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// `twinwalls --headless --seconds 0.02` (one frame; nothing drawn) from the
// spawn to its exit, in the boot scene and in a run, with the peak resident
// memory of the process.
void BM_HeadlessFrameToExit(benchmark::State& state) {
  const bool run = state.range(0) != 0;
  state.SetLabel(run ? "3.GamePlay" : "0.Boot");
  const std::string dir = "/tmp/twinwalls_bench_exit_" + std::to_string(::getpid());
  const std::string mk = "mkdir -p " + dir;
  if (std::system(mk.c_str()) != 0) return state.SkipWithError("cannot make a folder");
  std::vector<std::string> args = {TW_BINARY, "--headless", "--seconds",
                                   "0.02",    "--prefs",    dir + "/prefs.json"};
  if (run) args.insert(args.end(), {"--scene", "3.GamePlay"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  long peak = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0)
      return state.SkipWithError("cannot start the executable");
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return state.SkipWithError("the run failed");
    peak = std::max(peak, usage.ru_maxrss);
  }
  state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024;
  posix_spawn_file_actions_destroy(&quiet);
  const std::string rm = "rm -rf " + dir;
  if (std::system(rm.c_str()) != 0) state.SkipWithError("cannot clean up");
}
BENCHMARK(BM_HeadlessFrameToExit)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

const art::ArtKit& Art() { return SharedArtKit(); }

// The loading screen under a rewarded advert that runs for as long as the
// benchmark does, drawn every frame on the software path.
void BM_FrameWithAnAdvertCard(benchmark::State& state) {
  Engine e{1};
  e.Logger().SetStdout(false);
  Content content;
  content.art = &Art();
  RegisterScenes(e, content);
  Sandbox sb;
  sb.admob.latency = sb.unity.latency = 0;
  sb.admob.length = 3600;  // an hour: longer than any benchmark run
  sb.viewer.closeAfter.reset();
  sb.consent.status = "not_required";
  sb.admob.fillAppOpen = 0;
  SimServices sims(e, {.bundledDocument = BundledRemoteConfig(), .headless = true}, sb);
  std::string error;
  auto renderer = Renderer::MakeOffscreen(&error);
  if (!renderer) return state.SkipWithError(error.c_str());
  e.SetRenderer([&] { renderer->Draw(e); });
  e.Scenes().LoadScene(kBootScene);
  auto frame = [&] {
    e.MainThread().WaitForHolds(10);
    e.Frame(1.0 / 60);
  };
  for (int i = 0; i < 120 && e.Scenes().ActiveName() != "1.Loading"; ++i) frame();
  if (!AdsManager::Instance) return state.SkipWithError("no advert orchestration");
  // A request before the networks have an advert loaded is let go at once, so
  // it is asked again each second until a card comes up.
  for (int i = 0; i < 600 && !e.Overlays().AnyFullScreen(); ++i) {
    if (i % 60 == 0) AdsManager::Instance->ShowRewardAd([] {});
    frame();
  }
  if (!e.Overlays().AnyFullScreen()) return state.SkipWithError("no advert card came up");

  long frames = 0, allocations = 0;
  for (auto _ : state) {
    long before = bench::AllocationCount();
    frame();
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocations_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithAnAdvertCard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw

BENCHMARK_MAIN();
