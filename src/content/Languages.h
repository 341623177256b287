// The languages of the game, in the order of the home screen's language
// buttons (a button's position is its language index), and the one way a
// scene builder makes a label follow the chosen language:
//   Localise(Label(go, "PAUSED", 64, ink, size), {"PAUSED", "PAUSA", "PAUSE", "PAUSE", "PAUSA",
//   "ПАУЗА"});
// Every list has one entry per language, which the array type enforces.
#pragma once
#include <algorithm>
#include <array>

#include "game/screens/LanguageController.h"
#include "platform/ui.h"

namespace tw {

// Each in its own language, as its button shows it.
inline constexpr std::array<const char*, kLanguageCount> kLanguageNames = {
    "English", "Español", "Français", "Deutsch", "Português", "Русский"};

using Localised = std::array<const char*, kLanguageCount>;

inline LanguageController& Localise(Text& label, const Localised& strings) {
  auto& lc = label.GetGameObject().AddComponent<LanguageController>();
  std::copy(strings.begin(), strings.end(), lc.MyStrings.begin());
  label.SetStaticText(strings[0]);
  return lc;
}

}  // namespace tw
