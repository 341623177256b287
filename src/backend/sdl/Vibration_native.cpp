// A desktop has no vibration motor: its pads rumble instead (Pads.cpp).
#include "backend/sdl/Vibration.h"

namespace tw {

void PlayVibration(const VibrationPattern&) {}

}  // namespace tw
