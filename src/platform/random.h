// The engine's one random source. Seedable, so that headless runs repeat.
#pragma once
#include <cstdint>

namespace tw {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  // Whole number in [a, b): b excluded; a >= b gives a.
  int Range(int a, int b);
  // Float in [a, b], both bounds included.
  float Range(float a, float b);
  // Float in [0, 1].
  float Value();
  uint64_t Next();

 private:
  uint64_t s_[2];
};

}  // namespace tw
