// Cost of the in-memory preferences: the best score is written every frame
// while it rises and the switches are read every frame, so these must stay
// far below a microsecond.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "game/run/FirstRunDefaults.h"
#include "game/run/PrefKeys.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

// A store holding about as many keys as a player's real one.
void Fill(tw::Prefs& p) {
  tw::ApplyFirstRunDefaults(p);
  for (const char* bar :
       {tw::keys::SquirrelLevel, tw::keys::BirdLevel, tw::keys::SpikeLevel, tw::keys::BombLevel}) {
    p.SetInt(bar, 2);
    p.SetInt(tw::keys::LevelKey(bar), 3);
    p.SetFloat(tw::keys::FillKey(bar), 0.4f);
  }
  for (int i = 1; i <= 8; ++i) {
    p.SetInt(tw::keys::AdsCountKey(std::to_string(i)), i);
    p.SetString(tw::keys::UnlockedKey(std::to_string(i)), "true");
  }
  p.SetInt(tw::keys::HighScore, 100);
  p.SetString(tw::keys::PlayerNameText, "Kage");
}

void BM_SetIntExistingKeyChangingValue(benchmark::State& state) {
  tw::Prefs p;
  Fill(p);
  int score = 100;
  for (auto _ : state) {
    p.SetInt(tw::keys::HighScore, ++score);
  }
  benchmark::DoNotOptimize(p.GetInt(tw::keys::HighScore));
}
BENCHMARK(BM_SetIntExistingKeyChangingValue);

// A store whose file held what this game does not understand (kept as read):
// writing a key the game knows costs the same, and never allocates.
void BM_SetIntExistingKeyBesideKeptEntries(benchmark::State& state) {
  tw::Prefs p;
  std::string error;
  p.Parse(R"({"int":{"HighScore":100,"Old":"x","Big":1e30},"float":{"F":"y"},
              "cloud":{"sync":[1,2,3],"token":"abc"}})",
          error);
  Fill(p);
  int score = 100;
  const long before = tw::bench::AllocationCount();
  for (auto _ : state) {
    p.SetInt(tw::keys::HighScore, ++score);
  }
  state.counters["allocations"] = static_cast<double>(tw::bench::AllocationCount() - before);
}
BENCHMARK(BM_SetIntExistingKeyBesideKeptEntries);

void BM_SetIntSameValue(benchmark::State& state) {
  tw::Prefs p;
  Fill(p);
  for (auto _ : state) {
    p.SetInt(tw::keys::HighScore, 100);
  }
}
BENCHMARK(BM_SetIntSameValue);

void BM_SetFloatExistingKeyChangingValue(benchmark::State& state) {
  tw::Prefs p;
  Fill(p);
  const std::string key =
      tw::keys::FillKey(tw::keys::SquirrelLevel);  // composed once, as the bars do
  float fill = 0;
  for (auto _ : state) {
    fill += 0.2f;
    p.SetFloat(key, fill);
  }
}
BENCHMARK(BM_SetFloatExistingKeyChangingValue);

void BM_GetInt(benchmark::State& state) {
  tw::Prefs p;
  Fill(p);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.GetInt(tw::keys::SoundPref));
  }
}
BENCHMARK(BM_GetInt);

void BM_GetIntAbsentKey(benchmark::State& state) {
  tw::Prefs p;
  Fill(p);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.GetInt(tw::keys::ReviewInt));
  }
}
BENCHMARK(BM_GetIntAbsentKey);

void BM_GetFloat(benchmark::State& state) {
  tw::Prefs p;
  Fill(p);
  const std::string key = tw::keys::FillKey(tw::keys::BombLevel);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.GetFloat(key));
  }
}
BENCHMARK(BM_GetFloat);

// A fresh folder under the system's temporary one, removed with all it holds;
// `path` is empty when none could be made.
struct TempFolder {
  TempFolder() {
    std::string p = (std::filesystem::temp_directory_path() / "tw-bench-prefs-XXXXXX").string();
    if (::mkdtemp(p.data())) path = p;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string path;
};

// A player-sized store on disk, in a temporary folder of its own, quiet.
// Members go in reverse: the store is closed before its folder is removed.
struct StoreOnDisk {
  const TempFolder dir;
  tw::Log log;
  tw::Prefs prefs;
  StoreOnDisk() {
    log.SetStdout(false);
    if (dir.path.empty()) return;
    prefs.Open(dir.path + "/prefs.json", log);
    Fill(prefs);
  }
  bool Made() const { return !dir.path.empty(); }
};

// One write of a player-sized store to disk, synced, and waited for: the
// writer's work for each save (the frame itself pays only the hand-over).
void BM_FlushToDisk(benchmark::State& state) {
  StoreOnDisk store;
  if (!store.Made()) return state.SkipWithError("cannot make a temporary folder");
  tw::Prefs& p = store.prefs;
  int score = 100;
  for (auto _ : state) {
    p.SetInt(tw::keys::HighScore, ++score);
    p.Flush();
  }
}
BENCHMARK(BM_FlushToDisk)->Unit(benchmark::kMicrosecond);

// What a save costs the frame: the changed values handed to the writer, for
// a store of `range(0)` entries (the writer writes meanwhile, in the back).
void BM_SaveHandOver(benchmark::State& state) {
  StoreOnDisk store;
  if (!store.Made()) return state.SkipWithError("cannot make a temporary folder");
  tw::Prefs& p = store.prefs;
  char key[24];  // g++ 12 warns (wrongly) about "k" + std::to_string(i)
  for (int64_t i = 0; i < state.range(0); ++i) {
    std::snprintf(key, sizeof key, "k%lld", static_cast<long long>(i));
    p.SetInt(key, 1);
  }
  p.Flush();
  int score = 100;
  for (auto _ : state) {
    p.SetInt(tw::keys::HighScore, ++score);
    p.Save();
  }
}
BENCHMARK(BM_SaveHandOver)->Arg(0)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
