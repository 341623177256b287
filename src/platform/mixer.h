// The software mixer: a fixed set of voices, each playing one mono clip,
// summed into interleaved stereo. The main thread starts, re-levels and stops
// voices by id; the audio thread (or a headless run) pulls sound with Mix().
// Every call takes one short lock, and Mix() never allocates or frees memory
// (nor, with SetWaitForClips(false), waits), so it is safe inside an audio
// callback. Clips may hold float or 16-bit samples; both mix the same.
//   uint32_t id = mixer.Start(clip, 0.6f, /*loop=*/true);  ...  mixer.SetVolume(id, 0);
#pragma once
#include <array>
#include <cstdint>
#include <mutex>

#include "platform/audio_clip.h"

namespace tw {

class Mixer {
 public:
  static constexpr int kVoices = 32;
  // Volume changes glide over this long so that muting by volume does not click.
  static constexpr float kRampSeconds = 0.005f;

  Mixer() = default;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Starts `clip` at `volume` (clamped to 0..1), `offsetSeconds` into it (a
  // loop wraps the offset round). Returns the voice id, never 0; 0 means
  // nothing started: an empty clip, a one-shot offset past its end, or every
  // voice busy with a loop. When all voices are busy the oldest one-shot
  // makes way.
  uint32_t Start(ClipRef clip, float volume, bool loop, double offsetSeconds = 0);
  // Unknown or finished ids are ignored.
  void SetVolume(uint32_t id, float volume);
  // The voice is inactive at once; its sound fades out over kRampSeconds.
  void Stop(uint32_t id);
  void StopAll();
  // True from Start until a one-shot reaches its clip's end or the voice is stopped.
  bool IsActive(uint32_t id) const;
  // Seconds into the clip of an active voice; 0 for others.
  double Position(uint32_t id) const;
  int ActiveCount() const;

  // The audio listener: muted, Mix() writes silence but every voice moves on
  // as if it were heard.
  void SetMuted(bool muted);
  bool Muted() const;

  // A voice whose clip is still being made (see LaterPcm): by default Mix
  // waits for it, or makes it, so a recording is the same on every run. An
  // audio callback must not wait: there the voice holds still, silent, until
  // its clip is ready.
  void SetWaitForClips(bool wait);

  // Writes `frames` stereo frames (left, right, left, ...) to `out`: the sum of
  // the voices, the same on both channels, softly limited to -1..1.
  void Mix(float* outStereoInterleaved, int frames);

 private:
  enum class State : uint8_t { Free, Playing, Stopping };
  struct Voice {
    ClipRef clip;
    float volume = 0;  // the level asked for
    float gain = 0;    // the level now, gliding towards `volume`
    bool loop = false;
    State state = State::Free;
    size_t cursor = 0;  // next sample
    uint32_t id = 0;
    uint64_t started = 0;  // order of Start calls, to find the oldest voice
  };

  Voice* Find(uint32_t id);
  const Voice* Find(uint32_t id) const;
  Voice* FreeVoice();

  mutable std::mutex mutex_;
  std::array<Voice, kVoices> voices_{};
  uint32_t nextId_ = 1;
  uint64_t starts_ = 0;
  bool muted_ = false;
  bool waitForClips_ = true;
};

}  // namespace tw
