// The app-wide haptics entry: survives scene loads (a duplicate brought by a
// later scene load destroys itself), reads "HapticPref" on every call (0 or
// missing: nothing) and hands allowed calls to its pattern player, which it
// adds to its own object before its first frame.
//
//   if (VibrationController::Instance) VibrationController::Instance->Frequency_B();
#pragma once
#include "game/audio/RegularPresetsDemoManager.h"
#include "platform/engine.h"

namespace tw {

class VibrationController : public Behaviour {
 public:
  static inline Ref<VibrationController> Instance;

  Ref<RegularPresetsDemoManager> DemoManager;  // the pattern player

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  void OnLevelClear();      // success
  void OnLevelFailed();     // failure
  void OnHeavyFrequency();  // warning
  void Frequency_A();       // rigid impact
  void Frequency_B();       // selection
  void Frequency_C();       // light impact
  void Frequency_D();       // medium impact
  void Frequency_E();       // soft impact
  void Frequency_F();       // heavy impact

  void Awake() override;
  void Start() override;

 private:
  // The pattern player when haptics are on and it exists; else none.
  RegularPresetsDemoManager* Allowed() const;
  // `pattern` on the pattern player, when allowed.
  void Play(void (RegularPresetsDemoManager::*pattern)()) const;
};

// The live controller, or a new one on an object "VibrationController" when
// none exists yet. Every scene whose events vibrate calls this while it builds,
// so haptics work whichever scene the app opens first.
VibrationController& EnsureVibrationController(Engine& e);

}  // namespace tw
