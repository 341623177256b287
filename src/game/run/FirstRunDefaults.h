// Seeds a fresh install's preferences. The home screen calls this before its
// first frame; on every later visit the marker "DefaultPref" is 100 and this
// changes nothing, whatever the player has switched since.
#pragma once

namespace tw {

class Prefs;

// Sound, music and haptics on; background "1" selected and unlocked.
void ApplyFirstRunDefaults(Prefs& prefs);

}  // namespace tw
