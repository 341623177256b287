/*
 * Turns each named pattern into one preset played on the engine's haptics, keeping no state
 * between calls. VibrationController calls these through member pointers, which still dispatch
 * virtually.
 */
#include "game/audio/RegularPresetsDemoManager.h"

namespace tw {

void RegularPresetsDemoManager::LevelClear() {
  GetEngine().GetHaptics().Play(HapticPreset::Success);
}
void RegularPresetsDemoManager::LevelFailed() {
  GetEngine().GetHaptics().Play(HapticPreset::Failure);
}
void RegularPresetsDemoManager::HardPattern() {
  GetEngine().GetHaptics().Play(HapticPreset::Warning);
}
// The letters are not a strength scale: C, D and F run light, medium, heavy, but A is rigid, B
// selection and E soft.
void RegularPresetsDemoManager::A_Frequency() {
  GetEngine().GetHaptics().Play(HapticPreset::RigidImpact);
}
void RegularPresetsDemoManager::B_Frequency() {
  GetEngine().GetHaptics().Play(HapticPreset::Selection);
}
void RegularPresetsDemoManager::C_Frequency() {
  GetEngine().GetHaptics().Play(HapticPreset::LightImpact);
}
void RegularPresetsDemoManager::D_Frequency() {
  GetEngine().GetHaptics().Play(HapticPreset::MediumImpact);
}
void RegularPresetsDemoManager::E_Frequency() {
  GetEngine().GetHaptics().Play(HapticPreset::SoftImpact);
}
void RegularPresetsDemoManager::F_Frequency() {
  GetEngine().GetHaptics().Play(HapticPreset::HeavyImpact);
}

}  // namespace tw
