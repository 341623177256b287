// Cost of the art: making the kit (nothing is painted then), painting what the
// first frame of a scene needs, and painting everything. Goals: the kit costs
// next to nothing at start-up, the first frame of the boot scene paints in a
// few milliseconds, and what stays resident is what is shown (resident_bytes:
// the kit's painted pictures after the work).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "backend/sdl/Renderer.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "content/art/Painter.h"
#include "platform/engine.h"

namespace {

using namespace tw;
using namespace tw::art;

void BM_MakeArtKit(benchmark::State& state) {
  size_t resident = 0;
  for (auto _ : state) {
    ArtKit kit = MakeArtKit();
    benchmark::DoNotOptimize(kit.white);
    resident = kit.ResidentBytes();
  }
  state.counters["resident_bytes"] = static_cast<double>(resident);
}
BENCHMARK(BM_MakeArtKit)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Every picture of the kit, as the start-up used to paint them all.
// heap_free_bytes: what malloc keeps unused once all is painted, which stays
// resident (the painters' freed canvases must not end up there).
void BM_PaintWholeKit(benchmark::State& state) {
  size_t resident = 0, kept = 0;
  for (auto _ : state) {
    ArtKit kit = MakeArtKit();
    for (const auto& [name, sprite] : kit.All())
      benchmark::DoNotOptimize(sprite->image->rgba.data());
    resident = kit.ResidentBytes();
    kept = mallinfo2().fordblks;
  }
  state.counters["resident_bytes"] = static_cast<double>(resident);
  state.counters["heap_free_bytes"] = static_cast<double>(kept);
}
BENCHMARK(BM_PaintWholeKit)->Unit(benchmark::kMillisecond);

// The six layers of one theme: what a run's first drawn frame paints most of.
void BM_PaintTheme(benchmark::State& state) {
  const auto theme = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    ArtKit kit = MakeArtKit();
    for (const SpriteRef& layer : kit.backgrounds[theme].layers)
      benchmark::DoNotOptimize(layer->image->rgba.data());
  }
}
BENCHMARK(BM_PaintTheme)->DenseRange(0, kBackgroundCount - 1)->Unit(benchmark::kMillisecond);

// A fresh kit, the scene built and its first frame drawn on the software path:
// the art a player waits for before the first picture.
void BM_ArtForFirstFrame(benchmark::State& state) {
  const char* scenes[] = {kBootScene, "2.Home", "3.GamePlay"};
  const char* scene = scenes[state.range(0)];
  state.SetLabel(scene);
  std::string error;
  auto renderer = Renderer::MakeOffscreen(&error);
  if (!renderer) return state.SkipWithError(error.c_str());
  size_t resident = 0;
  for (auto _ : state) {
    ArtKit kit = MakeArtKit();
    Content content;
    content.art = &kit;
    Engine e{1};
    e.Logger().SetStdout(false);
    RegisterScenes(e, content);
    e.SetRenderer([&] { renderer->Draw(e); });
    e.Scenes().LoadScene(scene);
    e.Frame(1.0 / 60);
    resident = kit.ResidentBytes();
    kit.ReleaseCanvases();  // as the app does after each frame
  }
  state.counters["resident_bytes"] = static_cast<double>(resident);
}
BENCHMARK(BM_ArtForFirstFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A full-view band: a gradient-filled landscape with a ragged skyline.
void BM_FillLandscape(benchmark::State& state) {
  Painter p(760, 700);
  std::vector<Point> ridge;
  for (int i = 0; i <= 64; ++i)
    ridge.push_back({i * 760.f / 64, 80.f + (i % 2) * 60 + (i % 5) * 9});
  ridge.push_back({760, 700});
  ridge.push_back({0, 700});
  Path land;
  land.AddPolygon(ridge);
  Paint paint = Paint::Linear({0, 80}, {0, 700}, Color::Hex(0x6E4780), Color::Hex(0x9A5E86));
  for (auto _ : state) p.Fill(land, paint);
}
BENCHMARK(BM_FillLandscape)->Unit(benchmark::kMicrosecond);

// Many small round shapes in one path: stars, pebbles, petals.
void BM_FillManySmallCircles(benchmark::State& state) {
  Painter p(760, 700);
  Path dots;
  for (int i = 0; i < 400; ++i)
    dots.AddCircle((i * 37) % 760 + 0.5f, (i * 53) % 700 + 0.25f, 2 + i % 4);
  for (auto _ : state) p.Fill(dots, Color::White());
}
BENCHMARK(BM_FillManySmallCircles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
