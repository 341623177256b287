/*
 * %g keeps six significant digits: 2.0 prints 2, 12.3456789 prints 12.3457.
 */
#include "backend/TimedFiles.h"

#include <cstdio>

namespace tw {

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

}  // namespace tw
