/*
 * Synthesises the game's sounds in code and decides in which order to prepare them ahead of play.
 * The one-shot functions layer tones, noise, bells and plucks into a Buffer and end in Finish,
 * while the song functions only describe a Song that RenderLoop later turns into samples. Effect
 * and Loop wrap both kinds in clips that carry a deferred maker, so MakeSoundKit hands out a full
 * kit before the sounds are rendered. ClipsAhead then walks those clips in a fixed order, on a
 * worker thread where there is one or in slices through MakeFor, with next_ as its position and
 * mutex_ guarding the wait before the music.
 */
#include "content/sound/SoundKit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "content/sound/Synth.h"
#include "platform/threads.h"

namespace tw::sound {

namespace {

// Ends a one-shot: no click at either end, then the level it should have
// next to the other sounds (peaks differ because noise sounds louder than tones).
Buffer Finish(Buffer b, float peak) {
  // Fading can lower the loudest sample, for instance a knock right at the start, so the level is
  // set afterwards; the other way round the sound could end up below `peak`. Anything else that
  // changes the level, like Saturate in BombHit, has to run before Finish for the same reason.
  FadeEnds(b, 0.001f, 0.012f);
  Normalise(b, peak);
  return b;
}

// The clamp matters because layers add up and may pass 1.0, and casting a float beyond the range
// of int16_t is undefined in C++. An empty buffer gives an empty vector.
std::vector<int16_t> ToPcm(const Buffer& b) {
  std::vector<int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    // Rounded half away from zero, as a recording's samples are (ToPcm16).
    const float x = std::clamp(b[i], -1.0f, 1.0f) * kPcmScale;
    // The cast drops the fraction, so half a step is added away from zero first: 100.6 becomes
    // 101.1 and then 101, and -100.6 becomes -101.1 and then -101. Adding +0.5 to negative values
    // too would turn -100.6 into -100.
    pcm[i] = static_cast<int16_t>(x + (x < 0 ? -0.5f : 0.5f));
  }
  return pcm;
}

// A one-shot, made when first played (or asked how long it is).
template <typename Make>
ClipRef Effect(std::string name, Make make) {
  // The length is passed as 0 because it is known only once `make` has run. The stop flag is
  // ignored, so a one-shot that has begun is finished. `make` is copied into the clip and may run
  // much later on another thread, so it must not refer to locals of its caller or to unguarded
  // shared state.
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->later =
      std::make_shared<LaterPcm>(0, [make](const std::atomic<bool>&) { return ToPcm(make()); });
  return clip;
}

// A loop, whose length its song gives before a note of it is played.
ClipRef Loop(std::string name, Song (*song)()) {
  // `song` is called twice, here for LoopFrames and again when the loop is rendered, so it must
  // describe the same Song each time. A tempo or step count that varied between calls would
  // announce a length that the samples don't have.
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->later =
      std::make_shared<LaterPcm>(LoopFrames(song()), [song](const std::atomic<bool>& stop) {
        // Unlike a one-shot, a loop passes the stop flag on to its renderer. An empty buffer from
        // there is handed on as empty PCM.
        Buffer loop = RenderLoop(song(), &stop);
        return loop.empty() ? std::vector<int16_t>{} : ToPcm(loop);
      });
  return clip;
}

// Indexes start at 0 but names at 1: Numbered("jump", 0) gives "jump_1".
std::string Numbered(const char* stem, int i) {
  return std::string(stem) + "_" + std::to_string(i + 1);
}

// ---------------------------------------------------------------------------
// The ninja

Buffer Jump(int i) {
  struct V {
    float lowFrom, lowTo, hupFrom, hupTo;
    uint64_t seed;
  };
  // One row for each variation, and `i` is not checked: MakeSoundKit asks for three, so `i` runs
  // from 0 to 2. Raising that count without adding a row would read past the table. The same holds
  // for the other tables indexed by `i`, in SquirrelHit, BirdHit, SpikeHit and HighScoreChime.
  static constexpr V kVariants[] = {
      {1200, 5200, 330, 620, 11}, {1000, 4300, 370, 700, 12}, {1400, 6000, 290, 560, 13}};
  const V& v = kVariants[i];
  Buffer b;
  // The whoosh rises because its low-pass opens while it sounds, from 1200 to 5200 Hz for the
  // first variation. The high-pass at 500 Hz keeps the rumble out.
  AddNoise(b, 0,
           {.hold = 0.07f,
            .env = {.attack = 0.03f, .decay = 0.07f, .sustain = 0.6f, .release = 0.09f},
            .gain = 1.0f,
            .lowHz = v.lowFrom,
            .lowEndHz = v.lowTo,
            .highHz = 500,
            .seed = v.seed});
  // A quiet tone gliding up under the noise, 330 to 620 Hz for the first variation, gives the jump
  // a pitch.
  AddTone(b, 0.005f,
          {.wave = Wave::Triangle,
           .hz = v.hupFrom,
           .endHz = v.hupTo,
           .hold = 0.05f,
           .env = {.attack = 0.006f, .decay = 0.05f, .sustain = 0.5f, .release = 0.05f},
           .gain = 0.3f,
           .lowPassHz = 2500});
  return Finish(std::move(b), 0.7f);
}

// Two variations by a choice rather than a table, so any `i` other than 0 sounds like the lower
// one apart from its noise seeds. The thump falls to 0.38 of its pitch: 160 to about 61 Hz, or 135
// to about 51 Hz.
Buffer Landing(int i) {
  const float hz = i == 0 ? 160.0f : 135.0f;
  Buffer b;
  AddTone(b, 0,
          {.hz = hz,
           .endHz = hz * 0.38f,
           .sweep = 0.1f,
           .hold = 0.01f,
           .env = {.attack = 0.002f, .decay = 0.11f, .sustain = 0, .release = 0.11f}});
  // The seeds are fixed numbers plus `i`, with a separate base for each noise layer. Layers and
  // variations thus get different noise, while a given variation is built from the same seed on
  // each run.
  AddNoise(b, 0,
           {.hold = 0.005f,
            .env = {.attack = 0.001f, .decay = 0.04f, .release = 0.05f},
            .gain = 0.8f,
            .lowHz = 900,
            .seed = 21u + static_cast<uint64_t>(i)});
  // The grip: a short scuff of cloth and sandals on the wall.
  AddNoise(b, 0.012f,
           {.hold = 0.01f,
            .env = {.attack = 0.004f, .decay = 0.03f, .release = 0.04f},
            .gain = 0.25f,
            .bandHz = i == 0 ? 2600.0f : 2200.0f,
            .bandQ = 1.2f,
            .seed = 31u + static_cast<uint64_t>(i)});
  return Finish(std::move(b), 0.75f);
}

// The two variations differ in wave and wobble, not just in pitch. Both then share the rush of air
// below, whose low-pass closes from 2400 to 350 Hz so that it darkens as the pitch drops.
Buffer Fall(int i) {
  Buffer b;
  if (i == 0) {
    // A slide whistle down the shaft.
    AddTone(b, 0,
            {.wave = Wave::Triangle,
             .hz = 1000,
             .endHz = 170,
             .hold = 0.85f,
             .env = {.attack = 0.02f, .decay = 0.2f, .sustain = 0.8f, .release = 0.3f},
             .vibratoHz = 6,
             .vibratoDepth = 0.35f,
             .lowPassHz = 3000});
  } else {
    // A dizzy wobble going down.
    AddTone(b, 0,
            {.wave = Wave::Square,
             .hz = 760,
             .endHz = 140,
             .hold = 0.8f,
             .env = {.attack = 0.02f, .decay = 0.2f, .sustain = 0.7f, .release = 0.3f},
             .gain = 0.6f,
             .vibratoHz = 9,
             .vibratoDepth = 0.8f,
             .lowPassHz = 1600});
  }
  AddNoise(b, 0,
           {.hold = 0.8f,
            .env = {.attack = 0.15f, .decay = 0.4f, .sustain = 0.5f, .release = 0.3f},
            .gain = 0.35f,
            .lowHz = 2400,
            .lowEndHz = 350,
            .highHz = 120,
            .seed = 41u + static_cast<uint64_t>(i)});
  return Finish(std::move(b), 0.7f);
}

// An instrument for the Footsteps song rather than a one-shot: it adds to `out` at time `at` and
// leaves fading and levelling to others. Pitch comes from `rng` instead of the note, 95 Hz give or
// take a tenth, so 85.5 to 104.5 Hz, which keeps a running loop from sounding mechanical.
void Footstep(Buffer& out, float at, const NoteOn& note, Random& rng) {
  const float v = note.velocity;
  const float hz = 95.0f * rng.Range(0.9f, 1.1f);
  AddTone(out, at,
          {.hz = hz,
           .endHz = hz * 0.6f,
           .hold = 0.005f,
           .env = {.attack = 0.002f, .decay = 0.05f, .release = 0.06f},
           .gain = 0.7f * v});
  AddNoise(out, at,
           {.hold = 0.004f,
            .env = {.attack = 0.001f, .decay = 0.03f, .release = 0.04f},
            .gain = 0.6f * v,
            .lowHz = 800,
            .seed = rng.Next()});
  // A faint scuff 8 ms after the thump. Its two random draws sit in a braced list, which C++
  // evaluates from left to right, so the band is drawn before the seed whatever the compiler.
  AddNoise(out, at + 0.008f,
           {.hold = 0.006f,
            .env = {.attack = 0.003f, .decay = 0.02f, .release = 0.03f},
            .gain = 0.15f * v,
            .bandHz = rng.Range(2500.0f, 3500.0f),
            .seed = rng.Next()});
}

// Eight steps at six a second make a loop of about 1.33 seconds, and the pattern has one character
// for each step. Changing `steps` means changing the pattern with it.
Song Footsteps() {
  Song song;
  song.bpm = 180;
  song.stepsPerBeat = 2;  // six steps a second
  song.steps = 8;
  song.peak = 0.45f;  // under the music: it runs whenever the ninja is on a wall
  song.highPassHz = 45;
  song.seed = 51;
  song.tracks.push_back(
      {.instrument = Footstep, .pattern = "xoxoxoxo", .softVelocity = 0.8f, .humanise = 0.12f});
  return song;
}

// ---------------------------------------------------------------------------
// Countdown

Buffer Countdown() {
  Buffer b;
  AddTone(b, 0,
          {.hz = 880,
           .hold = 0.11f,
           .env = {.attack = 0.003f, .decay = 0.06f, .sustain = 0.75f, .release = 0.07f}});
  // The octave above the 880 Hz tone, held only 0.04 s against 0.11 s, so it brightens the attack
  // and leaves the plain tone to ring.
  AddTone(b, 0,
          {.hz = 1760,
           .hold = 0.04f,
           .env = {.attack = 0.002f, .decay = 0.04f, .release = 0.04f},
           .gain = 0.2f});
  return Finish(std::move(b), 0.6f);
}

// The two tones are a fifth apart (1975.5 is about 1.5 times 1318.5), and the bell sits an octave
// below the lower one at 659.3 Hz. Its 0.9 seconds outlast the tones, so it forms the tail.
Buffer Go() {
  Buffer b;
  AddTone(b, 0,
          {.hz = 1318.5f,
           .hold = 0.3f,
           .env = {.attack = 0.004f, .decay = 0.1f, .sustain = 0.7f, .release = 0.2f}});
  AddTone(b, 0,
          {.hz = 1975.5f,
           .hold = 0.3f,
           .env = {.attack = 0.004f, .decay = 0.1f, .sustain = 0.6f, .release = 0.2f},
           .gain = 0.35f});
  AddBell(b, 0,
          {.hz = 659.3f, .seconds = 0.9f, .gain = 0.5f, .ratios = {1.0f, 2.01f, 2.76f, 4.1f}});
  return Finish(std::move(b), 0.7f);
}

// ---------------------------------------------------------------------------
// Hazards

// A bonk on the head plus an indignant squeak.
Buffer SquirrelHit(int i) {
  // Base pitch of the squeak for each variation; the bonk stays the same and only the squeak and
  // the noise seed change.
  static constexpr float kSqueak[] = {1400, 1650, 1250};
  const float hz = kSqueak[i];
  Buffer b;
  AddTone(b, 0,
          {.hz = 520,
           .endHz = 170,
           .hold = 0.01f,
           .env = {.attack = 0.001f, .decay = 0.09f, .release = 0.1f}});
  AddNoise(b, 0,
           {.hold = 0.004f,
            .env = {.attack = 0.001f, .decay = 0.03f, .release = 0.03f},
            .gain = 0.6f,
            .lowHz = 3500,
            .seed = 61u + static_cast<uint64_t>(i)});
  // The squeak comes in two parts: up to 1.8 times `hz`, then from 0.17 s down from 1.6 to 1.1
  // times. For the first variation that is 1400 to 2520 Hz, then 2240 to 1540 Hz. Both scale with
  // `hz`, so the shape survives a change in the table.
  AddTone(b, 0.04f,
          {.hz = hz,
           .endHz = hz * 1.8f,
           .sweep = 0.07f,
           .hold = 0.07f,
           .env = {.attack = 0.005f, .decay = 0.05f, .sustain = 0.7f, .release = 0.06f},
           .gain = 0.45f,
           .vibratoHz = 28,
           .vibratoDepth = 1.0f});
  AddTone(b, 0.17f,
          {.hz = hz * 1.6f,
           .endHz = hz * 1.1f,
           .hold = 0.05f,
           .env = {.attack = 0.004f, .decay = 0.04f, .sustain = 0.6f, .release = 0.05f},
           .gain = 0.35f,
           .vibratoHz = 28,
           .vibratoDepth = 1.0f});
  return Finish(std::move(b), 0.75f);
}

// A puff of feathers and a squawk.
Buffer BirdHit(int i) {
  static constexpr float kSquawk[] = {900, 1050, 800};
  const float hz = kSquawk[i];
  Buffer b;
  AddNoise(b, 0,
           {.hold = 0.004f,
            .env = {.attack = 0.001f, .decay = 0.03f, .release = 0.03f},
            .gain = 0.7f,
            .lowHz = 2500,
            .seed = 71u + static_cast<uint64_t>(i)});
  // The slow part of the puff: a long decay in a wide band around 3800 Hz, starting 10 ms late so
  // that the thud before it stays distinct.
  AddNoise(b, 0.01f,
           {.hold = 0.02f,
            .env = {.attack = 0.01f, .decay = 0.2f, .sustain = 0.1f, .release = 0.15f},
            .gain = 0.6f,
            .bandHz = 3800,
            .bandQ = 0.7f,
            .seed = 81u + static_cast<uint64_t>(i)});
  // The squawk falls to 0.65 of its pitch, 900 to 585 Hz in the first variation. The low-pass
  // takes the edge off the square wave's upper harmonics.
  AddTone(b, 0.02f,
          {.wave = Wave::Square,
           .hz = hz,
           .endHz = hz * 0.65f,
           .hold = 0.11f,
           .env = {.attack = 0.008f, .decay = 0.06f, .sustain = 0.6f, .release = 0.06f},
           .gain = 0.35f,
           .vibratoHz = 24,
           .vibratoDepth = 1.5f,
           .lowPassHz = 2600});
  return Finish(std::move(b), 0.75f);
}

// Steel on steel: an inharmonic clang and a ringing shing.
Buffer SpikeHit(int i) {
  static constexpr float kClang[] = {1200, 1450, 1050};
  Buffer b;
  // The partials are not whole multiples of the base, which is what makes it metal rather than a
  // musical note: for 1200 Hz they lie at 1200, 3312, 6480 and 10716 Hz, each quieter than the one
  // before.
  AddBell(b, 0,
          {.hz = kClang[i],
           .seconds = 0.45f,
           .ratios = {1.0f, 2.76f, 5.40f, 8.93f},
           .levels = {1.0f, 0.6f, 0.35f, 0.2f}});
  AddNoise(b, 0,
           {.hold = 0.003f,
            .env = {.attack = 0.0005f, .decay = 0.02f, .release = 0.02f},
            .gain = 0.8f,
            .highHz = 4000,
            .seed = 91u + static_cast<uint64_t>(i)});
  AddNoise(b, 0.005f,
           {.hold = 0.01f,
            .env = {.attack = 0.005f, .decay = 0.25f, .sustain = 0, .release = 0.2f},
            .gain = 0.35f,
            .bandHz = 7000,
            .bandQ = 3,
            .seed = 101u + static_cast<uint64_t>(i)});
  return Finish(std::move(b), 0.7f);
}

// A rumbling blast with a falling cutoff, a low thump and a little crackle.
Buffer BombHit(int i) {
  Buffer b;
  // Each variation is duller and deeper than the last: the cutoff starts at 4200, 3700 or 3200 Hz
  // and the thump below at 95, 87 or 79 Hz. More variations would keep lowering both, so a much
  // larger count would need other formulas.
  AddNoise(b, 0,
           {.hold = 0.06f,
            .env = {.attack = 0.002f, .decay = 0.55f, .sustain = 0, .release = 0.4f},
            .lowHz = 4200.0f - 500.0f * static_cast<float>(i),
            .lowEndHz = 140,
            .seed = 111u + static_cast<uint64_t>(i)});
  AddTone(b, 0,
          {.hz = 95.0f - 8.0f * static_cast<float>(i),
           .endHz = 32,
           .sweep = 0.35f,
           .hold = 0.05f,
           .env = {.attack = 0.002f, .decay = 0.4f, .release = 0.35f},
           .gain = 0.9f});
  Random rng(121u + static_cast<uint64_t>(i));
  // Crackles come at least 60 ms apart by their base time, each delayed by up to 40 ms more: the
  // first falls between 0.04 and 0.08 s, the seventh between 0.40 and 0.44 s. They keep their
  // order because the delay is shorter than the spacing.
  for (int k = 0; k < 7; ++k) {
    // Gain and seed are drawn before the call because the start time draws from `rng` as well. C++
    // leaves the order in which arguments are evaluated open, so with all three inside the call
    // the same seed could give different crackles on different compilers.
    const float gain = rng.Range(0.15f, 0.35f);
    const uint64_t seed = rng.Next();
    AddNoise(b, 0.04f + 0.06f * static_cast<float>(k) + rng.Range(0.0f, 0.04f),
             {.hold = 0.002f,
              .env = {.attack = 0.0005f, .decay = 0.01f, .release = 0.012f},
              .gain = gain,
              .highHz = 2500,
              .seed = seed});
  }
  // Saturating squashes the peaks where blast and thump add up, which changes the level, so it has
  // to come before Finish sets the final one.
  Saturate(b, 1.8f);
  return Finish(std::move(b), 0.9f);
}

// Tiles and beams cracking: wood knocks over a thump, then crumbs falling.
Buffer RoofHit(int i) {
  Buffer b;
  // One factor lowers all the pitched knocks together, so the second variation keeps their
  // intervals: 130, 430 and 640 Hz become 110.5, 365.5 and 544 Hz.
  const float f = i == 0 ? 1.0f : 0.85f;
  AddTone(b, 0,
          {.hz = 130 * f,
           .endHz = 60 * f,
           .hold = 0.01f,
           .env = {.attack = 0.002f, .decay = 0.15f, .release = 0.15f},
           .gain = 0.9f});
  AddTone(b, 0,
          {.hz = 430 * f,
           .hold = 0.005f,
           .env = {.attack = 0.001f, .decay = 0.07f, .release = 0.08f},
           .gain = 0.5f});
  AddTone(b, 0.03f,
          {.hz = 640 * f,
           .hold = 0.005f,
           .env = {.attack = 0.001f, .decay = 0.06f, .release = 0.07f},
           .gain = 0.4f});
  AddNoise(b, 0,
           {.hold = 0.01f,
            .env = {.attack = 0.001f, .decay = 0.15f, .release = 0.12f},
            .gain = 0.8f,
            .bandHz = 1700,
            .bandQ = 0.9f,
            .seed = 131u + static_cast<uint64_t>(i)});
  Random rng(141u + static_cast<uint64_t>(i));
  // The crumbs fade as they fall: the last factor goes from 1.0 down to 0.4 at k = 5. It would
  // turn negative from k = 9 on, so the loop can't simply be made longer. `at` is drawn in its own
  // statement to fix its place in the order of random draws.
  for (int k = 0; k < 6; ++k) {
    float at = 0.08f + 0.05f * static_cast<float>(k) + rng.Range(0.0f, 0.03f);
    AddTone(b, at,
            {.hz = rng.Range(700.0f, 1300.0f),
             .hold = 0.002f,
             .env = {.attack = 0.001f, .decay = 0.025f, .release = 0.03f},
             .gain = rng.Range(0.1f, 0.25f) * (1.0f - 0.12f * static_cast<float>(k))});
  }
  return Finish(std::move(b), 0.8f);
}

// A punch and a blade: the running ninja knocked aside.
Buffer EnemyHit(int i) {
  Buffer b;
  // Lowers the punch and the blade together for the second variation; the square tone then falls
  // from about 290 to 75 Hz and the blade's band moves from 6000 to 5280 Hz.
  const float f = i == 0 ? 1.0f : 0.88f;
  AddNoise(b, 0,
           {.hold = 0.006f,
            .env = {.attack = 0.001f, .decay = 0.07f, .release = 0.06f},
            .lowHz = 3200,
            .seed = 151u + static_cast<uint64_t>(i)});
  AddTone(b, 0,
          {.wave = Wave::Square,
           .hz = 330 * f,
           .endHz = 85 * f,
           .hold = 0.02f,
           .env = {.attack = 0.002f, .decay = 0.13f, .release = 0.12f},
           .gain = 0.5f,
           .lowPassHz = 1400});
  // The blade: a narrow band of noise that starts 40 ms after the punch and swells over 20 ms, so
  // it is heard as a separate swish.
  AddNoise(b, 0.04f,
           {.hold = 0.02f,
            .env = {.attack = 0.02f, .decay = 0.2f, .release = 0.15f},
            .gain = 0.4f,
            .bandHz = 6000 * f,
            .bandQ = 3,
            .seed = 161u + static_cast<uint64_t>(i)});
  return Finish(std::move(b), 0.8f);
}

// ---------------------------------------------------------------------------
// Shield and boosts

Buffer ShieldCollect() {
  Buffer b;
  static constexpr float kNotes[] = {72, 76, 79, 84};  // C E G C
  // The notes start 50 ms apart but ring for 0.6 s, so the last, at 0.15 s, sounds over the other
  // three and the run ends as a chord.
  for (int k = 0; k < 4; ++k)
    AddBell(b, 0.05f * static_cast<float>(k),
            {.hz = MidiHz(kNotes[k]), .seconds = 0.6f, .gain = 0.6f});
  AddTone(b, 0,
          {.hz = 600,
           .endHz = 1200,
           .hold = 0.2f,
           .env = {.attack = 0.05f, .decay = 0.1f, .sustain = 0.6f, .release = 0.2f},
           .gain = 0.25f});
  return Finish(std::move(b), 0.7f);
}

// The counterpart to ShieldCollect: falling notes, shorter bells with uneven partials like glass,
// a burst of bright noise and a tone that sinks from 300 to 120 Hz.
Buffer ShieldLost() {
  Buffer b;
  static constexpr float kNotes[] = {91, 88, 84, 79};  // G E C G, falling
  for (int k = 0; k < 4; ++k)
    AddBell(b, 0.045f * static_cast<float>(k),
            {.hz = MidiHz(kNotes[k]),
             .seconds = 0.35f,
             .gain = 0.5f,
             .ratios = {1.0f, 2.32f, 4.25f, 6.63f}});
  AddNoise(b, 0,
           {.hold = 0.01f,
            .env = {.attack = 0.001f, .decay = 0.25f, .release = 0.2f},
            .gain = 0.5f,
            .highHz = 3500,
            .seed = 171});
  AddTone(b, 0,
          {.hz = 300,
           .endHz = 120,
           .hold = 0.05f,
           .env = {.attack = 0.002f, .decay = 0.15f, .release = 0.15f},
           .gain = 0.4f});
  return Finish(std::move(b), 0.7f);
}

// Turns a step of the five-note yo scale into a frequency, going up an octave every five degrees:
// degree 7 on root 67 is 67 + 12 + kYoScale[2]. `degree` must not be negative, since -1 % 5 is -1
// and becomes a huge index when cast.
float YoNote(int rootMidi, int degree) {
  int semis = 12 * (degree / 5) + kYoScale[static_cast<size_t>(degree % 5)];
  return MidiHz(static_cast<float>(rootMidi + semis));
}

// Squirrel: a bouncy run of plucks up the scale.
Buffer SquirrelBoost() {
  Buffer b;
  static constexpr int kDegrees[] = {0, 1, 2, 3, 4, 5, 7, 9};
  for (int k = 0; k < 8; ++k)
    AddPluck(b, 0.06f * static_cast<float>(k),
             {.hz = YoNote(67, kDegrees[k]),
              .seconds = 0.5f,
              .gain = 0.6f,
              .brightness = 0.7f,
              .seed = 181u + static_cast<uint64_t>(k)});
  // The closing chord, just after the last note of the run at 0.42 s. Degrees 5, 7 and 9 are
  // degrees 0, 2 and 4 an octave higher.
  for (int d : {5, 7, 9})
    AddPluck(b, 0.5f,
             {.hz = YoNote(67, d),
              .seconds = 0.9f,
              .gain = 0.5f,
              .brightness = 0.6f,
              .seed = 191u + static_cast<uint64_t>(d)});
  AddTone(b, 0.5f,
          {.hz = 1500,
           .endHz = 2700,
           .sweep = 0.08f,
           .hold = 0.08f,
           .env = {.attack = 0.005f, .decay = 0.05f, .sustain = 0.6f, .release = 0.08f},
           .gain = 0.2f,
           .vibratoHz = 28,
           .vibratoDepth = 1.0f});
  return Finish(std::move(b), 0.8f);
}

// Bird: a flute swooping up through the wind, ending on a trill.
Buffer BirdBoost() {
  Buffer b;
  AddTone(b, 0,
          {.wave = Wave::Triangle,
           .hz = 520,
           .endHz = 1320,
           .sweep = 0.45f,
           .hold = 0.8f,
           .env = {.attack = 0.06f, .decay = 0.2f, .sustain = 0.8f, .release = 0.25f},
           .gain = 0.7f,
           .vibratoHz = 11,
           .vibratoDepth = 0.9f,
           .lowPassHz = 3500});
  // The wind opens as the flute climbs: its cutoff rises from 900 to 5000 Hz, while the high-pass
  // keeps the low end clear.
  AddNoise(b, 0,
           {.hold = 0.7f,
            .env = {.attack = 0.2f, .decay = 0.3f, .sustain = 0.6f, .release = 0.3f},
            .gain = 0.4f,
            .lowHz = 900,
            .lowEndHz = 5000,
            .highHz = 300,
            .seed = 201});
  // Tuned to where the flute's glide ends (1320 Hz) and struck at 0.55 s, after the 0.45 s sweep
  // is over, so the two agree in pitch.
  AddBell(b, 0.55f, {.hz = 1318.5f, .seconds = 0.6f, .gain = 0.35f});
  return Finish(std::move(b), 0.8f);
}

// Spike: blades drawn one after another, rising to a bright ring.
Buffer SpikeBoost() {
  Buffer b;
  static constexpr int kNotes[] = {76, 79, 83, 88};
  // Each pass adds a bell and a swish at the same moment, 90 ms after the last pair, so the blades
  // start at 0, 0.09, 0.18 and 0.27 s.
  for (int k = 0; k < 4; ++k) {
    float at = 0.09f * static_cast<float>(k);
    AddBell(b, at,
            {.hz = MidiHz(static_cast<float>(kNotes[k])),
             .seconds = 0.7f,
             .gain = 0.45f,
             .ratios = {1.0f, 2.76f, 5.40f, 8.93f},
             .levels = {1.0f, 0.45f, 0.2f, 0.1f}});
    AddNoise(b, at,
             {.hold = 0.02f,
              .env = {.attack = 0.02f, .decay = 0.12f, .release = 0.1f},
              .gain = 0.3f,
              .bandHz = 6500,
              .bandQ = 2.5f,
              .seed = 211u + static_cast<uint64_t>(k)});
  }
  return Finish(std::move(b), 0.75f);
}

// Bomb: a deep boom and a power chord swelling upwards.
Buffer BombBoost() {
  Buffer b;
  AddTone(b, 0,
          {.hz = 110,
           .endHz = 40,
           .sweep = 0.3f,
           .hold = 0.05f,
           .env = {.attack = 0.002f, .decay = 0.45f, .release = 0.4f}});
  AddNoise(b, 0,
           {.hold = 0.03f,
            .env = {.attack = 0.002f, .decay = 0.3f, .release = 0.3f},
            .gain = 0.6f,
            .lowHz = 2500,
            .lowEndHz = 200,
            .seed = 221});
  // Root, fifth and octave above MIDI note 45, which is 110 Hz in standard tuning, each gliding up
  // a full octave in 0.6 s. Since all three double, the intervals hold throughout the swell. The
  // chord starts at 0.12 s to leave the boom room.
  for (float semis : {0.0f, 7.0f, 12.0f}) {
    float hz = MidiHz(45 + semis);
    AddTone(b, 0.12f,
            {.wave = Wave::Saw,
             .hz = hz,
             .endHz = hz * 2,
             .sweep = 0.6f,
             .hold = 0.6f,
             .env = {.attack = 0.15f, .decay = 0.2f, .sustain = 0.8f, .release = 0.25f},
             .gain = 0.22f,
             .lowPassHz = 1800});
  }
  Saturate(b, 1.5f);
  return Finish(std::move(b), 0.85f);
}

// ---------------------------------------------------------------------------
// Rewards and screens

Buffer HighScoreChime(int i) {
  // `i` picks the step of the run, so successive chimes climb when the caller counts up from 0 to
  // 4.
  static constexpr float kNotes[] = {84, 86, 88, 91, 93};  // C D E G A: a rising pentatonic run
  Buffer b;
  AddBell(b, 0,
          {.hz = MidiHz(kNotes[i]),
           .seconds = 0.5f,
           .ratios = {1.0f, 2.0f, 3.0f, 4.16f},
           .levels = {1.0f, 0.35f, 0.15f, 0.08f}});
  // The same note an octave lower (12 semitones), soft and short, to give the thin bell some body.
  AddTone(b, 0,
          {.hz = MidiHz(kNotes[i] - 12),
           .hold = 0.05f,
           .env = {.attack = 0.003f, .decay = 0.15f, .release = 0.15f},
           .gain = 0.3f});
  return Finish(std::move(b), 0.6f);
}

Buffer FailPop() {
  Buffer b;
  // The pop is the speed of the glide: 280 to 950 Hz within 50 ms.
  AddTone(b, 0,
          {.hz = 280,
           .endHz = 950,
           .sweep = 0.05f,
           .hold = 0.05f,
           .env = {.attack = 0.002f, .decay = 0.06f, .sustain = 0.3f, .release = 0.08f}});
  AddNoise(b, 0,
           {.hold = 0.003f,
            .env = {.attack = 0.0005f, .decay = 0.015f, .release = 0.015f},
            .gain = 0.5f,
            .lowHz = 5000,
            .seed = 231});
  return Finish(std::move(b), 0.7f);
}

// Kept to a few hundredths of a second, a noise click over a short 1500 Hz tick, so that quick
// presses don't blur together.
Buffer Button() {
  Buffer b;
  AddNoise(b, 0,
           {.hold = 0.002f,
            .env = {.attack = 0.0003f, .decay = 0.008f, .release = 0.008f},
            .gain = 0.6f,
            .highHz = 2000,
            .seed = 241});
  AddTone(
      b, 0,
      {.hz = 1500, .hold = 0.005f, .env = {.attack = 0.001f, .decay = 0.03f, .release = 0.03f}});
  return Finish(std::move(b), 0.55f);
}

// ---------------------------------------------------------------------------
// Music instruments

// A plucked koto or, brighter and shorter, a shamisen.
Instrument Koto(float brightness, float seconds, float damping = 0.996f) {
  // The settings are captured by copy, as the instrument is called long after Koto has returned. A
  // string rings for at least `seconds` and at least 0.2 s beyond its note: with 1.1, a note of
  // 0.1 s rings 1.1 s and one of 1.5 s rings 1.7 s. Softer notes are duller too: at velocity 0.5
  // the brightness drops to 0.85 of its setting.
  return [=](Buffer& out, float at, const NoteOn& note, Random& rng) {
    AddPluck(out, at,
             {.hz = note.hz,
              .seconds = std::max(seconds, note.seconds + 0.2f),
              .gain = note.velocity,
              .brightness = brightness * (0.7f + 0.3f * note.velocity),
              .damping = damping,
              .seed = rng.Next()});
  };
}

// A breathy bamboo flute.
Instrument Flute() {
  return [](Buffer& out, float at, const NoteOn& note, Random& rng) {
    // Ends the held part slightly early so that repeated notes are told apart, but never below
    // 0.05 s: a note of 0.2 s holds 0.16 s, one of 0.06 s holds 0.05 s.
    float hold = std::max(0.05f, note.seconds - 0.04f);
    Adsr env{.attack = 0.06f, .decay = 0.2f, .sustain = 0.8f, .release = 0.18f};
    AddTone(out, at,
            {.wave = Wave::Triangle,
             .hz = note.hz,
             .hold = hold,
             .env = env,
             .gain = 0.6f * note.velocity,
             .vibratoHz = 5.0f,
             .vibratoDepth = 0.18f,
             .lowPassHz = 2400});
    // A second tone at the same pitch. It shares the envelope and vibrato of the first, so the two
    // are heard as one instrument.
    AddTone(out, at,
            {.hz = note.hz,
             .hold = hold,
             .env = env,
             .gain = 0.4f * note.velocity,
             .vibratoHz = 5.0f,
             .vibratoDepth = 0.18f});
    // The breath, centred an octave above the note so that it follows the melody, with a fresh
    // seed for each note.
    AddNoise(out, at,
             {.hold = hold,
              .env = {.attack = 0.03f, .decay = 0.1f, .sustain = 0.4f, .release = 0.15f},
              .gain = 0.12f * note.velocity,
              .bandHz = note.hz * 2,
              .bandQ = 2,
              .seed = rng.Next()});
  };
}

Instrument Bass() {
  return [](Buffer& out, float at, const NoteOn& note, Random&) {
    // Holding 85% of the note leaves a gap that keeps a fast line separate: 0.2 s is held for 0.17
    // s. The floor of 0.04 s takes over for notes under about 47 ms.
    float hold = std::max(0.04f, note.seconds * 0.85f);
    Adsr env{.attack = 0.004f, .decay = 0.2f, .sustain = 0.55f, .release = 0.06f};
    AddTone(out, at,
            {.wave = Wave::Triangle,
             .hz = note.hz,
             .hold = hold,
             .env = env,
             .gain = 0.7f * note.velocity,
             .lowPassHz = 700});
    AddTone(out, at, {.hz = note.hz, .hold = hold, .env = env, .gain = 0.5f * note.velocity});
  };
}

// Slow, soft chord tone for the home screen.
Instrument Pad() {
  return [](Buffer& out, float at, const NoteOn& note, Random&) {
    Adsr env{.attack = 0.5f, .decay = 0.6f, .sustain = 0.75f, .release = 0.9f};
    // Two copies 0.3% below and above the note drift against each other and give the pad its slow
    // movement: at 200 Hz they are 199.4 and 200.6 Hz, which beat about 1.2 times a second.
    for (float detune : {0.997f, 1.003f})
      AddTone(out, at,
              {.wave = Wave::Triangle,
               .hz = note.hz * detune,
               .hold = note.seconds,
               .env = env,
               .gain = 0.35f * note.velocity,
               .lowPassHz = 1400});
  };
}

Instrument Taiko() {
  return [](Buffer& out, float at, const NoteOn& note, Random& rng) {
    // The drum ignores the pitch of the note and takes only its velocity, so its tracks need no
    // root or scale. Kick, Clap and Shaker work the same way.
    float v = note.velocity;
    AddTone(out, at,
            {.hz = 118,
             .endHz = 62,
             .sweep = 0.18f,
             .hold = 0.01f,
             .env = {.attack = 0.002f, .decay = 0.3f, .release = 0.3f},
             .gain = v});
    AddNoise(out, at,
             {.hold = 0.005f,
              .env = {.attack = 0.001f, .decay = 0.06f, .release = 0.06f},
              .gain = 0.45f * v,
              .lowHz = 700,
              .seed = rng.Next()});
  };
}

Instrument Kick() {
  return [](Buffer& out, float at, const NoteOn& note, Random&) {
    AddTone(out, at,
            {.hz = 150,
             .endHz = 45,
             .sweep = 0.09f,
             .hold = 0.01f,
             .env = {.attack = 0.002f, .decay = 0.22f, .release = 0.2f},
             .gain = note.velocity});
  };
}

// A dry hand clap on the off-beats.
Instrument Clap() {
  return [](Buffer& out, float at, const NoteOn& note, Random& rng) {
    // Three bursts 9 ms apart are heard as one clap of many hands. Only the last has the long
    // decay, because a tail on the earlier ones would smear them together.
    for (int k = 0; k < 3; ++k)
      AddNoise(out, at + 0.009f * static_cast<float>(k),
               {.hold = 0.002f,
                .env = {.attack = 0.001f, .decay = k == 2 ? 0.12f : 0.01f, .release = 0.05f},
                .gain = 0.6f * note.velocity,
                .bandHz = 1500,
                .bandQ = 0.8f,
                .seed = rng.Next()});
  };
}

Instrument Shaker() {
  return [](Buffer& out, float at, const NoteOn& note, Random& rng) {
    AddNoise(out, at,
             {.hold = 0.01f,
              .env = {.attack = 0.006f, .decay = 0.04f, .release = 0.04f},
              .gain = 0.35f * note.velocity,
              .highHz = 6500,
              .seed = rng.Next()});
  };
}

// A temple block: pitch follows the note.
Instrument Block() {
  return [](Buffer& out, float at, const NoteOn& note, Random&) {
    AddTone(out, at,
            {.hz = note.hz,
             .hold = 0.003f,
             .env = {.attack = 0.001f, .decay = 0.06f, .release = 0.06f},
             .gain = 0.8f * note.velocity});
    // An overtone at 2.7 times the note, no whole multiple, which dies sooner than the note itself
    // and gives the knock its woody edge.
    AddTone(out, at,
            {.hz = note.hz * 2.7f,
             .hold = 0.002f,
             .env = {.attack = 0.001f, .decay = 0.025f, .release = 0.03f},
             .gain = 0.3f * note.velocity});
  };
}

// ---------------------------------------------------------------------------
// Music

// "Shaft Run": D minor pentatonic, a koto melody over taiko and bass.
Song RunMusicOne() {
  Song song;
  // At four steps a beat, 128 steps last 128 * 60 / 132 / 4, about 14.5 seconds. The echo time
  // below repeats the 132, so a new tempo has to be set in both places; 0.34 s is then three
  // steps, which keeps the echoes on the grid.
  song.bpm = 132;
  song.steps = 128;  // eight bars, 14.5 seconds
  song.swing = 0.08f;
  song.echoSeconds = 60.0f / 132 * 0.75f;  // a dotted eighth
  song.echoFeedback = 0.3f;
  song.seed = 301;
  const std::span<const int> scale = kMinorPentatonic;
  song.tracks.push_back(
      {.instrument = Kick(), .pattern = "x.......x.......|x.......x..x....", .gain = 0.9f});
  song.tracks.push_back(
      {.instrument = Taiko(), .pattern = "....x.......x...|....x.......x..o", .gain = 0.6f});
  song.tracks.push_back({.instrument = Shaker(), .pattern = "o.x.o.x.o.x.o.xo", .gain = 0.5f});
  // Leaving out the `|` marks, this line has eight groups of 16 characters, matching the song's
  // 128 steps. The shorter drum lines have 16 or 32, which divide 128 evenly. Digits are degrees
  // of the scale above the root.
  song.tracks.push_back({.instrument = Bass(),
                         .pattern =
                             "0..0..0.0..0.0..|0..0..0.0..0.0..|4..4..4.4..4.4..|3..3..3.3..3.3..|"
                             "0..0..0.0..0.0..|1..1..1.1..1.1..|2..2..2.2..2.2..|3..3..3.3..3.3..",
                         .rootMidi = 38,
                         .scale = scale,
                         .gain = 0.8f});
  song.tracks.push_back({.instrument = Koto(0.6f, 1.1f),
                         .pattern =
                             "5.7.8.7.5...3.5.|7-----5.3.2.3...|5.7.8.9.8.7.5.7.|8-------7---5---|"
                             "5.5.7.5.3.2.0.2.|3-----2.3.5.7...|8.7.5.7.8.9.8.7.|5-------........",
                         .rootMidi = 50,
                         .scale = scale,
                         .gain = 0.75f,
                         .echoSend = 0.6f});
  // Rests for the first four bars and joins for the last four, so the second half of the loop
  // grows fuller without another song.
  song.tracks.push_back({.instrument = Flute(),
                         .pattern =
                             "................|................|................|................|"
                             "5-------7-------|6-------8-------|7-------9-------|8---------------",
                         .rootMidi = 50,
                         .scale = scale,
                         .gain = 0.35f,
                         .echoSend = 0.3f});
  return song;
}

// "Rooftop Chase": faster, in the in scale on E, shamisen and temple blocks.
Song RunMusicTwo() {
  Song song;
  // The echo time repeats this tempo as well: 60 / 144 * 0.5 is about 0.21 s, or two steps.
  song.bpm = 144;
  song.steps = 128;                       // eight bars, 13.3 seconds
  song.echoSeconds = 60.0f / 144 * 0.5f;  // an eighth
  song.echoFeedback = 0.25f;
  song.seed = 302;
  const std::span<const int> scale = kInScale;
  song.tracks.push_back(
      {.instrument = Taiko(), .pattern = "x..x..x...x.x...|x..x..x...x.x.o.", .gain = 0.85f});
  song.tracks.push_back({.instrument = Clap(), .pattern = "....x.......x...", .gain = 0.45f});
  song.tracks.push_back({.instrument = Shaker(), .pattern = "xoooxoooxoooxooo", .gain = 0.4f});
  // Roots 64, 40 and 52 in this song are whole octaves apart, so the same digit names the same
  // note in blocks, bass and melody. Moving the song to another key means shifting all three by
  // the same amount.
  song.tracks.push_back({.instrument = Block(),
                         .pattern = "..5...7...5.7...|..5...7...8.7.5.",
                         .rootMidi = 64,
                         .scale = scale,
                         .gain = 0.3f});
  song.tracks.push_back(
      {.instrument = Bass(),
       .pattern = "0.0.5.0.0.0.3.2.|0.0.5.0.0.0.3.2.|1.1.6.1.1.1.4.3.|0.0.5.0.0.0.3.2.",
       .rootMidi = 40,
       .scale = scale,
       .gain = 0.8f});
  song.tracks.push_back({.instrument = Koto(0.85f, 0.5f, 0.99f),
                         .pattern =
                             "5.6.8.6.5.3.4.3.|2---3.4.5-------|5.6.8.9.8.6.5.6.|8-------6---5---|"
                             "7.8.7.5.6.5.4.3.|4---3.2.3-------|2.3.4.5.6.8.9.8.|5-------........",
                         .rootMidi = 52,
                         .scale = scale,
                         .gain = 0.8f,
                         .echoSend = 0.5f});
  return song;
}

// "Quiet Dojo": calm, in the yo scale on G, pads under a flute and a koto.
Song HomeMusic() {
  Song song;
  song.bpm = 90;
  song.steps = 64;  // four bars, 10.7 seconds
  song.echoSeconds = 60.0f / 90 * 0.75f;
  song.echoFeedback = 0.35f;
  song.lowPassHz = 7000;
  song.peak = 0.65f;  // the pads are dense: a lower peak keeps it as loud as the run music
  song.seed = 303;
  const std::span<const int> scale = kYoScale;
  song.tracks.push_back(
      {.instrument = Taiko(), .pattern = "x.......o.......|x.......o...o...", .gain = 0.45f});
  song.tracks.push_back({.instrument = Shaker(), .pattern = "..o...o...o...o.", .gain = 0.35f});
  // Two pad lines form the chords, one note each per bar. Humanising is turned off for both, so
  // that the notes of a chord aren't varied against each other.
  song.tracks.push_back(
      {.instrument = Pad(),
       .pattern = "0---------------|3---------------|1---------------|2---------------",
       .rootMidi = 43,
       .scale = scale,
       .gain = 0.8f,
       .humanise = 0});
  song.tracks.push_back(
      {.instrument = Pad(),
       .pattern = "2---------------|5---------------|4---------------|4---------------",
       .rootMidi = 55,
       .scale = scale,
       .gain = 0.5f,
       .humanise = 0});
  song.tracks.push_back(
      {.instrument = Koto(0.45f, 1.4f, 0.997f),
       .pattern = "0.2.4.5.4.2.....|3.5.7.5.3.......|1.3.5.6.5.3.....|2.4.5.7.6.5.4.2.",
       .rootMidi = 55,
       .scale = scale,
       .gain = 0.5f,
       .echoSend = 0.5f});
  song.tracks.push_back(
      {.instrument = Flute(),
       .pattern = "7-------8---7-5-|6-----------....|6-------7---6-5-|4-------5-------",
       .rootMidi = 55,
       .scale = scale,
       .gain = 0.45f,
       .echoSend = 0.4f});
  return song;
}

}  // namespace

// Lists every sound of the kit. ClipsAhead takes its one-shots from here, so a new sound left out
// of this list is not prepared ahead. The footsteps count among them although they loop, because
// Music() doesn't return them.
std::vector<ClipRef> SoundKit::All() const {
  std::vector<ClipRef> all;
  auto add = [&](const SoundList& list) { all.insert(all.end(), list.begin(), list.end()); };
  add(jumps);
  add(landings);
  add(falls);
  all.push_back(footsteps);
  all.push_back(countdown);
  all.push_back(go);
  add(squirrelHits);
  add(birdHits);
  add(spikeHits);
  add(bombHits);
  add(roofHits);
  add(enemyHits);
  all.push_back(shieldCollect);
  all.push_back(shieldLost);
  all.push_back(squirrelBoost);
  all.push_back(birdBoost);
  all.push_back(spikeBoost);
  all.push_back(bombBoost);
  add(highScore);
  all.push_back(failPop);
  all.push_back(button);
  add(runMusic);
  all.push_back(homeMusic);
  return all;
}

// Builds the clips with their makers and no samples; only the songs are described at once, as Loop
// needs their length. Each count must fit what its function can index: 3 for Jump, 5 for
// HighScoreChime.
SoundKit MakeSoundKit() {
  SoundKit kit;
  // `count` variations of one sound, made by `make(i)`.
  auto numbered = [](const char* name, int count, auto make) {
    // `i` and `make` are captured by copy in each clip's maker; by reference they would be gone by
    // the time the sound is made.
    std::vector<ClipRef> clips;
    for (int i = 0; i < count; ++i)
      clips.push_back(Effect(Numbered(name, i), [make, i] { return make(i); }));
    return SoundList(std::move(clips));
  };
  kit.jumps = numbered("jump", 3, Jump);
  kit.landings = numbered("land", 2, Landing);
  kit.falls = numbered("fall", 2, Fall);
  kit.footsteps = Loop("footsteps", Footsteps);
  kit.countdown = Effect("countdown", Countdown);
  kit.go = Effect("go", Go);
  kit.squirrelHits = numbered("squirrel_hit", 3, SquirrelHit);
  kit.birdHits = numbered("bird_hit", 3, BirdHit);
  kit.spikeHits = numbered("spike_hit", 3, SpikeHit);
  kit.bombHits = numbered("bomb_hit", 3, BombHit);
  kit.roofHits = numbered("roof_hit", 2, RoofHit);
  kit.enemyHits = numbered("enemy_hit", 2, EnemyHit);
  kit.shieldCollect = Effect("shield_collect", ShieldCollect);
  kit.shieldLost = Effect("shield_lost", ShieldLost);
  kit.squirrelBoost = Effect("squirrel_boost", SquirrelBoost);
  kit.birdBoost = Effect("bird_boost", BirdBoost);
  kit.spikeBoost = Effect("spike_boost", SpikeBoost);
  kit.bombBoost = Effect("bomb_boost", BombBoost);
  kit.highScore = numbered("high_score", 5, HighScoreChime);
  kit.failPop = Effect("fail_pop", FailPop);
  kit.button = Effect("button", Button);
  kit.runMusic = {Loop("music_run_1", RunMusicOne), Loop("music_run_2", RunMusicTwo)};
  kit.homeMusic = Loop("music_home", HomeMusic);
  return kit;
}

// The run music in its own order, then the home screen's. ClipsAhead uses this list only to tell
// music from other sounds, not for the order in which it is made.
std::vector<ClipRef> SoundKit::Music() const {
  std::vector<ClipRef> music(runMusic.begin(), runMusic.end());
  music.push_back(homeMusic);
  return music;
}

ClipsAhead::ClipsAhead(const SoundKit& kit, bool musicWaits) : musicMay_(!musicWaits) {
  // The one-shots first: the first sounds of a screen are effects; then the
  // music, the home screen's first as a start shows it before any run.
  std::vector<ClipRef> all, music = kit.Music();
  // Music is filtered out here and put back by name below. A new piece added to both All() and
  // Music() therefore also needs a line below, or it would be dropped from the queue.
  for (const ClipRef& c : kit.All())
    if (std::find(music.begin(), music.end(), c) == music.end()) all.push_back(c);
  // The index of the first music clip, where the worker pauses. With the kit from MakeSoundKit
  // there are 39 sounds before it and 3 pieces of music after, so it is 39 of 42.
  firstMusic_ = all.size();
  all.push_back(kit.homeMusic);
  all.insert(all.end(), kit.runMusic.begin(), kit.runMusic.end());
  clips_ = std::move(all);
  // Started last, since the worker reads clips_ and firstMusic_ without a lock and both must be
  // complete by then. Without threads nothing is started, and the queue moves on as MakeFor is
  // called.
  if constexpr (kHaveThreads)
    worker_ = std::thread([this] {
      while (!stop_.load(std::memory_order_relaxed)) {
        // Reached once, as MakeNext moves next_ past this point. The stop flag is tested again
        // afterwards because the wait also ends when the object is being destroyed.
        if (next_ == firstMusic_) WaitForMusic();
        if (stop_.load(std::memory_order_relaxed) || !MakeNext()) break;
      }
    });
}

ClipsAhead::~ClipsAhead() {
  {
    // The flag is atomic, yet it is set under the mutex: otherwise it could change between the
    // worker's test of the condition and its going to sleep, the wake-up would be missed and
    // join() would hang.
    std::lock_guard lock(mutex_);
    stop_.store(true, std::memory_order_relaxed);
  }
  wake_.notify_all();
  // The worker uses members of this object, so it must be finished before they go. The wait can
  // last as long as the one-shot being made, since those ignore the stop flag. Without a worker
  // the thread isn't joinable, and joining it would throw.
  if (worker_.joinable()) worker_.join();
}

// Opens the gate for good; nothing closes it again, and further calls do nothing. It may come
// before the worker gets to the music, in which case WaitForMusic returns at once.
void ClipsAhead::MusicMayStart() {
  {
    std::lock_guard lock(mutex_);
    if (musicMay_) return;
    musicMay_ = true;
  }
  wake_.notify_all();
}

void ClipsAhead::WaitForMusic() {
  std::unique_lock lock(mutex_);
  // The condition is tested before sleeping and after each wake-up, so neither an early
  // MusicMayStart nor a spurious wake-up does harm.
  wake_.wait(lock, [this] { return musicMay_ || stop_.load(std::memory_order_relaxed); });
}

// Makes one clip and says whether others remain, so it returns false already for the last one.
// Empty clips and clips without a maker are passed over but still count as a step.
bool ClipsAhead::MakeNext() {
  if (next_ >= clips_.size()) return false;
  // next_ moves on before the clip is made, so Made() already counts the one in progress.
  const ClipRef& c = clips_[next_++];
  if (c && c->later) c->later->Get(&stop_);
  return next_ < clips_.size();
}

// Makes at least one clip, even for 0 seconds, so repeated calls always get to the end. The time
// is checked only between clips, so a call can overrun by the length of one, which for a piece of
// music may be long. The pause before the music belongs to the worker's loop and doesn't apply
// here.
bool ClipsAhead::MakeFor(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool more = MakeNext();
  while (more && std::chrono::steady_clock::now() < until) more = MakeNext();
  return more;
}

// The share of the queue taken so far, from 0 to 1: 21 of 42 clips give 0.5. An empty queue counts
// as done, which also avoids dividing zero by zero.
float ClipsAhead::Made() const {
  return clips_.empty() ? 1.0f : static_cast<float>(next_) / static_cast<float>(clips_.size());
}

}  // namespace tw::sound
