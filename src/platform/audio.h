// Sound players and the listener. A player "is playing" from Play until its
// clip ends (unless it loops) or it is stopped, measured in real time: the
// time scale does not touch audio. The listener switched off silences
// everything while players keep counting as playing.
#pragma once
#include <cstdint>

#include "platform/audio_clip.h"
#include "platform/core.h"

namespace tw {

// Where sound goes: the mixer of the desktop backend or of a headless
// recording. Voices are identified by the number Start returns (never 0).
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual uint32_t Start(ClipRef clip, float volume, bool loop, double offsetSeconds) = 0;
  virtual void SetVolume(uint32_t voice, float volume) = 0;
  virtual void Stop(uint32_t voice) = 0;
  virtual void SetMuted(bool muted) = 0;
};

class AudioSource : public Component {
 public:
  ClipRef clip;
  bool loop = false;
  bool playOnAwake = false;

  AudioSource() = default;
  AudioSource(ClipRef c, float vol, bool lp, bool onAwake)
      : clip(std::move(c)), loop(lp), playOnAwake(onAwake), volume_(vol) {}

  float Volume() const { return volume_; }
  void SetVolume(float v);
  void Play();
  void Stop();
  bool IsPlaying() const;

 protected:
  void EngineEnable() override {
    if (playOnAwake) Play();
  }
  void EngineDisable() override { Stop(); }
  void EngineDestroy() override { Stop(); }

 private:
  float volume_ = 1;
  bool playing_ = false;
  double startedAt_ = 0;  // unscaled time
  uint32_t voice_ = 0;
};

class AudioListener : public Component {
 protected:
  void EngineEnable() override;
  void EngineDisable() override;
};

}  // namespace tw
