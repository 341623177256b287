// Sound players count as playing for their clip's length in real time,
// whatever the time scale; listeners switch the whole output on and off.
#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "platform/engine.h"

namespace tw {
namespace {

using test::QuietEngine;

// Makes a silent clip whose length comes from its number of samples: half a second needs half of
// kAudioRate.
ClipRef ClipOfSeconds(float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = "Beep";
  c->samples.assign(static_cast<size_t>(seconds * kAudioRate), 0.0f);
  return c;
}

// Remembers what the engine asked of the sound output.
class FakeOut : public AudioOut {
 public:
  // Counts up before returning, so the first voice gets 1 and 0 is never handed out.
  uint32_t Start(ClipRef, float volume, bool loop, double) override {
    ++starts;
    lastVolume = volume;
    lastLoop = loop;
    return ++next;
  }
  void SetVolume(uint32_t, float v) override { lastVolume = v; }
  void Stop(uint32_t) override { ++stops; }
  void SetMuted(bool m) override { muted = m; }
  int starts = 0, stops = 0;
  // Starts outside the range 0 to 1, so a volume that never arrived cannot pass for a real one.
  float lastVolume = -1;
  bool lastLoop = false, muted = false;
  uint32_t next = 0;
};

class PlayingUnderTimeScales : public ::testing::TestWithParam<float> {};

TEST_P(PlayingUnderTimeScales, AOneSecondClipPlaysForOneSecondOfRealTime) {
  QuietEngine e;
  AudioSource* src = nullptr;
  e.Build([&] {
    src = &e.Create("Sound").AddComponent<AudioSource>(ClipOfSeconds(1), 1, false, false);
  });
  // The scale slows or stops game time only; the frame lengths below are real time, and the player
  // must go by those.
  e.Time().SetTimeScale(GetParam());
  src->Play();
  for (int i = 0; i < 9; ++i) e.Frame(0.1);
  EXPECT_TRUE(src->IsPlaying());  // 0.9 s
  // The checks at 0.9 s and 1.05 s keep clear of 1 s itself, where a sum of 0.1 s steps could
  // round to either side.
  e.Frame(0.15);
  EXPECT_FALSE(src->IsPlaying());  // 1.05 s
}

INSTANTIATE_TEST_SUITE_P(Scales, PlayingUnderTimeScales, ::testing::Values(0.0f, 0.15f, 1.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           // Zero must be tested first, as it is also below 1 and would otherwise
                           // share the SlowMotion name; parameterized test names have to be
                           // unique.
                           return std::string(info.param == 0  ? "Paused"
                                              : info.param < 1 ? "SlowMotion"
                                                               : "Normal");
                         });

TEST(AudioSource, ALoopingPlayerPlaysUntilStoppedAndStoppingEndsAnyPlayer) {
  FakeOut out;  // outlives the engine, which stops its players on the way out
  QuietEngine e;
  e.SetAudio(&out);
  AudioSource* src = nullptr;
  e.Build([&] {
    src = &e.Create("Music").AddComponent<AudioSource>(ClipOfSeconds(0.5f), 0.4f, true, false);
  });
  src->Play();
  EXPECT_EQ(out.starts, 1);
  EXPECT_TRUE(out.lastLoop);
  EXPECT_FLOAT_EQ(out.lastVolume, 0.4f);
  // Two seconds are four times the clip's length, so a player that did not loop would have
  // finished.
  for (int i = 0; i < 20; ++i) e.Frame(0.1);
  EXPECT_TRUE(src->IsPlaying());
  src->Stop();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(out.stops, 1);
}

TEST(AudioSource, PlayOnAwakeStartsWithItsObjectAndDeactivationStopsIt) {
  QuietEngine e;
  GameObject* go = nullptr;
  AudioSource* src = nullptr;
  e.Build([&] {
    go = &e.Create("Footsteps");
    src = &go->AddComponent<AudioSource>(ClipOfSeconds(1), 1, true, true);
  });
  // No frame has run yet: building the object is enough to start a player made to play on awake.
  EXPECT_TRUE(src->IsPlaying());
  go->SetActive(false);
  EXPECT_FALSE(src->IsPlaying());
}

TEST(AudioSource, AVolumeIsClampedToZeroToOneAndReachesTheVoice) {
  FakeOut out;  // outlives the engine, which stops its players on the way out
  QuietEngine e;
  e.SetAudio(&out);
  AudioSource* src = nullptr;
  e.Build([&] {
    src = &e.Create("Sound").AddComponent<AudioSource>(ClipOfSeconds(1), 1, false, false);
  });
  src->Play();
  src->SetVolume(1.5f);
  EXPECT_FLOAT_EQ(src->Volume(), 1);
  src->SetVolume(-1);
  EXPECT_FLOAT_EQ(src->Volume(), 0);
  // The output was given the clamped 0, not the -1 that was asked for.
  EXPECT_FLOAT_EQ(out.lastVolume, 0);
}

TEST(AudioListener, TheOutputIsOnWhileAtLeastOneEnabledListenerIsActive) {
  FakeOut out;  // outlives the engine, which stops its players on the way out
  QuietEngine e;
  e.SetAudio(&out);
  // The fake starts unmuted, so the engine itself must have muted it when it was attached with no
  // listener present.
  EXPECT_TRUE(out.muted);
  GameObject *camera = nullptr, *other = nullptr;
  AudioListener *first = nullptr, *second = nullptr;
  AudioSource* src = nullptr;
  e.Build([&] {
    camera = &e.Create("Main Camera");
    first = &camera->AddComponent<AudioListener>();
    other = &e.Create("Other");
    second = &other->AddComponent<AudioListener>();
    src = &other->AddComponent<AudioSource>(ClipOfSeconds(1), 1, false, false);
  });
  EXPECT_TRUE(e.ListenerOn());
  EXPECT_FALSE(out.muted);
  first->SetEnabled(false);
  EXPECT_TRUE(e.ListenerOn());
  src->Play();
  second->SetEnabled(false);
  EXPECT_FALSE(e.ListenerOn());
  EXPECT_TRUE(out.muted);
  EXPECT_TRUE(src->IsPlaying());  // silenced, still counting as playing
  second->SetEnabled(true);
  // The second listener is enabled again, but on an inactive object it does not count, and the
  // first is still disabled.
  other->SetActive(false);
  EXPECT_FALSE(e.ListenerOn());
  first->SetEnabled(true);
  EXPECT_TRUE(e.ListenerOn());
  camera->SetActive(false);
  // Were the repeated call counted, a tally would go from 1 to 0 to -1, and the single
  // reactivation would bring it back only to 0, leaving the output off.
  camera->SetActive(false);  // no second count
  camera->SetActive(true);
  EXPECT_TRUE(e.ListenerOn());
  // The other object is still inactive, so this camera holds the last active listener. Its removal
  // takes effect in the frame that follows.
  e.Destroy(*camera);
  e.Frame(0.02);
  EXPECT_FALSE(e.ListenerOn());
}

}  // namespace
}  // namespace tw
