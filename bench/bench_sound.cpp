// Cost of the sound kit. Goals: what the first frame waits for (the kit's
// recipes, no synthesis) well under a millisecond; music made many times
// faster than it plays; the whole kit resident in 16 bits.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "content/sound/SoundKit.h"
#include "platform/mixer.h"

namespace {

using namespace tw;
using namespace tw::sound;

size_t Bytes(const std::vector<ClipRef>& clips) {
  size_t bytes = 0;
  for (const ClipRef& c : clips) bytes += c->Frames() * sizeof(int16_t);
  return bytes;
}

// What the app makes before its first frame: the kit, every clip's recipe
// and every loop's length, with no sample made.
void BM_SoundReadyForFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    SoundKit kit = MakeSoundKit();
    benchmark::DoNotOptimize(kit.homeMusic->Length());
  }
}
BENCHMARK(BM_SoundReadyForFirstFrame)->Unit(benchmark::kMicrosecond);

// One second of music: a whole loop made, timed per second it plays.
// Argument: 0 and 1 the run's loops, 2 the home screen's.
void BM_SynthMusicSecond(benchmark::State& state) {
  const size_t which = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    SoundKit kit = MakeSoundKit();
    const ClipRef clip = kit.Music()[which];
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(clip->later->Get());
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count() / clip->Length());
  }
}
BENCHMARK(BM_SynthMusicSecond)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Every one-shot and the footstep loop: all a run needs but its music.
void BM_SynthEffects(benchmark::State& state) {
  for (auto _ : state) {
    SoundKit kit = MakeSoundKit();
    const std::vector<ClipRef> music = kit.Music();
    for (const ClipRef& c : kit.All())
      if (std::find(music.begin(), music.end(), c) == music.end())
        benchmark::DoNotOptimize(c->later->Get());
  }
}
BENCHMARK(BM_SynthEffects)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The whole kit made on one thread, with the bytes its samples keep resident.
void BM_SynthWholeKit(benchmark::State& state) {
  SoundKit kit;
  for (auto _ : state) {
    kit = MakeSoundKit();
    for (const ClipRef& c : kit.All()) benchmark::DoNotOptimize(c->later->Get());
  }
  const size_t all = Bytes(kit.All()), music = Bytes(kit.Music());
  state.counters["ResidentSampleBytes"] = static_cast<double>(all);
  state.counters["MusicSampleBytes"] = static_cast<double>(music);
  state.counters["EffectSampleBytes"] = static_cast<double>(all - music);
}
BENCHMARK(BM_SynthWholeKit)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The mixer over 16-bit clips (the kit's), as BM_MixOneSecondSixteenVoices
// does over float ones: one second in 512-frame buffers.
void BM_MixOneSecondSixteenVoices16Bit(benchmark::State& state) {
  auto clip = std::make_shared<AudioClip>();
  clip->pcm.resize(kAudioRate);
  for (size_t i = 0; i < clip->pcm.size(); ++i)
    clip->pcm[i] = static_cast<int16_t>(9830 * std::sin(static_cast<float>(i) * 0.05f));
  Mixer mixer;
  for (int i = 0; i < 16; ++i) mixer.Start(clip, 0.5f, /*loop=*/true, i * 0.01);
  std::vector<float> buffer(2 * 512);
  for (auto _ : state) {
    for (int f = 0; f < kAudioRate; f += 512) {
      mixer.Mix(buffer.data(), 512);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
}
BENCHMARK(BM_MixOneSecondSixteenVoices16Bit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
