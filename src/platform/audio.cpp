/*
 * Keeps each player's state by the engine's unscaled clock instead of asking the mixer, so
 * IsPlaying answers the same when there is no audio output.
 */
#include "platform/audio.h"

#include <algorithm>

#include "platform/detail/engine_access.h"
#include "platform/engine.h"

namespace tw {

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (voice_)
    if (AudioOut* out = GetEngine().Audio()) out->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  playing_ = true;
  startedAt_ = GetEngine().Time().UnscaledTime();
  if (AudioOut* out = GetEngine().Audio()) voice_ = out->Start(clip, volume_, loop, 0);
}

void AudioSource::Stop() {
  playing_ = false;
  if (voice_)
    if (AudioOut* out = GetEngine().Audio()) out->Stop(voice_);
  // Cleared even without an output, so a later SetVolume cannot address the old voice.
  voice_ = 0;
}

bool AudioSource::IsPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  // A 2 s clip started at 10 counts as playing until just before 12.
  return GetEngine().Time().UnscaledTime() - startedAt_ < clip->Length();
}

void AudioListener::EngineEnable() { detail::EngineAccess::ListenerChanged(GetEngine(), +1); }
void AudioListener::EngineDisable() { detail::EngineAccess::ListenerChanged(GetEngine(), -1); }

}  // namespace tw
