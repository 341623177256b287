// Which background the player chose: the name of its shop item, "1" to "6",
// stored under "CurrentSelectedBG". The run, the home screen and the scene
// loader all read it here, so that they agree on what a store naming no
// background means (background 1).
//   const int bg = SelectedBackground(engine.PlayerPrefs());   // 1..6
#pragma once
#include <string_view>

namespace tw {

class Prefs;

// How many backgrounds the shop sells.
inline constexpr int kBackgroundCount = 6;

// The background `stored` names, 1..kBackgroundCount; 0 when it names none
// (a damaged or hand-edited store, or one without the first-run defaults).
int BackgroundNamed(std::string_view stored);

// The chosen background, 1..kBackgroundCount; 1 when the store names none.
int SelectedBackground(const Prefs& prefs);

}  // namespace tw
