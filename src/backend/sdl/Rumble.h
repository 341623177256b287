// How each haptic preset feels on a gamepad: one or two rumble pulses, each
// with its own strength on the two motors and its own length. The desktop
// front end plays them with SDL's controller rumble when a pad that can
// rumble is connected, and plays nothing otherwise.
//   RumblePattern p = RumbleFor(HapticPreset::Success);  // two pulses
#pragma once
#include "platform/sdk/haptics.h"

namespace tw {

struct RumblePulse {
  float low = 0;   // low-frequency (heavy) motor, 0..1
  float high = 0;  // high-frequency (buzzy) motor, 0..1
  int ms = 0;      // length; 0 means no pulse
};

struct RumblePattern {
  RumblePulse first;
  int gapMs = 0;       // from the end of the first pulse to the start of the second
  RumblePulse second;  // ms == 0: a single pulse
};

RumblePattern RumbleFor(HapticPreset preset);

}  // namespace tw
