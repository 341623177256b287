// A page has no ALSA: the browser plays the sound.
#include "backend/sdl/AlsaQuiet.h"

namespace tw {

void AlsaQuiet::Quiet() { library_ = nullptr; }  // nothing to load
void AlsaQuiet::Unquiet() {}

}  // namespace tw
