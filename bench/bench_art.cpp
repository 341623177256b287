// Cost of painting the art kit at start-up. Goal: MakeArtKit well under 300 ms in
// a release build (the six themes paint on worker threads), and the painter's
// basic shapes cheap enough that a whole kit stays in that budget.
#include <benchmark/benchmark.h>

#include "content/art/ArtKit.h"
#include "content/art/Painter.h"

namespace {

using namespace tw;
using namespace tw::art;

void BM_MakeArtKit(benchmark::State& state) {
  for (auto _ : state) {
    ArtKit kit = MakeArtKit();
    benchmark::DoNotOptimize(kit.white);
  }
}
BENCHMARK(BM_MakeArtKit)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A full-view band: a gradient-filled landscape with a ragged skyline.
void BM_FillLandscape(benchmark::State& state) {
  Painter p(760, 700);
  std::vector<Point> ridge;
  for (int i = 0; i <= 64; ++i) ridge.push_back({i * 760.f / 64, 80.f + (i % 2) * 60 + (i % 5) * 9});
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
  for (int i = 0; i < 400; ++i) dots.AddCircle((i * 37) % 760 + 0.5f, (i * 53) % 700 + 0.25f, 2 + i % 4);
  for (auto _ : state) p.Fill(dots, Color::White());
}
BENCHMARK(BM_FillManySmallCircles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
