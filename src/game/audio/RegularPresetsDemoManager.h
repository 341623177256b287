// The pattern player of VibrationController: each operation plays one preset
// of the haptics library once. It does not look at the haptics preference;
// the controller does. The operations are virtual so that a variant can feel
// different.
#pragma once
#include "platform/engine.h"

namespace tw {

class RegularPresetsDemoManager : public Behaviour {
 public:
  virtual void LevelClear();   // success
  virtual void LevelFailed();  // failure
  virtual void HardPattern();  // warning
  virtual void A_Frequency();  // rigid impact
  virtual void B_Frequency();  // selection
  virtual void C_Frequency();  // light impact
  virtual void D_Frequency();  // medium impact
  virtual void E_Frequency();  // soft impact
  virtual void F_Frequency();  // heavy impact
};

}  // namespace tw
