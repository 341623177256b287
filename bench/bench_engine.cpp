// The engine's cost per frame: a scene of active behaviours that each move
// their transform in Update, stepped at 60 frames a second. The engine's own
// share (everything but the moves themselves) should stay at or below 50 ns
// per behaviour per frame, and a steady frame should not touch the heap.
//
// Counters: `per_behaviour` is the frame time divided by the behaviours;
// `allocs_per_frame` counts heap allocations in the timed frames (through
// alloc_counter.h). BM_MovesAlone is the same moves without the engine: the
// difference is the engine's overhead.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "platform/engine.h"

namespace {

constexpr double kFrame = 1 / 60.0;

// Climbs at its own speed, as the hazards and the player do every frame.
class Mover : public tw::Behaviour {
 public:
  explicit Mover(float s) : speed(s) {}
  void Update() override { GetTransform().Translate({0, speed * Time().DeltaTime(), 0}); }
  float speed;
};

void Counters(benchmark::State& state, int behaviours, long allocs) {
  state.counters["per_behaviour"] = benchmark::Counter(
      behaviours, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_FrameOfMovingBehaviours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tw::Engine e;
  e.Logger().SetStdout(false);
  e.Build([&] {
    for (int i = 0; i < n; ++i) {
      auto& go = e.Create("Mover");
      go.GetTransform().SetPosition({static_cast<float>(i % 7), 0, 0});
      go.AddComponent<Mover>(1.0f + static_cast<float>(i % 5));
    }
  });
  for (int i = 0; i < 120; ++i) e.Frame(kFrame);  // past Start and into steady play
  long before = tw::bench::AllocationCount();
  for (auto _ : state) e.Frame(kFrame);
  long allocs = tw::bench::AllocationCount() - before;
  Counters(state, n, allocs);
}
BENCHMARK(BM_FrameOfMovingBehaviours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same behaviours under a parent each, as hazards sit under the obstacle
// parent: moving along their own axes now goes through one parent.
void BM_FrameOfMovingChildren(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tw::Engine e;
  e.Logger().SetStdout(false);
  e.Build([&] {
    auto& parent = e.Create("ObstacleParent");
    for (int i = 0; i < n; ++i) {
      auto& go = e.Create("Mover", &parent);
      go.GetTransform().SetLocalEulerAngles({0, i % 2 ? 180.0f : 0.0f, 0});
      go.AddComponent<Mover>(1.0f);
    }
  });
  for (int i = 0; i < 120; ++i) e.Frame(kFrame);
  long before = tw::bench::AllocationCount();
  for (auto _ : state) e.Frame(kFrame);
  long allocs = tw::bench::AllocationCount() - before;
  Counters(state, n, allocs);
}
BENCHMARK(BM_FrameOfMovingChildren)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The moves alone, straight on the transforms: what the behaviours' own code
// costs without the engine calling it. Second argument 1: under one parent.
void BM_MovesAlone(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool underParent = state.range(1) != 0;
  tw::Engine e;
  e.Logger().SetStdout(false);
  std::vector<Mover*> movers;
  e.Build([&] {
    tw::GameObject* parent = underParent ? &e.Create("ObstacleParent") : nullptr;
    for (int i = 0; i < n; ++i) {
      auto& go = e.Create("Mover", parent);
      movers.push_back(&go.AddComponent<Mover>(1.0f + static_cast<float>(i % 5)));
    }
  });
  e.Frame(kFrame);
  for (auto _ : state) {
    for (Mover* m : movers) m->Update();
    benchmark::ClobberMemory();
  }
  Counters(state, n, 0);
}
BENCHMARK(BM_MovesAlone)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

// Destroying a whole batch in one frame: N objects, roots with a behaviour
// each and every fourth object a child of the root before it, all destroyed
// at once. Only the frame that applies the destructions is timed; building the
// scene and dropping the engine are not.
class Doomed : public tw::Behaviour {
 public:
  void OnDestroy() override { ++destroyed; }
  static inline long destroyed = 0;
};

void BM_DestroyObjects(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<tw::Engine>();
    e->Logger().SetStdout(false);
    std::vector<tw::GameObject*> roots;
    e->Build([&] {
      for (int i = 0; i < n; ++i) {
        tw::GameObject* parent = i % 4 == 3 ? roots.back() : nullptr;
        auto& go = e->Create("Doomed", parent);
        go.AddComponent<Doomed>();
        if (!parent) roots.push_back(&go);
      }
    });
    e->Frame(kFrame);  // past Start
    for (tw::GameObject* r : roots) e->Destroy(*r);
    state.ResumeTiming();
    e->Frame(kFrame);
    state.PauseTiming();
    if (e->ObjectCount() != 0) state.SkipWithError("objects left after the frame");
    e.reset();
    state.ResumeTiming();
  }
  state.counters["per_object"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyObjects)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
