/*
 * Routes each haptic event through one gate: a public operation passes a member pointer to Play,
 * which asks Allowed for the pattern player and calls the pattern on it, or does nothing. Awake
 * settles which controller is the live one, and Start then gives only that one its pattern player.
 * Calls that are not allowed are dropped, not queued.
 */
#include "game/audio/VibrationController.h"

#include "game/run/PrefKeys.h"

namespace tw {

std::span<const Operation> VibrationController::Operations() {
  // Static because the returned span only points at the array; a plain local would be gone once
  // the function returns.
  static const Operation kOperations[] = {
      {"OnLevelClear", &VibrationController::OnLevelClear},
      {"OnLevelFailed", &VibrationController::OnLevelFailed},
      {"OnHeavyFrequency", &VibrationController::OnHeavyFrequency},
      {"Frequency_A", &VibrationController::Frequency_A},
      {"Frequency_B", &VibrationController::Frequency_B},
      {"Frequency_C", &VibrationController::Frequency_C},
      {"Frequency_D", &VibrationController::Frequency_D},
      {"Frequency_E", &VibrationController::Frequency_E},
      {"Frequency_F", &VibrationController::Frequency_F},
  };
  return kOperations;
}

void VibrationController::Awake() {
  // One controller for the whole app: the one a reloaded scene brings goes.
  if (Instance && Instance.Get() != this) {
    Destroy(GetGameObject());
    // Leaving here keeps the duplicate from taking over Instance and from being carried across
    // scene loads.
    return;
  }
  Instance = this;
  GetEngine().DontDestroyOnLoad(GetGameObject());
}

void VibrationController::Start() {
  if (Instance.Get() != this) return;  // a duplicate on its way out
  DemoManager = &GetGameObject().AddComponent<RegularPresetsDemoManager>();
}

// Read on every call, so a change on the home screen applies at the next event.
// Before the pattern player exists (the controller's first frame) nothing plays.
RegularPresetsDemoManager* VibrationController::Allowed() const {
  if (PlayerPrefs().GetInt(keys::HapticPref) == 0) return nullptr;
  return DemoManager.Get();
}

void VibrationController::Play(void (RegularPresetsDemoManager::*pattern)()) const {
  // Allowed is asked once and its result kept, so the pointer tested is the one called.
  if (auto* p = Allowed()) (p->*pattern)();
}

void VibrationController::OnLevelClear() { Play(&RegularPresetsDemoManager::LevelClear); }
void VibrationController::OnLevelFailed() { Play(&RegularPresetsDemoManager::LevelFailed); }
void VibrationController::OnHeavyFrequency() { Play(&RegularPresetsDemoManager::HardPattern); }
void VibrationController::Frequency_A() { Play(&RegularPresetsDemoManager::A_Frequency); }
void VibrationController::Frequency_B() { Play(&RegularPresetsDemoManager::B_Frequency); }
void VibrationController::Frequency_C() { Play(&RegularPresetsDemoManager::C_Frequency); }
void VibrationController::Frequency_D() { Play(&RegularPresetsDemoManager::D_Frequency); }
void VibrationController::Frequency_E() { Play(&RegularPresetsDemoManager::E_Frequency); }
void VibrationController::Frequency_F() { Play(&RegularPresetsDemoManager::F_Frequency); }

// Reuses the registered controller, so repeated calls add no second object. A controller made here
// has no pattern player until its Start has run, so a pattern requested before that stays silent.
VibrationController& EnsureVibrationController(Engine& e) {
  if (VibrationController* live = VibrationController::Instance.Get()) return *live;
  return e.Create("VibrationController").AddComponent<VibrationController>();
}

}  // namespace tw
