// How each haptic preset feels on a phone's vibration motor, for the page's
// Vibration API (navigator.vibrate): milliseconds on, off, on, ... Every
// preset has a pattern of its own; the motor has no strength, so a heavier
// preset is a longer buzz and success, warning and failure are rhythms.
//   VibrationPattern p = VibrationFor(HapticPreset::Success);  // 3 steps
//   PlayVibration(p);  // the page's motor; nothing on the desktop
#pragma once
#include <array>
#include <span>

#include "platform/sdk/haptics.h"

namespace tw {

struct VibrationPattern {
  std::array<int, 5> ms{};
  int steps = 0;  // odd: it starts and ends with the motor on
  std::span<const int> Steps() const { return {ms.data(), static_cast<size_t>(steps)}; }
};

VibrationPattern VibrationFor(HapticPreset preset);

// Plays it through the page's navigator.vibrate, which the page lets through
// only after the player's first touch, and drops where the browser has none.
// Nothing on the desktop, whose pads rumble instead.
void PlayVibration(const VibrationPattern& p);

}  // namespace tw
