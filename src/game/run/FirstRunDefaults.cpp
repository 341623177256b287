#include "game/run/FirstRunDefaults.h"

#include "game/run/PrefKeys.h"
#include "platform/prefs.h"

namespace tw {

void ApplyFirstRunDefaults(Prefs& prefs) {
  // 10 stands for "never applied": the marker is only ever written as 100.
  if (prefs.GetInt(keys::DefaultPref, 10) != 10) return;
  prefs.SetInt(keys::DefaultPref, 100);
  prefs.SetInt(keys::SoundPref, 1);
  prefs.SetInt(keys::MusicPref, 1);
  prefs.SetInt(keys::HapticPref, 1);
  prefs.SetString(keys::CurrentSelectedBG, "1");
  prefs.SetString(keys::UnlockedKey("1"), "true");
}

}  // namespace tw
