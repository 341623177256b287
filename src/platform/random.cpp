/*
 * Expands one seed into two 64-bit state words and steps them once per draw, so the same seed and
 * order of calls repeat the same numbers.
 */
#include "platform/random.h"

namespace tw {

static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
  s_[0] = SplitMix(seed);
  s_[1] = SplitMix(seed);
}

uint64_t Random::Next() {  // xorshift128+
  uint64_t a = s_[0];
  const uint64_t b = s_[1];
  s_[0] = b;
  a ^= a << 23;
  s_[1] = a ^ b ^ (a >> 17) ^ (b >> 26);
  return s_[1] + b;
}

int Random::Range(int a, int b) {
  // An empty range returns without a draw, leaving the sequence where it was.
  if (a >= b) return a;
  // Widened first, so b - a cannot overflow int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(Next() % span));
}

float Random::Value() {
  // 24 bits over 2^24 - 1 so that both 0 and 1 can come up.
  return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

}  // namespace tw
