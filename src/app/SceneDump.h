// The scene as JSON (--dump SECONDS:FILE, the script's `dump FILE`), for
// tests outside the game to read what a player would see:
//   {"scene": "2.Home", "time": 12.5, "time_scale": 1,
//    "objects": [{"path": "Canvas/Home/Play", "name": "Play", "active": true,
//                 "position": [x, y, z], "text": "...", "button": "OnPlay"}, ...],
//    "overlays": [{"kind": "advert", "network": "AdMob", "format": "rewarded"}, ...]}
// Objects come in hierarchy order (roots in creation order, children depth
// first), inactive ones included; "text" only on objects with a label or an
// input field, "button" only on buttons. Overlays bottom to top.
#pragma once
#include <string>

namespace tw {

class Engine;

// The dump as JSON text (pretty-printed, ending in a newline).
std::string SceneDumpText(Engine& engine);

// Writes the dump to `file` through a temporary file and a rename, so that a
// reader never sees half of it. False with `error` naming the file and the
// system's reason.
bool WriteSceneDump(Engine& engine, const std::string& file, std::string* error);

}  // namespace tw
