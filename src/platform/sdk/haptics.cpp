/*
 * Turns a haptic preset into a fixed lower-case phrase for printing. The switch has no default
 * label, so a value outside the enumeration leaves it and gets "unknown" from the last return.
 */
#include "platform/sdk/haptics.h"

namespace tw {

const char* HapticPresetName(HapticPreset p) {
  switch (p) {
    case HapticPreset::Selection:
      return "selection";
    case HapticPreset::Success:
      return "success";
    case HapticPreset::Warning:
      return "warning";
    case HapticPreset::Failure:
      return "failure";
    case HapticPreset::LightImpact:
      return "light impact";
    case HapticPreset::MediumImpact:
      return "medium impact";
    case HapticPreset::HeavyImpact:
      return "heavy impact";
    case HapticPreset::RigidImpact:
      return "rigid impact";
    case HapticPreset::SoftImpact:
      return "soft impact";
  }
  return "unknown";
}

}  // namespace tw
