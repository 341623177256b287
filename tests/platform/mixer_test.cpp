/*
 * Drives a Mixer by hand, without a sound device: the tests start voices on small made-up clips,
 * pull frames out of it and compare the samples, ids and cursor positions. Start hands out a
 * non-zero id, or 0 when nothing plays, and later calls name the voice by that id. Time moves only
 * when Mix is called, so a voice ends, glides or fades only as frames are pulled. The last tests
 * cover 16-bit clips and clips whose samples are made on first need, including calls from several
 * threads.
 */
#include "platform/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "web_support.h"

namespace tw {
namespace {

// A flat signal, so any change in the output comes from the mixer's volume, fades or voice count
// and not from the clip.
ClipRef Constant(float value, size_t samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "constant";
  clip->samples.assign(samples, value);
  return clip;
}

// Sample i holds i / 1000, so a sample's value tells where the cursor was.
ClipRef Ramp(size_t samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "ramp";
  for (size_t i = 0; i < samples; ++i) clip->samples.push_back(static_cast<float>(i) / 1000.0f);
  return clip;
}

// Mixes `frames` frames and returns the left channel.
std::vector<float> Pull(Mixer& mixer, int frames) {
  // Mix writes interleaved stereo, left then right, so the buffer holds two floats per frame and
  // frame f's left sample sits at index 2f.
  std::vector<float> stereo(2 * static_cast<size_t>(frames));
  mixer.Mix(stereo.data(), frames);
  std::vector<float> left;
  for (int f = 0; f < frames; ++f) left.push_back(stereo[2 * static_cast<size_t>(f)]);
  return left;
}

TEST(MixerTest, AOneShotPlaysForItsClipsLengthThenFallsSilentAndInactive) {
  Mixer mixer;
  uint32_t id = mixer.Start(Constant(0.5f, 100), 1.0f, false);
  ASSERT_NE(id, 0u);
  auto first = Pull(mixer, 60);
  EXPECT_TRUE(mixer.IsActive(id));
  EXPECT_NEAR(mixer.Position(id), 60.0 / kAudioRate, 1e-9);
  // 60 of the 100 samples have been played, so this buffer holds the last 40 and then 20 frames of
  // silence.
  auto second = Pull(mixer, 60);
  EXPECT_FALSE(mixer.IsActive(id));
  EXPECT_EQ(mixer.ActiveCount(), 0);
  for (float s : first) EXPECT_FLOAT_EQ(s, 0.5f);
  for (int f = 0; f < 40; ++f) EXPECT_FLOAT_EQ(second[f], 0.5f) << f;
  for (int f = 40; f < 60; ++f) EXPECT_EQ(second[f], 0.0f) << f;
}

// The end must be noticed in the buffer that plays the last sample. Otherwise the voice would
// count as active for one buffer too long.
TEST(MixerTest, AOneShotEndingExactlyOnABufferEdgeIsInactiveAfterThatBuffer) {
  Mixer mixer;
  uint32_t id = mixer.Start(Constant(0.5f, 64), 1.0f, false);
  Pull(mixer, 64);
  EXPECT_FALSE(mixer.IsActive(id));
}

TEST(MixerTest, ALoopWrapsToItsStartAndKeepsPlaying) {
  Mixer mixer;
  uint32_t id = mixer.Start(Ramp(100), 1.0f, true);
  auto out = Pull(mixer, 250);
  EXPECT_TRUE(mixer.IsActive(id));
  EXPECT_FLOAT_EQ(out[99], 0.099f);
  EXPECT_FLOAT_EQ(out[100], 0.0f);
  // Frame 249 is the 50th of the third turn, so it plays sample 49. The cursor then stands at 50,
  // which Position reports in seconds.
  EXPECT_FLOAT_EQ(out[249], 0.049f);
  EXPECT_NEAR(mixer.Position(id), 50.0 / kAudioRate, 1e-9);
}

TEST(MixerTest, AnOffsetStartsPartWayAndWrapsForALoop) {
  struct Case {
    bool loop;
    double offsetSeconds;
    float firstSample;
  };
  // One sample's length in seconds, since Start takes its offset as time and not as a sample
  // index.
  const double sample = 1.0 / kAudioRate;
  const Case cases[] = {
      {false, 30 * sample, 0.030f},
      {true, 30 * sample, 0.030f},
      {true, 130 * sample, 0.030f},  // one whole turn plus 30 samples
      {false, -1.0, 0.0f},           // a negative offset starts at the top
  };
  for (const Case& c : cases) {
    Mixer mixer;
    ASSERT_NE(mixer.Start(Ramp(100), 1.0f, c.loop, c.offsetSeconds), 0u);
    EXPECT_FLOAT_EQ(Pull(mixer, 1)[0], c.firstSample) << c.loop << " " << c.offsetSeconds;
  }
}

TEST(MixerTest, NothingStartsForAnEmptyClipOrAOneShotOffsetPastItsEnd) {
  Mixer mixer;
  EXPECT_EQ(mixer.Start(nullptr, 1.0f, false), 0u);
  // Even a loop is refused when the clip has no samples, as there is nothing to wrap around.
  EXPECT_EQ(mixer.Start(Constant(0.5f, 0), 1.0f, true), 0u);
  // An offset of 100 samples into a 100-sample clip is already its end. A loop would wrap there,
  // but a one-shot has nothing left to play.
  EXPECT_EQ(mixer.Start(Constant(0.5f, 100), 1.0f, false, 100.0 / kAudioRate), 0u);
  EXPECT_EQ(mixer.ActiveCount(), 0);
}

TEST(MixerTest, VolumeScalesTheClipAndChangesGlideWithoutAStep) {
  const float volumes[] = {0.0f, 0.25f, 0.6f, 1.0f};
  for (float volume : volumes) {
    Mixer mixer;
    mixer.Start(Constant(0.5f, 48000), volume, true);
    // The very first sample is already at the starting volume: only later changes glide, so a
    // sound's attack is not softened.
    EXPECT_FLOAT_EQ(Pull(mixer, 1)[0], 0.5f * volume) << volume;
  }
  Mixer mixer;
  uint32_t id = mixer.Start(Constant(0.5f, 48000), 1.0f, true);
  mixer.SetVolume(id, 0.0f);
  auto glide = Pull(mixer, 480);
  for (size_t i = 1; i < glide.size(); ++i) {
    EXPECT_LE(glide[i], glide[i - 1]);
    // Jumping straight from full volume to 0 would be a step of 0.5, fifty times this limit. The
    // glide has to be spread over many frames, yet be over within 480.
    EXPECT_LT(glide[i - 1] - glide[i], 0.01f) << "no jump at " << i;
  }
  EXPECT_EQ(glide.back(), 0.0f);
  EXPECT_TRUE(mixer.IsActive(id)) << "a voice at volume 0 still plays";
  mixer.SetVolume(id, 2.0f);  // clamped to full
  EXPECT_FLOAT_EQ(Pull(mixer, 480).back(), 0.5f);
}

TEST(MixerTest, MutedTheOutputIsSilentButVoicesMoveOn) {
  Mixer mixer;
  uint32_t id = mixer.Start(Ramp(1000), 1.0f, false);
  mixer.SetMuted(true);
  EXPECT_TRUE(mixer.Muted());
  // Filled with ones so that silence has to be written. A Mix that returned early while muted
  // would leave them in place.
  std::vector<float> stereo(2 * 50, 1.0f);
  mixer.Mix(stereo.data(), 50);
  for (float s : stereo) EXPECT_EQ(s, 0.0f);
  EXPECT_TRUE(mixer.IsActive(id));
  mixer.SetMuted(false);
  // The 50 muted frames moved the cursor on, so the ramp resumes at sample 50 and not at its
  // start.
  EXPECT_FLOAT_EQ(Pull(mixer, 1)[0], 0.050f);

  uint32_t shortOne = mixer.Start(Constant(0.5f, 10), 1.0f, false);
  mixer.SetMuted(true);
  Pull(mixer, 20);
  EXPECT_FALSE(mixer.IsActive(shortOne)) << "a one-shot ends on time while muted";
}

TEST(MixerTest, TwoVoicesSumAndBothChannelsCarryTheSameSound) {
  Mixer mixer;
  mixer.Start(Constant(0.3f, 100), 1.0f, false);
  mixer.Start(Constant(0.2f, 50), 0.5f, false);
  std::vector<float> stereo(2 * 100);
  mixer.Mix(stereo.data(), 100);
  // 0.3 at full volume plus 0.2 at half volume gives 0.4. The second clip ends after 50 frames,
  // leaving 0.3.
  EXPECT_FLOAT_EQ(stereo[0], 0.4f);
  EXPECT_FLOAT_EQ(stereo[2 * 49], 0.4f);
  EXPECT_FLOAT_EQ(stereo[2 * 50], 0.3f);
  for (size_t f = 0; f < 100; ++f) EXPECT_EQ(stereo[2 * f], stereo[2 * f + 1]);
}

TEST(MixerTest, QuietSumsPassUnchangedAndLoudOnesAreLimitedSmoothly) {
  struct Case {
    float each;  // three voices of this level
    float lowest, highest;
  };
  const Case cases[] = {
      {0.2f, 0.5999f, 0.6001f},  // below the knee: untouched
      {0.9f, 0.98f, 1.0f},       // 2.7 summed: pressed just under full scale
      {-0.9f, -1.0f, -0.98f},
  };
  for (const Case& c : cases) {
    Mixer mixer;
    for (int i = 0; i < 3; ++i) mixer.Start(Constant(c.each, 10), 1.0f, false);
    float s = Pull(mixer, 1)[0];
    EXPECT_GE(s, c.lowest) << c.each;
    EXPECT_LE(s, c.highest) << c.each;
  }
}

TEST(MixerTest, StopEndsTheVoiceAtOnceAndFadesItsSoundOut) {
  Mixer mixer;
  uint32_t id = mixer.Start(Constant(0.5f, 48000), 1.0f, true);
  Pull(mixer, 10);
  // The id goes inactive at once, while the sound itself fades over the next frames to avoid a
  // click.
  mixer.Stop(id);
  EXPECT_FALSE(mixer.IsActive(id));
  auto fade = Pull(mixer, 480);
  // Still near the full 0.5, so the sound is faded and not cut off.
  EXPECT_GT(fade[0], 0.4f);
  EXPECT_EQ(fade.back(), 0.0f);
  for (size_t i = 1; i < fade.size(); ++i) EXPECT_LE(fade[i], fade[i - 1]);
  mixer.SetVolume(id, 1.0f);  // a stopped id is ignored
  EXPECT_EQ(Pull(mixer, 10).back(), 0.0f);
}

TEST(MixerTest, IdsAreUniqueAndUnknownIdsAreIgnored) {
  Mixer mixer;
  EXPECT_FALSE(mixer.IsActive(0));
  EXPECT_FALSE(mixer.IsActive(12345));
  mixer.Stop(12345);
  mixer.SetVolume(12345, 0.5f);
  uint32_t a = mixer.Start(Constant(0.5f, 10), 1.0f, false);
  Pull(mixer, 20);
  // A fresh id is needed even if the slot is reused: otherwise the holder of the old id would
  // control the new sound.
  uint32_t b = mixer.Start(Constant(0.5f, 10), 1.0f, false);  // may reuse a's voice
  EXPECT_NE(a, b);
  EXPECT_FALSE(mixer.IsActive(a));
  EXPECT_TRUE(mixer.IsActive(b));
}

TEST(MixerTest, WhenEveryVoiceIsBusyTheOldestOneShotMakesWayAndLoopsStay) {
  Mixer mixer;
  std::vector<uint32_t> loops, shots;
  // The loops start first and are thus the oldest voices, so their survival below shows that being
  // a loop outweighs age.
  for (int i = 0; i < Mixer::kVoices / 2; ++i)
    loops.push_back(mixer.Start(Constant(0.01f, 1000), 1.0f, true));
  for (int i = 0; i < Mixer::kVoices / 2; ++i)
    shots.push_back(mixer.Start(Constant(0.01f, 1000), 1.0f, false));
  ASSERT_EQ(mixer.ActiveCount(), Mixer::kVoices);
  uint32_t extra = mixer.Start(Constant(0.01f, 1000), 1.0f, false);
  EXPECT_NE(extra, 0u);
  EXPECT_FALSE(mixer.IsActive(shots[0]));
  EXPECT_TRUE(mixer.IsActive(shots[1]));
  for (uint32_t id : loops) EXPECT_TRUE(mixer.IsActive(id));

  Mixer allLoops;
  for (int i = 0; i < Mixer::kVoices; ++i) allLoops.Start(Constant(0.01f, 1000), 1.0f, true);
  // With nothing but loops playing, no voice may be taken, and the new one-shot is turned down
  // with 0.
  EXPECT_EQ(allLoops.Start(Constant(0.01f, 1000), 1.0f, false), 0u);
}

TEST(MixerTest, StopAllSilencesEveryVoice) {
  Mixer mixer;
  uint32_t a = mixer.Start(Constant(0.3f, 1000), 1.0f, true);
  uint32_t b = mixer.Start(Constant(0.3f, 1000), 1.0f, false);
  mixer.StopAll();
  EXPECT_FALSE(mixer.IsActive(a));
  EXPECT_FALSE(mixer.IsActive(b));
  EXPECT_EQ(Pull(mixer, 480).back(), 0.0f);
}

TEST(MixerTest, AnAudioThreadCanMixWhileTheMainThreadStartsAndStopsVoices) {
  TW_SKIP_IN_WEB_BUILD("starts a thread");
  Mixer mixer;
  ClipRef clip = Constant(0.1f, 200);
  std::atomic<bool> done{false};
  std::atomic<bool> bad{false};
  std::thread audio([&] {
    std::vector<float> buf(2 * 256);
    while (!done) {
      mixer.Mix(buf.data(), 256);
      // The test is written as a negated "at most 1" so that NaN, for which every comparison is
      // false, is also caught.
      for (float s : buf)
        if (!(std::abs(s) <= 1.0f)) bad = true;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    // Mixes loops and one-shots, volume changes and stops in different rhythms, so the audio
    // thread meets many combinations of voice states.
    uint32_t id = mixer.Start(clip, 0.5f, i % 3 == 0);
    if (i % 2 == 0) mixer.SetVolume(id, 0.2f);
    if (i % 5 == 0) mixer.Stop(id);
    mixer.IsActive(id);
  }
  // Must be set before the join, since the audio thread leaves its loop only when it sees this
  // flag.
  done = true;
  audio.join();
  EXPECT_FALSE(bad);
}

// ---------------------------------------------------------------------------
// 16-bit and later-made clips

std::vector<int16_t> ToPcm(const std::vector<float>& s) {
  std::vector<int16_t> pcm;
  // Rounds to the nearest step. A plain cast would cut towards zero and could use up a whole step
  // of the tolerance by itself.
  for (float x : s) pcm.push_back(static_cast<int16_t>(std::lrint(x * kPcmScale)));
  return pcm;
}

TEST(MixerTest, SixteenBitClipsMixWithinOneStepOfTheirFloatOriginals) {
  // Two voices of busy material (a chord with a rough edge), loud enough that
  // the sum reaches the limiter.
  std::vector<float> a, b;
  for (int i = 0; i < 4800; ++i) {
    a.push_back(0.6f * std::sin(i * 0.031f) + 0.2f * std::sin(i * 0.77f));
    // The changing factor flips the sign every seven samples, which gives the rough edge.
    b.push_back(0.5f * std::sin(i * 0.047f + 1) * ((i / 7) % 2 ? 1.0f : -0.6f));
  }
  for (float volume : {1.0f, 0.6f, 0.13f}) {
    SCOPED_TRACE(volume);
    Mixer floats, shorts;
    for (const auto* s : {&a, &b}) {
      // The same signal twice: f carries it as floats, p as 16-bit samples.
      auto f = std::make_shared<AudioClip>(), p = std::make_shared<AudioClip>();
      f->samples = *s;
      p->pcm = ToPcm(*s);
      floats.Start(f, volume, true);
      shorts.Start(p, volume, true);
    }
    auto x = Pull(floats, 9000), y = Pull(shorts, 9000);  // past a wrap of the loops
    long worst = 0;
    // Both outputs are turned into 16-bit steps before they are compared, so the limit of 1 means
    // one step of the stored format.
    for (size_t i = 0; i < x.size(); ++i)
      worst =
          std::max(worst, std::abs(std::lrint(x[i] * kPcmScale) - std::lrint(y[i] * kPcmScale)));
    EXPECT_LE(worst, 1L);
  }
}

// A clip made later of a ramp (as Ramp() above, in 16 bits), counting its makings.
ClipRef LaterRamp(size_t samples, std::atomic<int>& made) {
  auto clip = std::make_shared<AudioClip>();
  // The maker keeps a reference to the counter, so the counter must outlive the clip. The length
  // is passed separately, which lets it be known before any samples exist.
  clip->later = std::make_shared<LaterPcm>(samples, [samples, &made](const std::atomic<bool>&) {
    ++made;
    std::vector<int16_t> pcm(samples);
    for (size_t i = 0; i < samples; ++i) pcm[i] = static_cast<int16_t>(i);
    return pcm;
  });
  return clip;
}

TEST(MixerTest, ALaterClipIsMadeOnceWhenFirstMixedOrHeldSilentByACallbackThatCannotWait) {
  std::atomic<int> made = 0;
  ClipRef clip = LaterRamp(1000, made);
  EXPECT_FLOAT_EQ(clip->Length(), 1000.0f / kAudioRate);  // known before it is made
  EXPECT_EQ(made, 0);

  Mixer callback;
  // Makes Mix output silence for a clip that is not ready, instead of making it during the call.
  callback.SetWaitForClips(false);
  uint32_t id = callback.Start(clip, 1.0f, false);
  for (float s : Pull(callback, 10)) EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(made, 0);
  EXPECT_NEAR(callback.Position(id), 0.0, 1e-12);  // held at its start

  Mixer waiting;
  waiting.Start(clip, 1.0f, false);
  // This mixer may wait, so its first Mix makes the samples. The clip is shared, which makes them
  // ready for the other mixer too.
  auto heard = Pull(waiting, 3);
  EXPECT_EQ(made, 1);
  EXPECT_FLOAT_EQ(heard[2], 2 / kPcmScale);
  heard = Pull(callback, 3);  // now ready: the held voice plays from its start
  EXPECT_FLOAT_EQ(heard[0], 0.0f);
  EXPECT_FLOAT_EQ(heard[2], 2 / kPcmScale);
  EXPECT_EQ(made, 1);
}

TEST(MixerTest, ThreadsAskingForALaterClipTogetherShareOneMaking) {
  TW_SKIP_IN_WEB_BUILD("starts threads");
  std::atomic<int> made = 0;
  ClipRef clip = LaterRamp(100000, made);
  std::vector<std::thread> threads;
  // Each thread writes only its own slot, and the slots are read after the joins, so the vector
  // needs no lock.
  std::vector<const int16_t*> seen(4);
  for (size_t t = 0; t < seen.size(); ++t)
    threads.emplace_back([&, t] { seen[t] = clip->later->Get(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(made, 1);
  for (const int16_t* p : seen) EXPECT_EQ(p, seen[0]);
  ASSERT_NE(seen[0], nullptr);
  // The ramp wraps in 16 bits: 99999 - 2 * 65536 = -31073. The last sample shows that the whole
  // clip was there.
  EXPECT_EQ(seen[0][99999], static_cast<int16_t>(99999));
}

TEST(MixerTest, AStoppedMakingLeavesTheClipToBeMadeAnewOnNeed) {
  std::atomic<bool> stop = false;
  int calls = 0;
  // A length of 0 means not known yet. The maker receives a stop flag and returns nothing when it
  // is set.
  LaterPcm later(0, [&](const std::atomic<bool>& s) {
    ++calls;
    stop = true;  // as if the owner were told to go just then
    return s ? std::vector<int16_t>{} : std::vector<int16_t>(5, 7);
  });
  // The flag is raised during the making, so the empty result is thrown away and the clip stays
  // unmade instead of being kept as a finished clip of no length.
  EXPECT_EQ(later.Get(&stop), nullptr);
  EXPECT_EQ(later.Ready(), nullptr);
  // This call does not pass the raised flag, so the second making runs to its end and yields five
  // samples.
  EXPECT_EQ(later.Frames(), 5u);  // an unknown length is made to be known
  EXPECT_EQ(calls, 2);
  ASSERT_NE(later.Ready(), nullptr);
  EXPECT_EQ(later.Ready()[4], 7);
}

}  // namespace
}  // namespace tw
