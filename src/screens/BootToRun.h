// The boot scene's stand-in until the loader and the home screen exist: before
// its first frame it seeds a fresh install's preferences (sound, music and
// haptics on, background "1") and loads the gameplay scene, so that starting
// the game plays a run with sound.
#pragma once
#include <string>

#include "platform/engine.h"

namespace tw {

class BootToRun : public Behaviour {
 public:
  std::string Scene = "3.GamePlay";  // where the boot goes

  void Start() override;
};

}  // namespace tw
