// Private to src/backend/sdl/: the sound of a page, through an AudioWorklet
// instead of SDL's ScriptProcessorNode (which browsers warn is deprecated).
// The mixer is pulled on the main thread at each frame, a few frames' worth
// ahead of what the worklet has played, and the samples are posted to it;
// a frame that comes late is heard as a short gap, never as a stall. The
// context is made only once the player has touched the page, so the browser
// has no sound to hold back. On the desktop Open says no and SDL's audio
// device plays instead.
//   PageSound sound;
//   if (PageSound::MayStart() && sound.Open(mixer)) ...   // then, each frame:
//   sound.Feed();
#pragma once
#include <vector>

#include "platform/mixer.h"

namespace tw {

class PageSound {
 public:
  PageSound() = default;
  PageSound(const PageSound&) = delete;
  PageSound& operator=(const PageSound&) = delete;
  ~PageSound() { Close(); }

  // The sound may be started: always on the desktop; in a page, once the
  // player has touched, clicked or typed.
  static bool MayStart();
  // Starts the page's sound from `mixer`; false on the desktop, or where the
  // browser has no AudioWorklet.
  bool Open(Mixer& mixer);
  void Feed();              // mixes what the worklet will need next
  void Pause(bool paused);  // a hidden page is silent
  void Close();

 private:
  Mixer* mixer_ = nullptr;
  std::vector<float> buffer_;  // interleaved stereo, made once
};

}  // namespace tw
