// Every preferences key the game uses, as named constants, so that a key is
// spelled in one place only. Fixed keys are plain texts; four families join a
// fixed text with a scene object's name (a shop item or a boost-level bar).
// Composing a key builds a std::string: compose it once (in Awake) and keep it
// rather than composing it every frame.
#pragma once
#include <string>
#include <string_view>

namespace tw::keys {

// int: first-run marker, absent on a fresh install and 100 once the first-run
// defaults are in. Read with default 10.
inline constexpr const char* DefaultPref = "DefaultPref";
// int: sound effects on when 1.
inline constexpr const char* SoundPref = "SoundPref";
// int: music audible when 1; forced to 0 while an advert shows.
inline constexpr const char* MusicPref = "MusicPref";
// int: the player's own music choice, untouched by adverts.
inline constexpr const char* Temp_Music = "Temp_Music";
// int: the haptic player vibrates for any value but 0.
inline constexpr const char* HapticPref = "HapticPref";
// string: object name of the chosen background's shop item ("1", "2", ...).
inline constexpr const char* CurrentSelectedBG = "CurrentSelectedBG";
// int: best score ever reached.
inline constexpr const char* HighScore = "HighScore";
// int: boosts of each kind started since that kind's level last rose. Also the
// object names of the four boost-level bars.
inline constexpr const char* SquirrelLevel = "SquirrelLevel";
inline constexpr const char* BirdLevel = "BirdLevel";
inline constexpr const char* SpikeLevel = "SpikeLevel";
inline constexpr const char* BombLevel = "BombLevel";
// int: 0 until the first tap on play, then 1.
inline constexpr const char* FirstPreff11 = "FirstPreff11";
// string: the player's name from the profile field.
inline constexpr const char* PlayerNameText = "PlayerNameText";
// int: avatar index.
inline constexpr const char* PlayerSpriteInt = "PlayerSpriteInt";
// int: language index into every translated text's strings.
inline constexpr const char* LanguageInt = "LanguageInt";
// int: compared with the remote rating threshold before asking for a review.
inline constexpr const char* ReviewInt = "ReviewInt";

// int: level of a boost kind, counted from 1. "LV" + bar name.
inline std::string LevelKey(std::string_view barName) {
  std::string key = "LV";
  key += barName;
  return key;
}
// float: target fill of a boost-level bar. Bar name + "Fill".
inline std::string FillKey(std::string_view barName) {
  std::string key(barName);
  key += "Fill";
  return key;
}
// string: "true" once that background is unlocked. Item name + "IsUnlocked".
inline std::string UnlockedKey(std::string_view itemName) {
  std::string key(itemName);
  key += "IsUnlocked";
  return key;
}
// int: rewarded adverts watched towards unlocking an item. "MyAds" + item name.
inline std::string AdsCountKey(std::string_view itemName) {
  std::string key = "MyAds";
  key += itemName;
  return key;
}

}  // namespace tw::keys
