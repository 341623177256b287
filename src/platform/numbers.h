// Number text both ways, the same in every build: whole-text parsing that
// takes no sign '+', no spaces and nothing left over, and the shortest
// decimal form of a float. Integers go through std::from_chars; floating
// point through strtod/snprintf in the C locale the game runs in, as the web
// build's library has no floating-point from_chars or to_chars.
//   int n;  if (!ParseWhole("42", n)) ...
//   double d = ShortestDouble(0.2f);   // 0.2, not 0.20000000298023224
#pragma once
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace tw {

// The floating-point half of ParseWhole.
bool ParseDouble(std::string_view s, double& out);

// The double with the fewest digits that reads back as `f` exactly.
double ShortestDouble(float f);

// `s`, all of it, as a number of T; `out` is left alone when it is not one.
// Floating point accepts what from_chars would: digits with an optional '-',
// '.', exponent, or inf/nan; no hex. The game's one number parser.
template <class T>
bool ParseWhole(std::string_view s, T& out) {
  if (s.empty() || s.front() == '+') return false;
  if constexpr (std::is_integral_v<T>) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
  } else {
    double d = 0;
    if (!ParseDouble(s, d)) return false;
    out = static_cast<T>(d);
    return true;
  }
}

// The bits of a float, for comparing values exactly (NaNs and -0 included).
inline uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace tw
