// Private to src/backend/sdl/: whether a window's GL could only draw on the
// processor, told before any GL is started (starting Mesa's llvmpipe costs
// some 50 MB and a dozen threads even when it is let go at once).
#pragma once
#include <SDL.h>

namespace tw {

// True with no GPU device at all, or on an X server that offers no direct
// rendering (Xvfb: no DRI2, DRI3 or NV-GLX), where GLX falls back to Mesa's
// software rasterisers. False when it cannot tell.
bool OnlySoftwareGl(SDL_Window* window);

// After the fact: true for a GL renderer whose GL draws on the processor
// (Mesa's llvmpipe, softpipe and swrast, or another "software" one).
bool DrawsOnTheProcessor(SDL_Renderer* r);

}  // namespace tw
