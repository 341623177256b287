// The engine's one random source. Seedable, so that headless runs repeat.
// Two draws given as arguments of one call come in whatever order the
// compiler picks (g++ and clang differ): draw into variables first, in the
// order wanted. The art and sound code draws in the order g++ always used,
// so that every build paints and plays the same.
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
