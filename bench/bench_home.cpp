// The home screen at rest: one frame with the menu shown, the music playing
// and every localised label refreshing itself, logic alone and logic plus
// drawing on the software path, with the heap allocations of each frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "backend/sdl/Renderer.h"
#include "content/Kits.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "content/sound/SoundKit.h"
#include "game/run/FirstRunDefaults.h"
#include "game/screens/HomeController.h"
#include "platform/engine.h"

namespace tw {
namespace {

const art::ArtKit& Art() { return SharedArtKit(); }
const sound::SoundKit& Sound() { return SharedSoundKit(); }

constexpr double kFrame = 1.0 / 60;

struct Home {
  Engine e{1};
  Content content;

  Home() {
    e.Logger().SetStdout(false);
    content.art = &Art();
    content.sound = &Sound();
    ApplyFirstRunDefaults(e.PlayerPrefs());
    RegisterScenes(e, content);
    e.Scenes().LoadScene("2.Home");
    // Past the opening animations and the boost bars' first slide.
    for (int i = 0; i < 5 * 60; ++i) e.Frame(kFrame);
  }
};

void Measure(benchmark::State& state, Home& home) {
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    long before = bench::AllocationCount();
    home.e.Frame(kFrame);
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
  state.counters["objects"] = static_cast<double>(home.e.ObjectCount());
}

void BM_HomeFrameLogic(benchmark::State& state) {
  Home home;
  Measure(state, home);
}
BENCHMARK(BM_HomeFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_HomeFrameLogicAndDrawing(benchmark::State& state) {
  Home home;
  std::string error;
  auto renderer = Renderer::MakeOffscreen(&error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  home.e.SetRenderer([&] { renderer->Draw(home.e); });
  // Label textures and pre-sized pictures are made in the first frames they are drawn steadily.
  for (int i = 0; i < 60; ++i) home.e.Frame(kFrame);
  Measure(state, home);
}
BENCHMARK(BM_HomeFrameLogicAndDrawing)->Unit(benchmark::kMillisecond);

// The settings panel open and still: the frame's logic and the walk that
// finds nothing to redraw.
void BM_SettingsOpenFrameLogicAndDrawing(benchmark::State& state) {
  Home home;
  std::string error;
  auto renderer = Renderer::MakeOffscreen(&error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  home.e.SetRenderer([&] { renderer->Draw(home.e); });
  if (auto* menu = home.e.FindObjectOfType<HomeController>()) menu->OpenSetting();
  for (int i = 0; i < 60; ++i) home.e.Frame(kFrame);
  Measure(state, home);
  state.counters["redrawn_rects"] = static_cast<double>(renderer->Damage().size());
}
BENCHMARK(BM_SettingsOpenFrameLogicAndDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw

BENCHMARK_MAIN();
