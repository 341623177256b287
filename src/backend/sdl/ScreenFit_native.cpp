// A desktop window has no notch: its screen is its shape alone.
#include "backend/sdl/ScreenFit.h"

namespace tw {

ScreenShape ScreenFor(int w, int h) { return {ScreenShape::HeightFor(w, h), 0, 0}; }

}  // namespace tw
