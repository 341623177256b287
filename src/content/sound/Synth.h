// The small synthesiser behind every sound of the game. A clip is built by
// adding voices (tones, noise bursts, plucked strings) into a float buffer at
// tw::kAudioRate, then filtering and normalising it. Loops (music, footsteps)
// come from the step sequencer: RenderLoop() wraps every note's tail round to
// the start, so the loop's last sample runs straight into its first.
// Everything here is deterministic: noise comes from tw::Random with fixed seeds.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_clip.h"
#include "platform/random.h"

namespace tw::sound {

using Buffer = std::vector<float>;
inline constexpr float kRate = static_cast<float>(kAudioRate);

// Whole samples in `seconds` (rounded, never negative).
size_t SampleCount(float seconds);
// Frequency of a MIDI note (69 = A4 = 440 Hz).
float MidiHz(float midi);

// ---------------------------------------------------------------------------
// Oscillators and envelopes

enum class Wave { Sine, Square, Saw, Triangle };

// A phase-accumulating oscillator. Square and saw are band-limited (polyBLEP)
// so high notes do not alias into harshness.
class Oscillator {
 public:
  explicit Oscillator(Wave wave = Wave::Sine, double phase = 0) : wave_(wave), phase_(phase) {}
  float Next(float hz);  // one sample, then the phase moves on

 private:
  Wave wave_;
  double phase_;  // 0..1
};

// Table sine of a phase in turns (1 turn = 2 pi); cheap enough to call per sample.
float SineTurns(double turns);

struct Adsr {
  float attack = 0.004f;  // seconds from silence to full level
  float decay = 0.08f;    // seconds from full level down to `sustain`
  float sustain = 0.0f;   // level held until the release, 0..1
  float release = 0.05f;  // seconds from the level at release down to silence
};
// Envelope level `t` seconds into a note held for `hold` seconds. Starts at 0
// and is exactly 0 from hold + release on, so notes never click.
float AdsrLevel(const Adsr& env, float t, float hold);

// ---------------------------------------------------------------------------
// Filters

// One-pole low-pass or high-pass: gentle 6 dB per octave smoothing.
class OnePole {
 public:
  static OnePole LowPass(float hz);
  static OnePole HighPass(float hz);
  float Process(float x);

 private:
  float a_ = 1;  // smoothing coefficient
  bool high_ = false;
  float z_ = 0;
};

// RBJ biquad (direct form 1, so coefficients may change while it runs).
class Biquad {
 public:
  static Biquad LowPass(float hz, float q = 0.7071f);
  static Biquad HighPass(float hz, float q = 0.7071f);
  static Biquad BandPass(float hz, float q = 1.0f);
  void Retune(const Biquad& other);  // takes other's coefficients, keeps this state
  float Process(float x);

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Whole-buffer filters. The Loop variants treat the buffer as one turn of a
// loop: a first pass warms the filter up on the buffer's end, so the joint
// between the last and first sample stays smooth.
void LowPass(Buffer& buffer, float hz, float q = 0.7071f);
void HighPass(Buffer& buffer, float hz, float q = 0.7071f);
void LowPassLoop(Buffer& buffer, float hz, float q = 0.7071f);
void HighPassLoop(Buffer& buffer, float hz, float q = 0.7071f);

// ---------------------------------------------------------------------------
// Voices: each adds itself into `out` at `at` seconds, growing `out` as needed.

struct Tone {
  Wave wave = Wave::Sine;
  float hz = 440;     // pitch at the start
  float endHz = 0;    // pitch the exponential sweep ends on; 0 keeps `hz`
  float sweep = 0;    // seconds the sweep takes; 0 spans the whole tone
  float hold = 0.1f;  // seconds before the release starts
  Adsr env{};         // the tone lasts hold + env.release
  float gain = 1;
  float vibratoHz = 0;     // vibrato rate
  float vibratoDepth = 0;  // vibrato depth in semitones
  float lowPassHz = 0;     // optional tone colour, 0 = none
};
void AddTone(Buffer& out, float at, const Tone& tone);

struct NoiseBurst {
  float hold = 0.05f;  // seconds before the release starts
  Adsr env{};          // the burst lasts hold + env.release
  float gain = 1;
  float lowHz = 0;     // low-pass cutoff at the start, 0 = none
  float lowEndHz = 0;  // cutoff the exponential sweep ends on; 0 keeps `lowHz`
  float highHz = 0;    // high-pass cutoff, 0 = none
  float bandHz = 0;    // band-pass centre instead of the two above, 0 = none
  float bandQ = 1.5f;  // band-pass sharpness
  uint64_t seed = 1;   // same seed, same burst
};
void AddNoise(Buffer& out, float at, const NoiseBurst& burst);

// Karplus-Strong plucked string: a noise burst ringing in a tuned delay line.
struct Pluck {
  float hz = 440;
  float seconds = 0.8f;  // length including a short fade at the end
  float gain = 1;
  float brightness = 0.5f;  // 0 dull .. 1 bright pick
  float damping = 0.996f;   // loop loss per period; lower dies sooner
  uint64_t seed = 1;
};
void AddPluck(Buffer& out, float at, const Pluck& pluck);

// Bell: a few inharmonic sine partials, each decaying on its own.
struct Bell {
  float hz = 880;
  float seconds = 0.6f;  // decay time of the fundamental
  float gain = 1;
  std::array<float, 4> ratios = {1.0f, 2.0f, 3.01f, 4.2f};  // partial frequencies over hz
  std::array<float, 4> levels = {1.0f, 0.5f, 0.25f, 0.12f};
};
void AddBell(Buffer& out, float at, const Bell& bell);

// ---------------------------------------------------------------------------
// Buffer helpers

// Adds src * gain into dst starting at `at` seconds, growing dst as needed.
void AddAt(Buffer& dst, const Buffer& src, float at, float gain = 1);
float Peak(const Buffer& buffer);
// Scales the buffer so its peak is `peak` (a silent buffer stays silent).
void Normalise(Buffer& buffer, float peak);
// Short linear fades at both ends so a one-shot starts and stops at silence.
void FadeEnds(Buffer& buffer, float inSeconds, float outSeconds);
// Gentle saturation that keeps quiet parts linear and rounds off peaks.
void Saturate(Buffer& buffer, float drive);
ClipRef MakeClip(std::string name, Buffer samples);

// ---------------------------------------------------------------------------
// Step sequencer

// Semitones of one octave for the scales the music uses.
inline constexpr std::array<int, 5> kMajorPentatonic = {0, 2, 4, 7, 9};
inline constexpr std::array<int, 5> kMinorPentatonic = {0, 3, 5, 7, 10};
inline constexpr std::array<int, 5> kYoScale = {0, 2, 5, 7, 9};
inline constexpr std::array<int, 5> kInScale = {0, 1, 5, 7, 8};
inline constexpr std::array<int, 5> kHirajoshi = {0, 2, 3, 7, 8};

// One note as the sequencer hands it to an instrument.
struct NoteOn {
  float at = 0;  // seconds into the song (swing included)
  float hz = 440;
  float seconds = 0.1f;  // how long the note is held (its steps times the step length)
  float velocity = 1;    // 0..1
};
// An instrument adds one note into `out` at `at` seconds (`out` is the note's
// own buffer: `at` is within a sample of its start). `rng` is the song's own
// deterministic source for small variations between hits.
using Instrument = std::function<void(Buffer& out, float at, const NoteOn& note, Random& rng)>;

// One instrument's part. The pattern has one character per step:
//   '0'..'9'  a note on that scale degree (0 = root, 5 = root an octave up)
//   'x'       a full hit on the root (for drums), 'o' a soft one
//   '-'       holds the previous note one more step
//   '.' ' '   rest;  '|' is ignored and only marks bars for the reader
// The pattern repeats to fill the song.
struct Track {
  Instrument instrument;                  // required
  std::string pattern;                    // at least one step
  int rootMidi = 60;                      // MIDI note of degree 0
  std::span<const int> scale = kYoScale;  // degrees walk through this scale
  float gain = 1;
  float softVelocity = 0.5f;  // velocity of 'o'
  float humanise = 0.08f;     // random velocity spread
  float echoSend = 0;         // share of the part sent to the song's echo
};

struct Song {
  float bpm = 120;
  int stepsPerBeat = 4;  // 4 = sixteenth notes
  int steps = 64;        // loop length in steps
  float swing = 0;       // delay of every second step, as a fraction of a step
  std::vector<Track> tracks;
  float echoSeconds = 0;      // echo delay, 0 = no echo; fed by the tracks' echoSend
  float echoFeedback = 0.3f;  // level of each repeat relative to the one before
  float echoMix = 0.5f;       // level of the echoes added to the dry mix
  float lowPassHz = 0;        // master tone, 0 = none
  float highPassHz = 30;      // removes rumble and offset, 0 = none
  float peak = 0.8f;          // the loop is normalised to this peak
  uint64_t seed = 7;          // for the instruments' variations
};

float StepSeconds(const Song& song);
// Samples in one turn of the loop: known before a note of it is played.
size_t LoopFrames(const Song& song);
// Renders exactly song.steps steps. Notes ringing past the end are wrapped to
// the start and the echo and filters run cyclically, so played in a loop the
// result is what one endless performance would sound like. A render asked to
// `stop` (checked between notes) ends early and returns an empty buffer.
Buffer RenderLoop(const Song& song, const std::atomic<bool>* stop = nullptr);

}  // namespace tw::sound
