#include "platform/numbers.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tw {

bool ParseDouble(std::string_view s, double& out) {
  // Longer than any number needs: refused rather than copied to the heap.
  constexpr size_t kMax = 400;
  if (s.empty() || s.size() > kMax) return false;
  const size_t digits = s.front() == '-' ? 1 : 0;
  if (digits >= s.size()) return false;
  const char first = s[digits];
  // strtod would also take leading spaces, a '+' after '-', and hex.
  if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '.' || first == 'i' ||
        first == 'I' || first == 'n' || first == 'N'))
    return false;
  if (s.size() > digits + 1 && first == '0' && (s[digits + 1] == 'x' || s[digits + 1] == 'X'))
    return false;
  char buf[kMax + 1];
  std::memcpy(buf, s.data(), s.size());
  buf[s.size()] = '\0';
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(buf, &end);
  if (end != buf + s.size()) return false;
  // Out of range: from_chars refuses what overflows; a tiny value that rounds to 0 is fine.
  if (errno == ERANGE && std::isinf(d)) return false;
  out = d;
  return true;
}

double ShortestDouble(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {  // 9 always reads back
    const int length = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
    const double d = std::strtod(buf, nullptr);
    if (FloatBits(static_cast<float>(d)) != FloatBits(f)) continue;
    // A whole number written out in full is exact: where that is no longer
    // than the shortest digits with an exponent ("33555512", not
    // "3.355551e+07"), the full number is the one to keep, as to_chars does.
    const double whole = static_cast<double>(f);
    if (std::strchr(buf, 'e') && whole == std::trunc(whole) && std::fabs(whole) < 1e15) {
      char full[32];
      const int fullLength = std::snprintf(full, sizeof full, "%.0f", whole);
      // to_chars writes the exponent with at least two digits, as %g does.
      if (fullLength <= length) return whole;
    }
    return d;
  }
  return static_cast<double>(f);
}

}  // namespace tw
