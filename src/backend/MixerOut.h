// The engine's audio output over the software mixer: sound players start,
// re-level and stop mixer voices; whoever owns the mixer pulls the sound
// (the audio device's callback, or a headless recording).
//   Mixer mixer; MixerOut out(mixer); engine.SetAudio(&out);
#pragma once
#include "platform/audio.h"
#include "platform/mixer.h"

namespace tw {

class MixerOut final : public AudioOut {
 public:
  explicit MixerOut(Mixer& mixer) : mixer_(mixer) {}
  uint32_t Start(ClipRef clip, float volume, bool loop, double offsetSeconds) override {
    return mixer_.Start(std::move(clip), volume, loop, offsetSeconds);
  }
  void SetVolume(uint32_t voice, float volume) override { mixer_.SetVolume(voice, volume); }
  void Stop(uint32_t voice) override { mixer_.Stop(voice); }
  void SetMuted(bool muted) override { mixer_.SetMuted(muted); }

 private:
  Mixer& mixer_;
};

}  // namespace tw
