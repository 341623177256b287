// The home scene "2.Home": the home menu over the background in use, with the
// boost levels, and its panels: the first-start and the menu's info panels,
// settings (sound, music, haptics, name, avatar, language, privacy policy),
// the avatar and language choices and the background shop. Every button's
// object is named after the operation it calls (the avatars "0".."7" and the
// shop's per-item buttons under their items "1".."6" aside), every panel
// after the HomeController field that holds it. Registered by RegisterScenes.
#pragma once
#include "content/Scenes.h"

namespace tw {

class Engine;

// Where the privacy-policy button leads.
inline constexpr const char* kPrivacyPolicyLink = "https://twinwalls.example/privacy";

void BuildHome(Engine& engine, const Content& content);

}  // namespace tw
