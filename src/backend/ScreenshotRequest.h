// A screenshot due at a time (--screenshot SECONDS:FILE): the app parses it,
// and either loop takes it after the first frame starting at or after `at`.
#pragma once
#include <string>

namespace tw {

struct ScreenshotRequest {
  double at = 0;     // simulated seconds since the start
  std::string file;  // PNG to write
};

}  // namespace tw
