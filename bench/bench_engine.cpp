// The engine's cost per frame: a scene of active behaviours that each move
// their transform in Update, stepped at 60 frames a second, and a steady frame
// should not touch the heap.
//
// The move is the peer engines' workload (bench/peers): position plus
// velocity times the frame time, wrapping at the edges of the 720x1280
// screen, so that `ns_per_object` compares with theirs. BM_DispatchEmptyUpdate
// is the engine's share alone: behaviours whose Update does nothing.
//
// Counters: `per_behaviour` and `ns_per_object` are the frame time divided by
// the behaviours; `allocs_per_frame` counts heap allocations in the timed
// frames (through alloc_counter.h). BM_MovesAlone is the same moves without
// the engine: the difference is the engine's overhead.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "platform/engine.h"

namespace {

constexpr double kFrame = 1 / 60.0;

constexpr float kWidth = 720, kHeight = 1280;

// Moves across the screen at its own velocity, wrapping at the edges.
class Mover : public tw::Behaviour {
 public:
  Mover(float vx, float vy) : vx(vx), vy(vy) {}
  void Update() override {
    float dt = Time().DeltaTime();
    tw::Transform& t = GetTransform();
    tw::Vec3 p = t.LocalPosition();
    float x = p.x + vx * dt, y = p.y + vy * dt;
    if (x < 0)
      x += kWidth;
    else if (x >= kWidth)
      x -= kWidth;
    if (y < 0)
      y += kHeight;
    else if (y >= kHeight)
      y -= kHeight;
    t.SetLocalPosition({x, y, p.z});
  }
  float vx, vy;
};

// The peers' spread of start positions and velocities.
Mover& AddMover(tw::Engine& e, int i, tw::GameObject* parent = nullptr) {
  auto& go = e.Create("Mover", parent);
  go.GetTransform().SetLocalPosition(
      {static_cast<float>((i * 37) % 720), static_cast<float>((i * 91) % 1280), 0});
  return go.AddComponent<Mover>(60.0f + static_cast<float>(i % 7) * 60,
                                -(60.0f + static_cast<float>(i % 5) * 90));
}

// Climbs along its own axes, as the hazards under their parent do.
class Climber : public tw::Behaviour {
 public:
  explicit Climber(float s) : speed(s) {}
  void Update() override { GetTransform().Translate({0, speed * Time().DeltaTime(), 0}); }
  float speed;
};

class Idle : public tw::Behaviour {
 public:
  void Update() override {}
};

void Counters(benchmark::State& state, int behaviours, long allocs) {
  auto perObject = benchmark::Counter(
      behaviours, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["per_behaviour"] = perObject;
  state.counters["ns_per_object"] = perObject;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_FrameOfMovingBehaviours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tw::Engine e;
  e.Logger().SetStdout(false);
  e.Build([&] {
    for (int i = 0; i < n; ++i) AddMover(e, i);
  });
  for (int i = 0; i < 120; ++i) e.Frame(kFrame);  // past Start and into steady play
  long before = tw::bench::AllocationCount();
  for (auto _ : state) e.Frame(kFrame);
  long allocs = tw::bench::AllocationCount() - before;
  Counters(state, n, allocs);
}
BENCHMARK(BM_FrameOfMovingBehaviours)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// The frame with behaviours that do nothing in Update: what calling them costs.
void BM_DispatchEmptyUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tw::Engine e;
  e.Logger().SetStdout(false);
  e.Build([&] {
    for (int i = 0; i < n; ++i) e.Create("Idle").AddComponent<Idle>();
  });
  for (int i = 0; i < 120; ++i) e.Frame(kFrame);
  long before = tw::bench::AllocationCount();
  for (auto _ : state) e.Frame(kFrame);
  long allocs = tw::bench::AllocationCount() - before;
  Counters(state, n, allocs);
}
BENCHMARK(BM_DispatchEmptyUpdate)->Arg(100)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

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
      go.AddComponent<Climber>(1.0f);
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
// The calls go through Behaviour, as an engine without per-phase lists would
// make them.
void BM_MovesAlone(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool underParent = state.range(1) != 0;
  tw::Engine e;
  e.Logger().SetStdout(false);
  std::vector<tw::Behaviour*> movers;
  e.Build([&] {
    tw::GameObject* parent = underParent ? &e.Create("ObstacleParent") : nullptr;
    for (int i = 0; i < n; ++i) movers.push_back(&AddMover(e, i, parent));
  });
  e.Frame(kFrame);
  for (auto _ : state) {
    for (tw::Behaviour* m : movers) m->Update();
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
