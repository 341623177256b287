#include "platform/mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tw {

namespace {

// Linear up to the knee, then a tanh shoulder that meets 1 only at infinity;
// the slope is continuous at the knee, so loud moments round off without a buzz.
constexpr float kKnee = 0.8f;
float SoftClip(float x) {
  float a = std::abs(x);
  if (a <= kKnee) return x;
  float y = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
  return x < 0 ? -y : y;
}

}  // namespace

Mixer::Voice* Mixer::Find(uint32_t id) {
  if (id == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.id == id && v.state == State::Playing) return &v;
  return nullptr;
}

const Mixer::Voice* Mixer::Find(uint32_t id) const { return const_cast<Mixer*>(this)->Find(id); }

Mixer::Voice* Mixer::FreeVoice() {
  Voice* best = nullptr;
  // A free voice first, then one fading out, then the oldest one-shot.
  for (State wanted : {State::Free, State::Stopping, State::Playing}) {
    for (Voice& v : voices_) {
      if (v.state != wanted || (wanted == State::Playing && v.loop)) continue;
      if (!best || v.started < best->started) best = &v;
    }
    if (best) return best;
  }
  return nullptr;
}

uint32_t Mixer::Start(ClipRef clip, float volume, bool loop, double offsetSeconds) {
  if (!clip || clip->Frames() == 0) return 0;
  const size_t n = clip->Frames();
  size_t cursor =
      offsetSeconds > 0 ? static_cast<size_t>(std::llround(offsetSeconds * kAudioRate)) : 0;
  if (loop) cursor %= n;
  if (cursor >= n) return 0;
  std::lock_guard lock(mutex_);
  Voice* v = FreeVoice();
  if (!v) return 0;
  // Replacing the clip here, on the caller's thread, is where a finished
  // voice's clip is let go: Mix() never drops the last reference.
  v->clip = std::move(clip);
  v->volume = std::clamp(volume, 0.0f, 1.0f);
  v->gain = v->volume;
  v->loop = loop;
  v->state = State::Playing;
  v->cursor = cursor;
  v->id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  v->started = ++starts_;
  return v->id;
}

void Mixer::SetVolume(uint32_t id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::Stop(uint32_t id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->state = State::Stopping;
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.state == State::Playing) v.state = State::Stopping;
}

bool Mixer::IsActive(uint32_t id) const {
  std::lock_guard lock(mutex_);
  return Find(id) != nullptr;
}

double Mixer::Position(uint32_t id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v ? static_cast<double>(v->cursor) / kAudioRate : 0.0;
}

int Mixer::ActiveCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return v.state == State::Playing; }));
}

void Mixer::SetMuted(bool muted) {
  std::lock_guard lock(mutex_);
  muted_ = muted;
}

void Mixer::SetWaitForClips(bool wait) {
  std::lock_guard lock(mutex_);
  waitForClips_ = wait;
}

bool Mixer::Muted() const {
  std::lock_guard lock(mutex_);
  return muted_;
}

void Mixer::Mix(float* out, int frames) {
  assert((out || frames <= 0) && "Mix needs somewhere to write");
  if (frames <= 0) return;
  const size_t count = static_cast<size_t>(frames);
  // The mono sum is built in the left channel, then limited and copied right.
  for (size_t f = 0; f < count; ++f) out[2 * f] = 0;
  constexpr float kRampStep = 1.0f / (kRampSeconds * kAudioRate);
  std::lock_guard lock(mutex_);
  // One voice's share: `scale` takes its samples to -1..1. While the level
  // holds still, whole runs of samples are added at one gain.
  auto add = [&](Voice& v, const auto* samples, float scale) {
    const size_t n = v.clip->Frames();
    size_t f = 0;
    while (f < count) {
      const float target = v.state == State::Stopping ? 0.0f : v.volume;
      if (v.gain == target) {
        if (v.state == State::Stopping) {
          v.state = State::Free;  // faded out
          return;
        }
        const size_t run = std::min(count - f, n - v.cursor);
        const float k = scale * v.gain;
        const auto* from = samples + v.cursor;
        for (size_t j = 0; j < run; ++j) out[2 * (f + j)] += static_cast<float>(from[j]) * k;
        f += run;
        v.cursor += run;
      } else {
        v.gain = v.gain < target ? std::min(target, v.gain + kRampStep)
                                 : std::max(target, v.gain - kRampStep);
        out[2 * f] += static_cast<float>(samples[v.cursor]) * (scale * v.gain);
        ++f;
        ++v.cursor;
      }
      if (v.cursor >= n) {
        if (!v.loop) {
          v.state = State::Free;
          return;
        }
        v.cursor = 0;
      }
      if (v.state == State::Stopping && v.gain <= 0) {
        v.state = State::Free;
        return;
      }
    }
  };
  for (Voice& v : voices_) {
    if (v.state == State::Free) continue;
    const AudioClip& clip = *v.clip;
    if (clip.later) {
      const int16_t* pcm = waitForClips_ ? clip.later->Get() : clip.later->Ready();
      if (pcm) {
        add(v, pcm, 1 / kPcmScale);
      } else if (v.state == State::Stopping) {
        v.state = State::Free;  // never heard: nothing to fade
      }
    } else if (!clip.pcm.empty()) {
      add(v, clip.pcm.data(), 1 / kPcmScale);
    } else {
      add(v, clip.samples.data(), 1.0f);
    }
  }
  for (size_t f = 0; f < count; ++f) {
    float s = muted_ ? 0.0f : SoftClip(out[2 * f]);
    out[2 * f] = s;
    out[2 * f + 1] = s;
  }
}

}  // namespace tw
