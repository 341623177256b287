/*
 * Maps a haptic preset to motor timings through one switch, with steps counting the entries of ms
 * in use.
 */
#include "backend/sdl/Vibration.h"

namespace tw {

VibrationPattern VibrationFor(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection:
      return {{8}, 1};
    case HapticPreset::LightImpact:
      return {{14}, 1};
    case HapticPreset::MediumImpact:
      return {{24}, 1};
    case HapticPreset::HeavyImpact:
      return {{40}, 1};
    case HapticPreset::RigidImpact:
      return {{18}, 1};
    case HapticPreset::SoftImpact:
      return {{10, 40, 10}, 3};  // two gentle touches
    case HapticPreset::Success:
      return {{20, 60, 35}, 3};  // a rising pair
    case HapticPreset::Warning:
      return {{35, 80, 35}, 3};
    case HapticPreset::Failure:
      return {{45, 60, 45, 60, 70}, 5};
  }
  // A value outside the listed presets gets zero steps, which PlayVibration on the web skips
  // without calling the page.
  return {};
}

}  // namespace tw
