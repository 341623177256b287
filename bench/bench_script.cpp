// Reading a timed input script: its cost a line, and the memory its commands
// hold a line, for the longest script accepted (16 MiB of the shortest lines).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "app/Script.h"

namespace {

// "at 0 tap" lines, with a few of every other length between them.
std::string Lines(long n) {
  std::string text;
  for (long i = 0; i < n; ++i) {
    if (i % 16 == 15)
      text += "at 0 text a name longer than a short string\n";
    else if (i % 16 == 7)
      text += "# a comment between the lines\n";
    else
      text += "at 0 tap\n";
  }
  return text;
}

// Bytes of the heap in use, small blocks and mapped ones.
double HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

void BM_ParseScript(benchmark::State& state) {
  const std::string text = Lines(state.range(0));
  std::string error;
  for (auto _ : state) {
    tw::Script s;
    tw::ParseScript(text, "bench.txt", s, error);
    benchmark::DoNotOptimize(s.commands.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // What a parsed script holds, once more outside the timing.
  const double before = HeapInUse();
  tw::Script s;
  if (!tw::ParseScript(text, "bench.txt", s, error)) state.SkipWithError(error.c_str());
  state.counters["heap_bytes_per_command"] =
      (HeapInUse() - before) / static_cast<double>(s.commands.size());
}
BENCHMARK(BM_ParseScript)->Arg(1000)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
