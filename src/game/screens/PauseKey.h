// Escape (or the device's back button) in a run: pauses, and pressed again
// continues. The key presses the scene's own pause and continue buttons, so it
// does exactly what they do and only when the player could press them: not
// during the countdown, the revive offer or the fail screen, and never under
// an advert. Pressed while the first-reward offer shows, it pauses as soon as
// play opens, instead of being lost.
#pragma once
#include "platform/engine.h"

namespace tw {

class PauseKey : public Behaviour {
 public:
  Ref<Button> PauseButton;     // bound to UIManager's OnPause; in the in-run overlay
  Ref<Button> ContinueButton;  // bound to UIManager's Continue; on the pause panel

  void Update() override;

 private:
  bool pauseWanted_ = false;  // asked for during the first-reward offer
};

}  // namespace tw
