// The gameplay scene under load: one frame mid-run with every hazard kind alive
// and a boost running (logic alone, and logic plus drawing on the software
// path), and a ten-minute autoplay run simulated as fast as it goes, counting
// the frames that allocate on the heap (none should: not placing and removing
// hazards, nor a retry's new load of the scene).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "alloc_counter.h"
#include "backend/sdl/Renderer.h"
#include "content/Kits.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "content/sound/SoundKit.h"
#include "game/hazards/BoostController.h"
#include "game/run/GameManager.h"
#include "game/run/ObstacleGenerator.h"
#include "game/run/PlayerController.h"

namespace tw {
namespace {

const art::ArtKit& Art() { return SharedArtKit(); }
const sound::SoundKit& Sound() { return SharedSoundKit(); }

constexpr double kFrame = 1.0 / 60;

struct Run {
  Engine e{1};
  Content content;

  explicit Run(bool autoplay) {
    e.Logger().SetStdout(false);
    content.art = &Art();
    content.sound = &Sound();
    // Every clip made before play, as the game's worker makes them ahead of
    // need: a first sound then costs its frame nothing.
    for (const ClipRef& c : Sound().All())
      if (c && c->later) c->later->Get();
    content.autoplay = autoplay;
    e.App().SetReachability(Reachability::NotReachable);  // play opens without the offer
    e.PlayerPrefs().SetString("CurrentSelectedBG", "1");
    e.PlayerPrefs().SetInt("SoundPref", 1);
    e.PlayerPrefs().SetInt("MusicPref", 1);
    RegisterScenes(e, content);
    e.Scenes().LoadScene("3.GamePlay");
    for (int i = 0; i < 6 * 60; ++i) e.Frame(kFrame);  // through the countdown
  }

  // Keeps one of each hazard kind just above the player and a boost running.
  void KeepBusy() {
    auto* gen = e.FindObjectOfType<ObstacleGenerator>();
    auto* boost = BoostController::Instance.Get();
    auto* player = PlayerController::Instance.Get();
    if (!gen || !gen->ObstacleParent || !player) return;
    if (boost && !boost->IsBoosted) boost->Boost_SQ();
    Transform& parent = gen->ObstacleParent->GetTransform();
    if (parent.ChildCount() >= static_cast<int>(gen->ObjectList.size())) return;
    float y = player->GetTransform().Position().y;
    for (size_t k = 0; k < gen->ObjectList.size(); ++k) {
      GameObject& h = e.Instantiate(gen->ObjectList[k], gen->ObstacleParent.Get());
      h.GetTransform().SetPosition({0, y + 4 + static_cast<float>(k), 0});
    }
  }
};

void BM_GameplayFrameLogic(benchmark::State& state) {
  Run run(false);
  for (auto _ : state) {
    state.PauseTiming();
    run.KeepBusy();
    state.ResumeTiming();
    run.e.Frame(kFrame);
  }
  state.counters["objects"] = static_cast<double>(run.e.ObjectCount());
}
BENCHMARK(BM_GameplayFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_GameplayFrameLogicAndDrawing(benchmark::State& state) {
  Run run(false);
  std::string error;
  auto renderer = Renderer::MakeOffscreen(&error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  run.e.SetRenderer([&] { renderer->Draw(run.e); });
  // Three seconds of play first: pictures that hold their size get their
  // pre-sized copies after a few frames, and spinning ones their turned
  // pictures at the angles they pass, once, as in a real run.
  for (int i = 0; i < 180; ++i) {
    run.KeepBusy();
    run.e.Frame(kFrame);
  }
  for (auto _ : state) {
    state.PauseTiming();
    run.KeepBusy();
    state.ResumeTiming();
    run.e.Frame(kFrame);
  }
  state.counters["copy_MB"] = static_cast<double>(renderer->GetStats().copyBytes) / (1 << 20);
  // The pictures' own pixels still held beside their copies.
  state.counters["art_MB"] = static_cast<double>(Art().ResidentBytes()) / (1 << 20);
}
BENCHMARK(BM_GameplayFrameLogicAndDrawing)->Unit(benchmark::kMillisecond);

// The yardstick for a frame's cost: one copy of a 720 x 1280 ARGB screen.
void BM_ScreenCopy(benchmark::State& state) {
  std::vector<uint32_t> from(720 * 1280, 0x11223344u), to(720 * 1280);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenCopy)->Unit(benchmark::kMicrosecond);

// Ten simulated minutes of autoplay at 60 fps; after a fall the built-in
// player presses "Retry", which loads the scene again.
// Counters: frames that touched the heap and the allocations in all, over
// every frame and over the frames past each run's first simulated minute
// (the warm-up in which the engine's storage reaches the most the run holds
// at once).
void BM_AutoplayTenMinutes(benchmark::State& state) {
  constexpr int kFrames = 10 * 60 * 60, kWarmUp = 60 * 60;
  double simulated = 0, real = 0;
  long frames = 0, allocating = 0, allocations = 0, allocatingLater = 0, allocationsLater = 0;
  for (auto _ : state) {
    Run run(true);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      long before = bench::AllocationCount();
      run.e.Frame(kFrame);
      long made = bench::AllocationCount() - before;
      allocating += made != 0;
      allocations += made;
      if (i >= kWarmUp) {
        allocatingLater += made != 0;
        allocationsLater += made;
      }
      ++frames;
    }
    real += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += 600;
  }
  auto perRun = [&](long n) {
    return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
  };
  state.counters["sim_s_per_real_s"] = simulated / real;
  state.counters["allocating_frames_pct"] =
      100.0 * static_cast<double>(allocating) / static_cast<double>(frames);
  state.counters["allocating_frames"] = perRun(allocating);
  state.counters["allocations"] = perRun(allocations);
  state.counters["allocating_frames_after_warmup"] = perRun(allocatingLater);
  state.counters["allocations_after_warmup"] = perRun(allocationsLater);
}
BENCHMARK(BM_AutoplayTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace tw

BENCHMARK_MAIN();
