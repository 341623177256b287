// Private to src/backend/sdl/: the screen a window shows. The canvas is
// always 720 canvas units wide; a portrait window taller than 9:16, up to
// 9:21, makes it taller (a 412 x 915 phone: 720 x 1599), so the game fills
// the screen (ScreenShape::HeightFor).
#pragma once
#include "platform/ui.h"

namespace tw {

inline constexpr float kTallestCanvas = ScreenShape::kTallest;

// The screen of a window `w` x `h` points: its canvas height, and the
// safe-area insets (a notch, a home bar) of the page in canvas units; none on
// the desktop.
ScreenShape ScreenFor(int w, int h);

}  // namespace tw
