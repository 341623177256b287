/*
 * Turns a haptic preset into fixed pulse strengths and lengths by a stateless lookup; playing them
 * is left to the caller.
 */
#include "backend/sdl/Rumble.h"

namespace tw {

namespace {

// The empty braces leave the second pulse's ms at 0, which marks a single pulse.
RumblePattern One(float low, float high, int ms) { return {{low, high, ms}, 0, {}}; }

}  // namespace

RumblePattern RumbleFor(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection:
      return One(0.10f, 0.25f, 20);
    case HapticPreset::LightImpact:
      return One(0.25f, 0.35f, 30);
    case HapticPreset::MediumImpact:
      return One(0.50f, 0.55f, 40);
    case HapticPreset::HeavyImpact:
      return One(0.90f, 0.80f, 60);
    case HapticPreset::RigidImpact:
      return One(0.20f, 0.90f, 25);  // short and sharp: the buzzy motor
    case HapticPreset::SoftImpact:
      return One(0.55f, 0.15f, 50);  // a dull thud: the heavy motor
    case HapticPreset::Warning:
      return One(0.55f, 0.60f, 90);
    case HapticPreset::Success:
      // 40 ms, a 60 ms pause, then a stronger 50 ms: 150 ms in all.
      return {{0.30f, 0.45f, 40}, 60, {0.50f, 0.70f, 50}};
    case HapticPreset::Failure:
      return {{0.80f, 0.75f, 70}, 70, {0.80f, 0.75f, 70}};
  }
  // A value matching no case gets zero-length pulses, meaning no rumble.
  return {};
}

}  // namespace tw
