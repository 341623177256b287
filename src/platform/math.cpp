#include "platform/math.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tw {

float MoveTowards(float from, float to, float maxStep) {
  if (std::fabs(to - from) <= maxStep) return to;
  return from + (to > from ? maxStep : -maxStep);
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

int RoundToInt(float v) {
  // nearbyint follows the current rounding mode, which is round-half-even.
  double r = std::nearbyint(static_cast<double>(v));
  if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

std::string FormatWhole(float v) {
  // Cut to 7 significant digits first, as a float prints, then round halves
  // away from zero.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  double cut = std::strtod(buf, nullptr);
  double r = std::round(cut);
  if (r == 0) r = 0;  // drops the sign of -0
  std::snprintf(buf, sizeof buf, "%.0f", r);
  return buf;
}

}  // namespace tw
