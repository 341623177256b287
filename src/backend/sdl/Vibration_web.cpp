// The page's vibration: Module.twVibrate (web/shell.html) hands the pattern
// to navigator.vibrate once the player has touched the page, and drops it
// where the browser has no Vibration API.
#include <emscripten/emscripten.h>

#include "backend/sdl/Vibration.h"

namespace tw {

namespace {

// NOLINTBEGIN: the body is JavaScript.
// clang-format off
EM_JS(void, Vibrate, (const int* ms, int steps), {
  if (!Module.twVibrate) return;
  var pattern = [];
  for (var i = 0; i < steps; i++) pattern.push(HEAP32[(ms >> 2) + i]);
  Module.twVibrate(pattern);
});
// clang-format on
// NOLINTEND

}  // namespace

void PlayVibration(const VibrationPattern& p) {
  if (p.steps > 0) Vibrate(p.ms.data(), p.steps);
}

}  // namespace tw
