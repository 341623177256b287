#include "content/sound/Synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace tw::sound {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

void Grow(Buffer& buffer, size_t size) {
  if (buffer.size() < size) buffer.resize(size, 0.0f);
}

// Smooths the step of a naive saw or square at each wrap of the phase.
float PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1);
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return static_cast<float>(t * t + t + t + 1);
  }
  return 0;
}

// Walks an envelope sample by sample: attack, decay towards sustain, and from
// `hold` on the release from wherever the level had got to.
class EnvelopeWalker {
 public:
  EnvelopeWalker(const Adsr& env, float hold)
      : attack_(env.attack),
        decayEnd_(env.attack + env.decay),
        invAttack_(env.attack > 0 ? 1 / env.attack : 0),
        invDecay_(env.decay > 0 ? 1 / env.decay : 0),
        invRelease_(env.release > 0 ? 1 / env.release : 0),
        sustain_(env.sustain),
        hold_(hold),
        releaseLevel_(Held(hold)) {}

  float At(float t) const {
    if (t <= 0) return 0;
    if (t < hold_) return Held(t);
    float r = invRelease_ > 0 ? (t - hold_) * invRelease_ : 1;
    if (r >= 1) return 0;
    float k = 1 - r;
    return releaseLevel_ * k * k;
  }

 private:
  float Held(float t) const {
    if (t < attack_) return t * invAttack_;
    if (t >= decayEnd_) return sustain_;
    float k = 1 - (t - attack_) * invDecay_;
    return sustain_ + (1 - sustain_) * k * k * k;
  }

  float attack_, decayEnd_, invAttack_, invDecay_, invRelease_, sustain_, hold_, releaseLevel_;
};

constexpr double kInvRate = 1.0 / kRate;

// Sine of a phase already in 0..1.
float SineOfPhase(double phase) {
  constexpr int kSize = 4096;
  static const std::array<float, kSize + 1> table = [] {
    std::array<float, kSize + 1> t{};
    for (int i = 0; i <= kSize; ++i) t[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    return t;
  }();
  double pos = phase * kSize;
  int i = std::min(static_cast<int>(pos), kSize - 1);
  float f = static_cast<float>(pos - i);
  return table[i] + f * (table[i + 1] - table[i]);
}

// Cheap 2^(x/12) for the small vibrato excursions (|x| about a semitone).
float SemitoneRatio(float semitones) { return 1.0f + semitones * 0.0577623f; }

}  // namespace

size_t SampleCount(float seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<size_t>(std::llround(static_cast<double>(seconds) * kRate));
}

float MidiHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

float SineTurns(double turns) {
  double frac = turns - std::floor(turns);
  return SineOfPhase(frac < 1 ? frac : 0);
}

float Oscillator::Next(float hz) {
  double dt = std::clamp(static_cast<double>(hz) * kInvRate, 0.0, 0.5);
  double p = phase_;
  float v = 0;
  switch (wave_) {
    case Wave::Sine:
      v = SineTurns(p);
      break;
    case Wave::Saw:
      v = static_cast<float>(2 * p - 1) - PolyBlep(p, dt);
      break;
    case Wave::Square: {
      double q = p + 0.5;
      if (q >= 1) q -= 1;
      v = (p < 0.5 ? 1.0f : -1.0f) + PolyBlep(p, dt) - PolyBlep(q, dt);
      break;
    }
    case Wave::Triangle: {
      // Odd harmonics falling as 1/n^2: soft enough without band-limiting.
      double q = p + 0.25;
      if (q >= 1) q -= 1;
      v = static_cast<float>(1 - 4 * std::abs(q - 0.5));
      break;
    }
  }
  phase_ += dt;
  if (phase_ >= 1) phase_ -= 1;
  return v;
}

float AdsrLevel(const Adsr& env, float t, float hold) { return EnvelopeWalker(env, hold).At(t); }

// ---------------------------------------------------------------------------
// Filters

OnePole OnePole::LowPass(float hz) {
  OnePole f;
  f.a_ = 1.0f - std::exp(static_cast<float>(-kTwoPi) * hz / kRate);
  return f;
}

OnePole OnePole::HighPass(float hz) {
  OnePole f = LowPass(hz);
  f.high_ = true;
  return f;
}

float OnePole::Process(float x) {
  z_ += a_ * (x - z_);
  return high_ ? x - z_ : z_;
}

namespace {

struct BiquadParts {
  float cosw, alpha;
};

BiquadParts Parts(float hz, float q) {
  float nyquistSafe = std::clamp(hz, 5.0f, kRate * 0.49f);
  float w = static_cast<float>(kTwoPi) * nyquistSafe / kRate;
  return {std::cos(w), std::sin(w) / (2 * q)};
}

}  // namespace

Biquad Biquad::LowPass(float hz, float q) {
  auto [c, alpha] = Parts(hz, q);
  float a0 = 1 + alpha;
  Biquad f;
  f.b0_ = (1 - c) / 2 / a0;
  f.b1_ = (1 - c) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::HighPass(float hz, float q) {
  auto [c, alpha] = Parts(hz, q);
  float a0 = 1 + alpha;
  Biquad f;
  f.b0_ = (1 + c) / 2 / a0;
  f.b1_ = -(1 + c) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::BandPass(float hz, float q) {
  auto [c, alpha] = Parts(hz, q);
  float a0 = 1 + alpha;
  Biquad f;
  f.b0_ = alpha / a0;  // 0 dB peak gain
  f.b1_ = 0;
  f.b2_ = -alpha / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

void Biquad::Retune(const Biquad& other) {
  b0_ = other.b0_;
  b1_ = other.b1_;
  b2_ = other.b2_;
  a1_ = other.a1_;
  a2_ = other.a2_;
}

float Biquad::Process(float x) {
  float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

namespace {

void RunFilter(Buffer& buffer, Biquad f, bool loop) {
  // Warmed up on the loop's last second: the filters here forget in far less.
  if (loop)
    for (size_t i = buffer.size() - std::min(buffer.size(), SampleCount(1.0f)); i < buffer.size();
         ++i)
      f.Process(buffer[i]);
  for (float& x : buffer) x = f.Process(x);
}

}  // namespace

void LowPass(Buffer& buffer, float hz, float q) {
  RunFilter(buffer, Biquad::LowPass(hz, q), false);
}
void HighPass(Buffer& buffer, float hz, float q) {
  RunFilter(buffer, Biquad::HighPass(hz, q), false);
}
void LowPassLoop(Buffer& buffer, float hz, float q) {
  RunFilter(buffer, Biquad::LowPass(hz, q), true);
}
void HighPassLoop(Buffer& buffer, float hz, float q) {
  RunFilter(buffer, Biquad::HighPass(hz, q), true);
}

// ---------------------------------------------------------------------------
// Voices

namespace {

// Envelopes, sweeps and vibrato move slowly next to the sample rate: they are
// worked out at the ends of short blocks and interpolated in between. Blocks
// also end on the envelope's corners, so the attack's peak stays sharp.
constexpr size_t kBlock = 32;

double SampleTime(size_t i) { return static_cast<double>(i) * kInvRate; }

// The block from `i` on: at most kBlock samples, ending at the next multiple
// of kBlock, at a corner or at `n`.
size_t BlockEnd(size_t i, size_t n, const std::array<size_t, 4>& corners) {
  size_t end = std::min(n, (i / kBlock + 1) * kBlock);
  for (size_t c : corners)
    if (c > i && c < end) end = c;
  return end;
}

// Sample indices where an envelope's slope changes.
std::array<size_t, 4> Corners(const Adsr& env, float hold) {
  auto at = [](double t) { return static_cast<size_t>(std::ceil(std::max(0.0, t) * kRate)); };
  return {at(env.attack), at(env.attack + env.decay), at(hold), at(hold + env.release)};
}

// One block of a tone: the phase step and the level glide linearly across it.
template <Wave W, bool Filtered>
void ToneBlock(float* out, size_t len, double& phaseState, double dt, double ddt, float level,
               float dlevel, Biquad& filter) {
  // Locals, so the filter's state and the phase stay in registers rather than
  // going through memory that `out` might alias.
  Biquad lp = filter;
  double phase = phaseState;
  for (size_t i = 0; i < len; ++i) {
    const double p = phase;
    const double d = std::min(dt, 0.5);
    float v;
    if constexpr (W == Wave::Sine) {
      v = SineOfPhase(p);
    } else if constexpr (W == Wave::Saw) {
      v = static_cast<float>(2 * p - 1) - PolyBlep(p, d);
    } else if constexpr (W == Wave::Square) {
      double q = p + 0.5;
      if (q >= 1) q -= 1;
      v = (p < 0.5 ? 1.0f : -1.0f) + PolyBlep(p, d) - PolyBlep(q, d);
    } else {
      double q = p + 0.25;
      if (q >= 1) q -= 1;
      v = static_cast<float>(1 - 4 * std::abs(q - 0.5));
    }
    if constexpr (Filtered) v = lp.Process(v);
    out[i] += v * level;
    level += dlevel;
    phase += d;
    if (phase >= 1) phase -= 1;
    dt += ddt;
  }
  filter = lp;
  phaseState = phase;
}

using ToneBlockFn = void (*)(float*, size_t, double&, double, double, float, float, Biquad&);

template <bool Filtered>
ToneBlockFn PickToneBlock(Wave wave) {
  switch (wave) {
    case Wave::Square:
      return ToneBlock<Wave::Square, Filtered>;
    case Wave::Saw:
      return ToneBlock<Wave::Saw, Filtered>;
    case Wave::Triangle:
      return ToneBlock<Wave::Triangle, Filtered>;
    case Wave::Sine:
      break;
  }
  return ToneBlock<Wave::Sine, Filtered>;
}

}  // namespace

void AddTone(Buffer& out, float at, const Tone& tone) {
  const float total = tone.hold + tone.env.release;
  const size_t start = SampleCount(at);
  const size_t n = SampleCount(total);
  Grow(out, start + n);
  EnvelopeWalker env(tone.env, tone.hold);
  const double endHz = tone.endHz > 0 ? tone.endHz : tone.hz;
  const size_t sweepSamples = std::max<size_t>(1, SampleCount(tone.sweep > 0 ? tone.sweep : total));
  const double ratio = std::pow(endHz / tone.hz, 1.0 / static_cast<double>(sweepSamples));
  const bool filtered = tone.lowPassHz > 0;
  Biquad lp = Biquad::LowPass(filtered ? tone.lowPassHz : 1000.0f);
  const ToneBlockFn block =
      filtered ? PickToneBlock<true>(tone.wave) : PickToneBlock<false>(tone.wave);
  std::array<size_t, 4> corners = Corners(tone.env, tone.hold);
  corners[3] = sweepSamples;  // the end needs no corner; the sweep's end does
  // The phase step of sample i: the swept pitch, bent by the vibrato.
  auto step = [&](size_t i) {
    double hz =
        tone.hz *
        (ratio != 1.0 ? std::pow(ratio, static_cast<double>(std::min(i, sweepSamples))) : 1.0);
    if (tone.vibratoDepth > 0)
      hz *= SemitoneRatio(tone.vibratoDepth * SineTurns(tone.vibratoHz * SampleTime(i)));
    return std::max(0.0, hz * kInvRate);
  };
  double phase = 0;
  double dt = step(0);
  float level = env.At(0) * tone.gain;
  for (size_t i = 0; i < n;) {
    const size_t end = BlockEnd(i, n, corners);
    const double len = static_cast<double>(end - i);
    const double dtEnd = step(end);
    const float levelEnd = env.At(static_cast<float>(SampleTime(end))) * tone.gain;
    block(&out[start + i], end - i, phase, dt, (dtEnd - dt) / len, level,
          static_cast<float>((levelEnd - level) / len), lp);
    i = end;
    dt = dtEnd;
    level = levelEnd;
  }
}

void AddNoise(Buffer& out, float at, const NoiseBurst& burst) {
  const float total = burst.hold + burst.env.release;
  const size_t start = SampleCount(at);
  const size_t n = SampleCount(total);
  Grow(out, start + n);
  Random rng(burst.seed);
  EnvelopeWalker env(burst.env, burst.hold);
  const bool band = burst.bandHz > 0;
  const bool low = !band && burst.lowHz > 0;
  const bool high = !band && burst.highHz > 0;
  const float lowEnd = burst.lowEndHz > 0 ? burst.lowEndHz : burst.lowHz;
  const bool sweeping = low && lowEnd != burst.lowHz;
  Biquad lp = Biquad::LowPass(low ? burst.lowHz : 1000.0f);
  Biquad hp = Biquad::HighPass(high ? burst.highHz : 1000.0f);
  Biquad bp = Biquad::BandPass(band ? burst.bandHz : 1000.0f, burst.bandQ);
  const std::array<size_t, 4> corners = Corners(burst.env, burst.hold);
  float level = env.At(0) * burst.gain;
  for (size_t i = 0; i < n;) {
    const size_t end = BlockEnd(i, n, corners);
    // Blocks start on every multiple of kBlock: the sweep's cutoff moves there.
    if (sweeping && i % kBlock == 0) {
      float k = static_cast<float>(i) / static_cast<float>(n);
      lp.Retune(Biquad::LowPass(burst.lowHz * std::pow(lowEnd / burst.lowHz, k)));
    }
    const float levelEnd = env.At(static_cast<float>(SampleTime(end))) * burst.gain;
    const float dlevel = (levelEnd - level) / static_cast<float>(end - i);
    for (size_t j = i; j < end; ++j) {
      float v = rng.Range(-1.0f, 1.0f);
      if (band) v = bp.Process(v) * 1.6f;  // a narrow band loses level; give some back
      if (low) v = lp.Process(v);
      if (high) v = hp.Process(v);
      out[start + j] += v * level;
      level += dlevel;
    }
    i = end;
    level = levelEnd;
  }
}

void AddPluck(Buffer& out, float at, const Pluck& pluck) {
  const size_t n = SampleCount(pluck.seconds);
  if (n == 0) return;
  Buffer y(n, 0.0f);
  Random rng(pluck.seed);
  const double period = kRate / std::max(pluck.hz, 20.0f);
  // The two-tap average adds half a sample of delay; the rest is read between
  // samples so the string is in tune at any pitch.
  const double delay = period - 0.5;
  const size_t whole = static_cast<size_t>(delay);
  const float frac = static_cast<float>(delay - static_cast<double>(whole));
  const size_t excite = std::min(n, static_cast<size_t>(std::ceil(period)));
  // Two gentle poles: a bright pick without a hiss of raw noise.
  const float pickHz = 600.0f + pluck.brightness * 9000.0f;
  OnePole pick = OnePole::LowPass(pickHz), pick2 = OnePole::LowPass(pickHz);
  float mean = 0;
  for (size_t i = 0; i < excite; ++i) {
    y[i] = pick2.Process(pick.Process(rng.Range(-1.0f, 1.0f)));
    mean += y[i];
  }
  mean /= static_cast<float>(excite);
  // The string's first shape starts and ends at rest, so the repeats that
  // follow have no step at each period's seam.
  for (size_t i = 0; i < excite; ++i)
    y[i] = (y[i] - mean) * SineTurns(0.5 * static_cast<double>(i) / static_cast<double>(excite));
  const float loss = pluck.damping * 0.5f;
  for (size_t i = whole + 2; i < n; ++i) {
    float d0 = (1 - frac) * y[i - whole] + frac * y[i - whole - 1];
    float d1 = (1 - frac) * y[i - whole - 1] + frac * y[i - whole - 2];
    y[i] += loss * (d0 + d1);
  }
  FadeEnds(y, 0, std::min(0.03f, pluck.seconds * 0.3f));
  AddAt(out, y, at, pluck.gain * 3.0f);
}

void AddBell(Buffer& out, float at, const Bell& bell) {
  const size_t start = SampleCount(at);
  const size_t n = SampleCount(bell.seconds);
  Grow(out, start + n);
  const size_t attack = SampleCount(0.002f);
  for (size_t k = 0; k < bell.ratios.size(); ++k) {
    if (bell.levels[k] <= 0) continue;
    double step = bell.hz * bell.ratios[k] / kRate;
    if (step >= 0.5) continue;
    // Higher partials die sooner; the fundamental reaches -60 dB at the end.
    double tau = bell.seconds / (1.0 + 1.2 * static_cast<double>(k));
    float decay = static_cast<float>(std::exp(-6.9 / (tau * kRate)));
    // A decaying sine by its two-term recurrence, y[i+1] = 2 r cos(w) y[i] -
    // r^2 y[i-1]: y[i] = level r^i sin(w i), one multiply-add a sample.
    const double r = decay, w = kTwoPi * step;
    const double c = 2 * r * std::cos(w), r2 = r * r;
    double y0 = 0, y1 = static_cast<double>(bell.levels[k] * bell.gain) * r * std::sin(w);
    float* o = out.data() + start;
    for (size_t i = 0; i < n; ++i) {
      const float a = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
      o[i] += static_cast<float>(y0) * a;
      const double y2 = c * y1 - r2 * y0;
      y0 = y1;
      y1 = y2;
    }
  }
  // End exactly at silence even though the partials decay exponentially.
  const size_t fade = std::min(n, SampleCount(0.02f));
  for (size_t i = 0; i < fade; ++i)
    out[start + n - fade + i] *= 1.0f - static_cast<float>(i + 1) / static_cast<float>(fade);
}

// ---------------------------------------------------------------------------
// Buffer helpers

void AddAt(Buffer& dst, const Buffer& src, float at, float gain) {
  const size_t start = SampleCount(at);
  Grow(dst, start + src.size());
  for (size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

float Peak(const Buffer& buffer) {
  float peak = 0;
  for (float x : buffer) peak = std::max(peak, std::abs(x));
  return peak;
}

void Normalise(Buffer& buffer, float peak) {
  float current = Peak(buffer);
  if (current <= 0) return;
  float k = peak / current;
  for (float& x : buffer) x *= k;
}

void FadeEnds(Buffer& buffer, float inSeconds, float outSeconds) {
  const size_t n = buffer.size();
  const size_t in = std::min(n, SampleCount(inSeconds));
  const size_t out = std::min(n, SampleCount(outSeconds));
  for (size_t i = 0; i < in; ++i) buffer[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i)
    buffer[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void Saturate(Buffer& buffer, float drive) {
  assert(drive > 0 && "saturation needs a positive drive");
  const float norm = 1.0f / std::tanh(drive);
  for (float& x : buffer) x = std::tanh(x * drive) * norm;
}

ClipRef MakeClip(std::string name, Buffer samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->samples = std::move(samples);
  return clip;
}

// ---------------------------------------------------------------------------
// Step sequencer

size_t LoopFrames(const Song& song) {
  return SampleCount(static_cast<float>(static_cast<double>(StepSeconds(song)) * song.steps));
}

float StepSeconds(const Song& song) {
  assert(song.bpm > 0 && song.stepsPerBeat > 0 && "a song needs a tempo");
  return 60.0f / song.bpm / static_cast<float>(song.stepsPerBeat);
}

namespace {

bool IsNote(char c) { return (c >= '0' && c <= '9') || c == 'x' || c == 'o'; }

std::string Steps(const std::string& pattern) {
  std::string steps;
  for (char c : pattern)
    if (c != '|') steps += c;
  return steps;
}

// Adds the echoes of `send` into `loop` as an endless performance has them:
// wet[i] = send[i - delay] + feedback * wet[i - delay] round the loop. The
// sum y[i] = send[i] + feedback * y[i - delay] (so wet[i] = y[i - delay]) is
// built in `send` itself; its first delay's worth, which the loop's end
// feeds, is summed repeat by repeat until the next would be inaudible.
void EchoLoop(Buffer& loop, Buffer& send, size_t delay, float feedback, float mix) {
  const size_t n = loop.size();
  if (delay == 0 || delay >= n) return;
  assert(feedback >= 0 && feedback < 1 && "echoes die away");
  int repeats = 0;
  for (float g = 1; g > 1e-7f && repeats < 200; g *= feedback) ++repeats;
  Buffer head(delay);
  for (size_t i = 0; i < delay; ++i) {
    float sum = 0, g = 1;
    for (int k = 0, j = static_cast<int>(i); k < repeats; ++k, g *= feedback) {
      sum += g * send[static_cast<size_t>(j)];
      j -= static_cast<int>(delay);
      if (j < 0) j += static_cast<int>(n);
    }
    head[i] = sum;
  }
  std::copy(head.begin(), head.end(), send.begin());
  for (size_t i = delay; i < n; ++i) send[i] += feedback * send[i - delay];
  for (size_t i = 0; i < delay; ++i) loop[i] += mix * send[i + n - delay];
  for (size_t i = delay; i < n; ++i) loop[i] += mix * send[i - delay];
}

// Adds `note` * gain into the loop from sample `at` on, what rings past the
// loop's end coming back in at its start.
void AddWrapped(Buffer& loop, const Buffer& note, size_t at, float gain) {
  const size_t n = loop.size();
  size_t j = at % n;
  for (float x : note) {
    loop[j] += x * gain;
    if (++j == n) j = 0;
  }
}

}  // namespace

Buffer RenderLoop(const Song& song, const std::atomic<bool>* stop) {
  assert(song.steps > 0 && "a song needs at least one step");
  const double step = StepSeconds(song);
  const size_t loopLength = LoopFrames(song);
  assert(loopLength > 0 && "a loop must last at least one sample");
  // Each note is played into a scratch buffer of its own and wrapped straight
  // into the loop, so the render never holds more than the loop and its echo.
  Buffer loop(loopLength, 0.0f);
  const bool echo = song.echoSeconds > 0;
  Buffer send(echo ? loopLength : 0, 0.0f);
  Random rng(song.seed);
  Buffer note;
  for (const Track& track : song.tracks) {
    assert(track.instrument && "every track needs an instrument");
    const std::string steps = Steps(track.pattern);
    assert(!steps.empty() && "every track needs a pattern");
    const size_t len = steps.size();
    for (int s = 0; s < song.steps; ++s) {
      char c = steps[static_cast<size_t>(s) % len];
      if (!IsNote(c)) continue;
      if (stop && stop->load(std::memory_order_relaxed)) return {};
      int held = 1;
      while (held < song.steps && steps[static_cast<size_t>(s + held) % len] == '-') ++held;
      int degree = (c == 'x' || c == 'o') ? 0 : c - '0';
      int size = static_cast<int>(track.scale.size());
      int semis = 12 * (degree / size) + track.scale[static_cast<size_t>(degree % size)];
      NoteOn on;
      on.hz = MidiHz(static_cast<float>(track.rootMidi + semis));
      on.seconds = static_cast<float>(step * held);
      float base = c == 'o' ? track.softVelocity : 1.0f;
      on.velocity = std::clamp(base * (1 + track.humanise * rng.Range(-1.0f, 1.0f)), 0.0f, 1.0f);
      const double at = step * s + ((s % 2 == 1) ? song.swing * step : 0.0);
      on.at = static_cast<float>(at);
      // Played from the sample it starts on, less the fraction of a sample it
      // starts after it.
      const size_t first = SampleCount(static_cast<float>(at));
      note.clear();
      track.instrument(note, static_cast<float>(at - static_cast<double>(first) / kRate), on, rng);
      AddWrapped(loop, note, first, track.gain);
      if (echo && track.echoSend > 0) AddWrapped(send, note, first, track.gain * track.echoSend);
    }
  }
  if (echo) EchoLoop(loop, send, SampleCount(song.echoSeconds), song.echoFeedback, song.echoMix);
  send = Buffer();
  if (song.lowPassHz > 0) LowPassLoop(loop, song.lowPassHz);
  if (song.highPassHz > 0) HighPassLoop(loop, song.highPassHz);
  Normalise(loop, song.peak);
  return loop;
}

}  // namespace tw::sound
