// Escape (or the device's back button) in a run: pauses, and pressed again
// continues. The key presses the scene's own pause and continue buttons, so it
// does exactly what they do and only when the player could press them: not
// during the countdown, the first-reward offer, the revive offer or the fail
// screen, and never under an advert.
#pragma once
#include "platform/engine.h"

namespace tw {

class PauseKey : public Behaviour {
 public:
  Ref<Button> PauseButton;     // bound to UIManager's OnPause; in the in-run overlay
  Ref<Button> ContinueButton;  // bound to UIManager's Continue; on the pause panel

  void Update() override;
};

}  // namespace tw
