// In a page the GL is the browser's WebGL, on a GPU or not: that cannot be
// told beforehand, so the window draws through it.
#include "backend/sdl/GlProbe.h"

namespace tw {

bool OnlySoftwareGl(SDL_Window*) { return false; }

}  // namespace tw
