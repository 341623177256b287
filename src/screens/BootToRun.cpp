/*
 * Seeds the preferences first, then asks for the next scene.
 */
#include "screens/BootToRun.h"

#include "run/FirstRunDefaults.h"

namespace tw {

void BootToRun::Start() {
  ApplyFirstRunDefaults(PlayerPrefs());
  Scenes().LoadScene(Scene);
}

}  // namespace tw
