// Where the renderer's fonts (DejaVuSans.ttf, DejaVuSans-Bold.ttf) are: the
// fonts/ folder of the game's data folder on the desktop; the page's own file
// system in the browser build, which has them at their Debian path.
#pragma once
#include <string>

namespace tw::sdl {

// The folder, ending in '/'; empty with `error` set (one line) when the game
// cannot know where its fonts are.
std::string FontFolder(std::string& error);

}  // namespace tw::sdl
