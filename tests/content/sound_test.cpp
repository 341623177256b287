/*
 * Checks the sound code from the bottom up: single voices and filters, then the sequencer that
 * turns pattern text into timed notes, then the finished clips of the kit. Most checks measure
 * sample buffers: pitch by zero crossings or by how well a sound matches itself shifted, loudness
 * by RMS, silence by peak. The kit tests share one kit and only read it; those that need fresh
 * clips or a worker thread make a kit of their own. The last test compares chosen clips with a
 * reference file, or rewrites that file when an environment variable asks for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/sound/SoundKit.h"
#include "content/sound/Synth.h"
#include "content/sound_fingerprint.h"
#include "web_support.h"

namespace tw::sound {
namespace {

// Upward zero crossings per second: the pitch of a plain tone.
float MeasuredHz(const Buffer& b, size_t from, size_t to) {
  // Whole crossings are counted, so the answer moves in steps of one over the window's length: 1
  // Hz over a second, 10 Hz over a tenth. Tolerances must allow for that.
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i)
    if (b[i - 1] < 0 && b[i] >= 0) ++crossings;
  return static_cast<float>(crossings) * kRate / static_cast<float>(to - from);
}

// The pitch of any periodic sound: the shortest lag at which it matches
// itself about as well as at any lag (whole multiples of the period match too).
float PeriodHz(const Buffer& b, size_t from, size_t to) {
  // Only pitches from 60 to 2000 Hz can be found. The window must be longer than the longest lag,
  // a sixtieth of a second, or the unsigned count of pairs below wraps round.
  const size_t shortest = static_cast<size_t>(kRate / 2000),
               longest = static_cast<size_t>(kRate / 60);
  std::vector<double> score(longest, 0.0);
  double best = 0;
  for (size_t lag = shortest; lag < longest; ++lag) {
    for (size_t i = from; i + lag < to; ++i) score[lag] += static_cast<double>(b[i]) * b[i + lag];
    // A longer lag leaves fewer pairs to sum; the mean keeps it comparable with a short one.
    score[lag] /= static_cast<double>(to - from - lag);
    best = std::max(best, score[lag]);
  }
  // For a 330 Hz note the score peaks at 1/330 s and again at 2/330 s and 3/330 s, any of which
  // may be the best by a hair. Taking the first lag within 3 % of the best avoids an answer an
  // octave or more too low.
  size_t lag = shortest;
  while (score[lag] < 0.97 * best) ++lag;
  // The peak of the first hump, not its rising edge.
  while (lag + 1 < longest && score[lag + 1] > score[lag]) ++lag;
  // The lag is a whole number of samples, so the result is slightly rounded, more so for high
  // pitches.
  return kRate / static_cast<float>(lag);
}

float Rms(const Buffer& b, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(b[i]) * b[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

Buffer SineSeconds(float hz, float seconds) {
  Buffer b(SampleCount(seconds));
  // The phase is in turns, not radians, and is worked out anew from the index, so no rounding
  // error builds up along the buffer.
  for (size_t i = 0; i < b.size(); ++i) b[i] = SineTurns(hz * static_cast<double>(i) / kRate);
  return b;
}

// ---------------------------------------------------------------------------
// The synthesiser

TEST(SynthTest, EachWaveformPlaysAtItsPitchWithinUnitRange) {
  for (Wave wave : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle}) {
    // The oscillator carries its phase from one sample to the next, so each waveform starts with a
    // new one.
    Oscillator osc(wave);
    Buffer b(SampleCount(1.0f));
    for (float& x : b) x = osc.Next(440);
    SCOPED_TRACE(static_cast<int>(wave));
    EXPECT_NEAR(MeasuredHz(b, 0, b.size()), 440, 2);
    // polyBLEP overshoots a little at the edges, never far.
    EXPECT_LE(Peak(b), 1.15f);
    EXPECT_GE(Peak(b), 0.9f);
  }
}

TEST(SynthTest, AnExponentialSweepStartsAndEndsOnItsPitches) {
  Buffer b;
  AddTone(b, 0,
          {.hz = 200,
           .endHz = 800,
           .hold = 1.0f,
           .env = {.attack = 0.001f, .sustain = 1, .release = 0.001f}});
  // In a tenth of the sweep the pitch rises by 4^0.1, from 200 to about 230 Hz: little enough for
  // a count of crossings to stand for one pitch.
  const size_t tenth = SampleCount(0.1f);
  EXPECT_NEAR(MeasuredHz(b, 0, tenth), 215, 15);                    // 200 * 4^0.05 on average
  EXPECT_NEAR(MeasuredHz(b, b.size() - tenth, b.size()), 745, 30);  // 800 * 4^-0.05 on average
  // Halfway through an exponential sweep the pitch is the geometric mean.
  const size_t mid = b.size() / 2;
  // sqrt(200 * 800) = 400; a linear sweep would be at 500 here and fail.
  EXPECT_NEAR(MeasuredHz(b, mid - tenth / 2, mid + tenth / 2), 400, 15);
}

TEST(SynthTest, TheEnvelopeRisesHoldsAndFallsToSilence) {
  const Adsr env{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.4f};
  struct Case {
    float t, level;
  };
  // The key is held for 1 s, so the release runs from 1.0 to 1.4. Halfway, at 1.2, the level is
  // 0.125, a quarter of the sustain level and not half: the fall is curved, not a straight line.
  const Case cases[] = {
      {0.0f, 0.0f}, {0.05f, 0.5f},  {0.1f, 1.0f}, {0.3f, 0.5f}, {0.8f, 0.5f},
      {1.0f, 0.5f}, {1.2f, 0.125f}, {1.4f, 0.0f}, {3.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(AdsrLevel(env, c.t, 1.0f), c.level, 1e-3f) << "t=" << c.t;
  // Released during the attack it falls from where it got to.
  EXPECT_NEAR(AdsrLevel(env, 0.05f, 0.05f), 0.5f, 1e-3f);
  // Let go at 0.05 with level 0.5; 0.2 s later half the release has passed, and 0.5 * 0.25 =
  // 0.125, the same curve as above.
  EXPECT_NEAR(AdsrLevel(env, 0.25f, 0.05f), 0.125f, 1e-3f);
}

TEST(SynthTest, FiltersPassTheirBandAndCutTheOther) {
  struct Case {
    const char* name;
    void (*filter)(Buffer&, float, float);
    float passHz, cutHz;
  };
  const Case cases[] = {
      {"low-pass", LowPass, 200, 8000},
      {"high-pass", HighPass, 8000, 200},
      {"low-pass loop", LowPassLoop, 200, 8000},
      {"high-pass loop", HighPassLoop, 8000, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer pass = SineSeconds(c.passHz, 0.5f), cut = SineSeconds(c.cutHz, 0.5f);
    c.filter(pass, 1000, 0.7071f);
    c.filter(cut, 1000, 0.7071f);
    // The first tenth of a second is left out, because a filter starting from rest has a transient
    // that is not its steady response.
    const size_t settled = SampleCount(0.1f);
    EXPECT_GT(Rms(pass, settled, pass.size()), 0.65f);  // a full sine has 0.707
    // 0.03 against a full sine's 0.707 is about 4 %, a cut of some 27 dB.
    EXPECT_LT(Rms(cut, settled, cut.size()), 0.03f);
  }
  Buffer high = SineSeconds(8000, 0.5f), low = SineSeconds(200, 0.5f);
  // Each filter remembers its past output, so each signal needs its own. One pole cuts gently,
  // about 6 dB an octave: 8000 Hz is 16 times the cutoff and keeps roughly 0.707 / 16 = 0.044,
  // hence looser bounds than above.
  OnePole smooth = OnePole::LowPass(500);
  OnePole smooth2 = OnePole::LowPass(500);
  for (float& x : high) x = smooth.Process(x);
  for (float& x : low) x = smooth2.Process(x);
  EXPECT_LT(Rms(high, 4800, high.size()), 0.1f);
  EXPECT_GT(Rms(low, 4800, low.size()), 0.6f);
}

TEST(SynthTest, NoiseWithTheSameSeedIsTheSameAndOtherSeedsDiffer) {
  Buffer a, b, c;
  AddNoise(a, 0, {.seed = 5});
  AddNoise(b, 0, {.seed = 5});
  AddNoise(c, 0, {.seed = 6});
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(SynthTest, APluckedStringRingsAtItsPitchAndDiesAway) {
  Buffer b;
  AddPluck(b, 0, {.hz = 330, .seconds = 1.5f, .brightness = 0.2f});
  ASSERT_EQ(b.size(), SampleCount(1.5f));
  // Overtones can make a plucked string cross zero several times a cycle, so its pitch is taken
  // from the period.
  EXPECT_NEAR(PeriodHz(b, SampleCount(0.2f), SampleCount(0.4f)), 330, 3);
  EXPECT_LT(Rms(b, SampleCount(1.2f), SampleCount(1.4f)),
            Rms(b, SampleCount(0.1f), SampleCount(0.3f)));
  // The last sample must be exactly zero, so that the string does not stop with a click.
  EXPECT_EQ(b.back(), 0.0f);
}

TEST(SynthTest, VoicesAddAtTheirStartTimeAndGrowTheBuffer) {
  Buffer b;
  AddTone(b, 0.5f, {.hz = 440, .hold = 0.1f, .env = {.release = 0.1f}});
  // 0.5 s of lead-in, 0.1 s held and 0.1 s of release make 0.7 s.
  EXPECT_EQ(b.size(), SampleCount(0.7f));
  EXPECT_EQ(Peak(Buffer(b.begin(), b.begin() + SampleCount(0.5f))), 0.0f);
  EXPECT_GT(Peak(b), 0.5f);
}

TEST(SynthTest, NormaliseSetsThePeakAndLeavesSilenceAlone) {
  Buffer b = {0.1f, -0.4f, 0.2f};
  // The peak is 0.4 by size, whatever its sign, so everything is doubled.
  Normalise(b, 0.8f);
  EXPECT_FLOAT_EQ(b[1], -0.8f);
  EXPECT_FLOAT_EQ(b[0], 0.2f);
  // A gain worked out from a peak of zero would divide by zero.
  Buffer silent(10, 0.0f);
  Normalise(silent, 0.8f);
  EXPECT_EQ(Peak(silent), 0.0f);
}

// ---------------------------------------------------------------------------
// The step sequencer

struct Heard {
  float at, hz, seconds, velocity;
};

// A song of one track whose instrument only writes down what it was asked to play.
std::vector<Heard> Play(const std::string& pattern, int steps,
                        std::span<const int> scale = kYoScale) {
  std::vector<Heard> heard;
  Song song;
  song.bpm = 60;
  song.stepsPerBeat = 4;  // a quarter of a second a step
  song.steps = steps;
  song.highPassHz = 0;
  song.tracks.push_back({.instrument =
                             [&heard](Buffer&, float, const NoteOn& n, Random&) {
                               heard.push_back({n.at, n.hz, n.seconds, n.velocity});
                             },
                         .pattern = pattern,
                         .rootMidi = 69,
                         .scale = scale,
                         .humanise = 0});
  // The rendered buffer is dropped; only the calls to the instrument count. It writes through a
  // reference to the local list, so the song must not outlive this function.
  RenderLoop(song);
  return heard;
}

TEST(SequencerTest, EachNoteCharacterPlaysOnItsStepWithItsHeldLength) {
  // Without the bar marks the notes fall on steps 0, 4, 6 and 8, at a quarter of a second each.
  auto heard = Play("0--.|2.x.|o...", 12);
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_FLOAT_EQ(heard[0].at, 0.0f);
  EXPECT_FLOAT_EQ(heard[0].seconds, 0.75f);  // "0--": three steps
  EXPECT_NEAR(heard[0].hz, 440, 0.01f);
  EXPECT_FLOAT_EQ(heard[1].at, 1.0f);  // the bar marks take no step
  EXPECT_NEAR(heard[1].hz, MidiHz(69 + kYoScale[2]), 0.01f);
  EXPECT_FLOAT_EQ(heard[2].at, 1.5f);
  EXPECT_NEAR(heard[2].hz, 440, 0.01f);  // 'x' is a full hit on the root
  EXPECT_FLOAT_EQ(heard[2].velocity, 1.0f);
  EXPECT_FLOAT_EQ(heard[3].at, 2.0f);
  EXPECT_FLOAT_EQ(heard[3].velocity, 0.5f);  // 'o' is soft
}

TEST(SequencerTest, DegreesPastTheScaleClimbIntoTheNextOctave) {
  // The scale has five degrees, so 5 is degree 0 an octave up (440 to 880 Hz) and 7 is degree 2 an
  // octave up.
  auto heard = Play("57", 2, kMinorPentatonic);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(heard[0].hz, 880, 0.05f);
  EXPECT_NEAR(heard[1].hz, MidiHz(69 + 12 + kMinorPentatonic[2]), 0.05f);
}

TEST(SequencerTest, APatternRepeatsToFillTheSongAndAHoldCarriesOverTheLoopEnd) {
  // Over four steps this reads "-0-0": notes on steps 1 and 3. The opening hold has no note before
  // it in the song, so it lengthens the last one.
  auto heard = Play("-0", 4);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FLOAT_EQ(heard[1].at, 0.75f);
  EXPECT_FLOAT_EQ(heard[1].seconds, 0.5f);  // held into the first step of the next turn
}

TEST(SequencerTest, ALoopLastsItsStepsAndANoteRingingPastTheEndWrapsToTheStart) {
  Song song;
  song.bpm = 120;
  song.steps = 8;  // one second
  song.highPassHz = 0;
  song.tracks.push_back({.instrument =
                             [](Buffer& out, float at, const NoteOn& n, Random&) {
                               AddTone(out, at,
                                       {.hz = n.hz,
                                        .hold = 0.5f,
                                        .env = {.attack = 0.01f, .sustain = 1, .release = 0.01f}});
                             },
                         .pattern = ".......0"});
  Buffer loop = RenderLoop(song);
  ASSERT_EQ(loop.size(), SampleCount(1.0f));
  // The note starts at 0.875 s and sounds for half a second: its second part
  // is heard from the top of the loop.
  EXPECT_GT(Rms(loop, 0, SampleCount(0.3f)), 0.3f);
  // The note ends at 0.875 + 0.5 + 0.01 = 1.385 s, which is 0.385 s after the wrap, so this
  // stretch must be silent.
  EXPECT_LT(Rms(loop, SampleCount(0.45f), SampleCount(0.85f)), 1e-4f);
  EXPECT_LT(std::abs(loop.front() - loop.back()), 0.1f);
}

// ---------------------------------------------------------------------------
// The kit

// A kit clip's samples as floats, made if need be.
Buffer Samples(const ClipRef& c) {
  Buffer b(c->Frames());
  for (size_t i = 0; i < b.size(); ++i) b[i] = c->At(i);
  return b;
}

class SoundKitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { kit_ = new SoundKit(MakeSoundKit()); }
  static void TearDownTestSuite() {
    delete kit_;
    kit_ = nullptr;
  }
  // The clips played round and round. They are held to a smooth joint instead of the silent ends
  // asked of one-shots.
  static std::vector<ClipRef> Loops() {
    std::vector<ClipRef> loops = kit_->Music();
    loops.push_back(kit_->footsteps);
    return loops;
  }
  static bool IsLoop(const ClipRef& clip) {
    auto loops = Loops();
    return std::find(loops.begin(), loops.end(), clip) != loops.end();
  }
  static SoundKit* kit_;
};
SoundKit* SoundKitTest::kit_ = nullptr;

TEST_F(SoundKitTest, EveryEventHasItsClipsAndAllListsEachOnce) {
  // These are lower bounds, so adding a variant of a sound needs no change here.
  EXPECT_GE(kit_->jumps.size(), 3u);
  EXPECT_GE(kit_->landings.size(), 2u);
  EXPECT_GE(kit_->falls.size(), 1u);
  for (const auto* hits : {&kit_->squirrelHits, &kit_->birdHits, &kit_->spikeHits, &kit_->bombHits,
                           &kit_->roofHits, &kit_->enemyHits})
    EXPECT_GE(hits->size(), 2u);
  EXPECT_GE(kit_->highScore.size(), 1u);
  EXPECT_GE(kit_->runMusic.size(), 2u);
  for (const ClipRef& single :
       {kit_->footsteps, kit_->countdown, kit_->go, kit_->shieldCollect, kit_->shieldLost,
        kit_->squirrelBoost, kit_->birdBoost, kit_->spikeBoost, kit_->bombBoost, kit_->failPop,
        kit_->button, kit_->homeMusic})
    EXPECT_NE(single, nullptr);

  // A clip listed twice, or two clips with one name, would make a set smaller than the list. The
  // fingerprint reference finds its clips by name, so names must be unique.
  auto all = kit_->All();
  std::set<const AudioClip*> distinct;
  std::set<std::string> names;
  for (const ClipRef& c : all) {
    ASSERT_NE(c, nullptr);
    distinct.insert(c.get());
    names.insert(c->name);
  }
  EXPECT_EQ(distinct.size(), all.size());
  EXPECT_EQ(names.size(), all.size()) << "clip names are unique";
  EXPECT_EQ(names.count(""), 0u);
}

TEST_F(SoundKitTest, EveryClipIsAudibleFiniteAndNeverClips) {
  for (const ClipRef& c : kit_->All()) {
    SCOPED_TRACE(c->name);
    const Buffer s = Samples(c);
    ASSERT_FALSE(s.empty());
    // Checked apart from the peak, because NaN fails every comparison and could slip through a
    // search for the maximum.
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float x) { return std::isfinite(x); }));
    float peak = Peak(s);
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
  }
}

TEST_F(SoundKitTest, OneShotsStartAndEndInSilenceAndStayShort) {
  for (const ClipRef& c : kit_->All()) {
    if (IsLoop(c)) continue;
    SCOPED_TRACE(c->name);
    EXPECT_LT(std::abs(c->At(0)), 0.01f);
    EXPECT_LT(std::abs(c->At(c->Frames() - 1)), 0.01f);
    EXPECT_LE(c->Length(), 2.0f);
  }
}

TEST_F(SoundKitTest, MusicLoopsLastEightToSixteenSeconds) {
  for (const ClipRef& c : kit_->Music()) {
    SCOPED_TRACE(c->name);
    EXPECT_GE(c->Length(), 8.0f);
    EXPECT_LE(c->Length(), 16.0f);
  }
}

TEST_F(SoundKitTest, LoopsJoinTheirEndToTheirStartWithoutAClick) {
  for (const ClipRef& c : Loops()) {
    SCOPED_TRACE(c->name);
    const Buffer s = Samples(c);
    // The step across the joint is no bigger than the ordinary steps inside
    // the clip: at most what the 99.9th percentile of them reaches.
    std::vector<float> steps(s.size() - 1);
    for (size_t i = 1; i < s.size(); ++i) steps[i - 1] = std::abs(s[i] - s[i - 1]);
    std::nth_element(steps.begin(),
                     steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000),
                     steps.end());
    // With 10000 steps this is index 9990 in sorted order, so at most nine steps are larger.
    const float usualLargeStep = steps[steps.size() * 999 / 1000];
    const float joint = std::abs(s.front() - s.back());
    // The fixed bound catches a jump in a noisy clip, whose ordinary steps are large; the relative
    // one catches a small jump in a smooth clip.
    EXPECT_LT(joint, 0.05f);
    EXPECT_LE(joint, usualLargeStep);
  }
}

TEST_F(SoundKitTest, TheKitIsTheSameEveryTime) {
  SoundKit again = MakeSoundKit();
  auto a = kit_->All(), b = again.All();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(Samples(a[i]), Samples(b[i])) << a[i]->name;
}

TEST_F(SoundKitTest, AWorkerStoppedPartWayLeavesEveryClipToBeMadeWholeOnNeed) {
  SoundKit kit = MakeSoundKit();
  { ClipsAhead ahead(kit); }  // gone at once, most likely mid-way
  // Clips the worker finished are read as they are and the rest are made here; both must match the
  // shared kit sample for sample.
  auto a = kit_->All(), b = kit.All();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(Samples(a[i]), Samples(b[i])) << a[i]->name;
}

TEST_F(SoundKitTest, AWorkerHeldBeforeTheMusicMakesItOnlyOnceLetGo) {
  TW_SKIP_IN_WEB_BUILD("the clips are made ahead on a worker thread");
  SoundKit kit = MakeSoundKit();
  const std::vector<ClipRef> music = kit.Music();
  // Asks only whether the clip is there already. Reading its samples would make it and defeat the
  // test.
  auto made = [](const ClipRef& c) { return c->later && c->later->Ready() != nullptr; };
  auto waitFor = [](auto done) {
    // Polls for about ten seconds at most, so a stuck worker fails the test and does not hang it.
    for (int i = 0; i < 2000 && !done(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
  };
  {
    ClipsAhead ahead(kit, true);
    EXPECT_TRUE(waitFor([&] { return made(kit.button); })) << "the one-shots come first";
    // Gives the worker time to run on into the music if the hold did not work.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const ClipRef& c : music) EXPECT_FALSE(made(c)) << c->name << " made while held";
    ahead.MusicMayStart();
    ahead.MusicMayStart();  // a second word changes nothing
    EXPECT_TRUE(waitFor([&] { return std::all_of(music.begin(), music.end(), made); }));
  }
  { ClipsAhead held(kit, true); }  // gone while it waits: it stops at once
}

// A music loop and effects of each kind of voice (filtered noise, sweeps,
// vibrato, plucks, bells), measured against how they sounded when released.
TEST_F(SoundKitTest, ClipsSoundAsTheyDidWhenReleased) {
  const std::string path = std::string(TW_SOURCE_DIR) + "/tests/content/data/sound_reference.txt";
  const std::set<std::string> kept = {"music_run_1",    "music_run_2", "music_home", "footsteps",
                                      "jump_1",         "land_1",      "fall_1",     "fall_2",
                                      "squirrel_hit_1", "bird_hit_1",  "go"};
  std::vector<std::pair<std::string, Fingerprint>> now;
  for (const ClipRef& c : kit_->All())
    if (kept.count(c->name)) now.emplace_back(c->name, TakeFingerprint(Samples(c)));
  // A kept name that no clip in the kit bears any more shows up here as a shortfall.
  ASSERT_EQ(now.size(), kept.size());
  if (std::getenv("TW_WRITE_SOUND_REFERENCE")) {
    ASSERT_TRUE(WriteFingerprints(path, now)) << path;
    // Skipped, not passed: nothing has been compared in this run.
    GTEST_SKIP() << "wrote " << path;
  }
  const auto reference = ReadFingerprints(path);
  for (const auto& [name, f] : now) {
    SCOPED_TRACE(name);
    auto it = reference.find(name);
    ASSERT_NE(it, reference.end()) << "not in " << path;
    const Fingerprint& ref = it->second;
    EXPECT_EQ(f.samples, ref.samples);
    // Fatal, because the loop below indexes both lists together.
    ASSERT_EQ(f.windows.size(), ref.windows.size());
    float loudest = 0;
    for (const FingerprintWindow& w : ref.windows) loudest = std::max(loudest, w.rms);
    // With a loudest window of 0.4 the floor is 0.008: a window of 0.3 may differ by 0.015, one of
    // 0.1 by 0.008.
    for (size_t i = 0; i < f.windows.size(); ++i) {
      const FingerprintWindow &a = f.windows[i], &b = ref.windows[i];
      // Within 2 % of the clip's loudest window, or 5 % of this one.
      EXPECT_NEAR(a.rms, b.rms, std::max(0.02f * loudest, 0.05f * b.rms)) << "window " << i;
      // Brightness only where the window is loud enough to hear its colour.
      if (b.rms > 0.05f * loudest) {
        // The extra 20 Hz matters for dull windows: 200 Hz may differ by 30, 4000 Hz by 220.
        EXPECT_NEAR(a.brightnessHz, b.brightnessHz, 0.05f * b.brightnessHz + 20) << "window " << i;
      }
    }
  }
}

}  // namespace
}  // namespace tw::sound
