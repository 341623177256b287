// The desktop plays through SDL's audio device (Desktop.cpp).
#include "backend/sdl/PageSound.h"

namespace tw {

bool PageSound::MayStart() { return true; }
bool PageSound::Open(Mixer&) { return false; }
void PageSound::Feed() {}
void PageSound::Pause(bool) {}
void PageSound::Close() {}

}  // namespace tw
