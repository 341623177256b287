// Private to src/backend/sdl/: silences ALSA's own messages on standard error
// (the game says in one warning when there is no sound device), through the
// library SDL uses and without linking it; where ALSA is not installed there
// is nothing to quiet.
#pragma once

namespace tw {

class AlsaQuiet {
 public:
  AlsaQuiet() = default;
  AlsaQuiet(const AlsaQuiet&) = delete;
  AlsaQuiet& operator=(const AlsaQuiet&) = delete;
  ~AlsaQuiet() { Unquiet(); }

  void Quiet();    // drop every message from now on
  void Unquiet();  // give ALSA its own handler back and let the library go

 private:
  void* library_ = nullptr;  // libasound, while its messages are dropped
};

}  // namespace tw
