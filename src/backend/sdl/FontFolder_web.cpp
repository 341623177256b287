#include "backend/sdl/FontFolder.h"

namespace tw::sdl {

// cmake/WebPage.cmake preloads them there; the unit tests under node read the real disk.
std::string FontFolder(std::string&) { return "/usr/share/fonts/truetype/dejavu/"; }

}  // namespace tw::sdl
