/*
 * Runs the game's sound manager inside a small hazard scene and checks what its audio players
 * hold: clip, volume, loop flag and whether they play. Each test builds scenes of its own, sets
 * preferences or the state of the run, fires events, steps frames and reads the players back. Two
 * looping players carry the music and the footsteps and are silenced by volume, not by stopping.
 * One-shots go to the manager's own player, or to a temporary child object while that one is busy.
 * Sound counts as on only at a SoundPref of exactly 1, so tests that expect to hear a one-shot
 * write it first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/audio/GamePlaySoundManager.h"
#include "game/hazards/hazard_fixture.h"

namespace tw {
namespace {

using hazard_test::HazardScene;
using hazard_test::MakeClip;
using hazard_test::MakeClips;

// Temporary players are direct children of the manager, as are the music and footstep objects, so
// they are told apart by name.
int OneShotPlayers(const GamePlaySoundManager& m) {
  int n = 0;
  const Transform& t = m.GetGameObject().GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i)
    n += t.GetChild(i)->GetGameObject().Name() == "OneShotAudio";
  return n;
}

TEST(GamePlaySoundManager, SetsUpTheMusicAndFootstepLoopsAndAnIdleOneShotPlayer) {
  ClipRef step = MakeClip("steps", 0.5f);
  std::vector<ClipRef> music = MakeClips("music", 3, 1);
  // The clips are handed over in the setup callback, so that they are in place when the manager
  // sets up its loops.
  HazardScene s([&](HazardScene& r) {
    r.sound->musicClips = music;
    r.sound->FootStepClip = step;
  });
  GamePlaySoundManager& m = *s.sound;
  ASSERT_TRUE(m.musicObj && m.musicAudio);
  EXPECT_EQ(m.musicObj->Name(), "musicAudio");
  EXPECT_EQ(m.musicObj->GetTransform().Parent(), &m.GetTransform());
  EXPECT_TRUE(m.musicAudio->loop);
  EXPECT_TRUE(m.musicAudio->IsPlaying());
  // Which of the tracks plays is left open, so any of the three will do.
  EXPECT_TRUE(m.musicAudio->clip == music[0] || m.musicAudio->clip == music[1] ||
              m.musicAudio->clip == music[2]);

  ASSERT_TRUE(m.PlayerAudioObj && m.PlayerAudio);
  EXPECT_EQ(m.PlayerAudioObj->Name(), "PlayerAudioObj");
  EXPECT_EQ(m.PlayerAudioObj->GetTransform().Parent(), &m.GetTransform());
  EXPECT_TRUE(m.PlayerAudio->loop);
  EXPECT_TRUE(m.PlayerAudio->clip == step);
  EXPECT_TRUE(m.PlayerAudio->IsPlaying());

  ASSERT_TRUE(m.selfAudioSource);
  // One-shots play from the manager's own object, while each loop has a child object to itself.
  EXPECT_EQ(&m.selfAudioSource->GetGameObject(), &m.GetGameObject());
  EXPECT_FALSE(m.selfAudioSource->loop);
  EXPECT_FALSE(m.selfAudioSource->IsPlaying());
}

TEST(GamePlaySoundManager, MusicIsAudibleOnlyWhileMusicPrefIs1) {
  struct Case {
    int pref;  // -1: never written
    float volume;
  };
  // Exactly 1 switches the music on: a preference that was never written and a stray value such as
  // 2 both leave it silent.
  for (Case c : {Case{1, 0.6f}, Case{0, 0}, Case{-1, 0}, Case{2, 0}}) {
    HazardScene s([&](HazardScene& r) { r.sound->musicClips = MakeClips("music", 1, 1); });
    if (c.pref >= 0) s.e.PlayerPrefs().SetInt(keys::MusicPref, c.pref);
    // The preference is written after the scene was built, so the frame is needed for the volume
    // to follow it.
    s.Frames(1);
    EXPECT_FLOAT_EQ(s.sound->musicAudio->Volume(), c.volume) << "MusicPref " << c.pref;
    EXPECT_TRUE(s.sound->musicAudio->IsPlaying());  // muted, never stopped
  }
}

// What the sound players ask of the output: each voice's starting volume.
struct StartVolumes final : AudioOut {
  std::vector<float> started;
  uint32_t Start(ClipRef, float volume, bool, double) override {
    // The volume is stored before the size is read, so the ids run from 1 and 0 is never handed
    // out.
    started.push_back(volume);
    return static_cast<uint32_t>(started.size());
  }
  void SetVolume(uint32_t, float) override {}
  void Stop(uint32_t) override {}
  void SetMuted(bool) override {}
};

// A loop started loud and turned down in the same frame is still heard for
// the mixer's glide: both loops start at the level they are held at.
TEST(GamePlaySoundManager, TheLoopsStartAtTheirHeldLevels) {
  for (int music : {0, 1}) {
    // Declared before the scene, so that it outlives the engine that holds a pointer to it.
    StartVolumes out;
    HazardScene s([&](HazardScene& r) {
      // The recorder and the preferences have to be in place before the loops start, as only the
      // volume passed to Start is kept; later SetVolume calls are ignored.
      r.e.SetAudio(&out);
      r.e.PlayerPrefs().SetInt(keys::MusicPref, music);
      r.e.PlayerPrefs().SetInt(keys::SoundPref, 1);
      r.sound->musicClips = MakeClips("music", 1, 1);
      r.sound->FootStepClip = MakeClip("steps", 0.5f);
    });
    s.Frames(1);
    ASSERT_EQ(out.started.size(), 2u) << "MusicPref " << music;
    // The volumes stand in the order of the Start calls: the music first, the footsteps second.
    EXPECT_FLOAT_EQ(out.started[0], music == 1 ? 0.6f : 0.0f) << "music, MusicPref " << music;
    EXPECT_FLOAT_EQ(out.started[1], 0.0f) << "footsteps before play opens";
    s.e.SetAudio(nullptr);
  }
}

TEST(GamePlaySoundManager, FootstepsSoundOnlyWhileTheNinjaRunsOnAWallInPlay) {
  // Every case begins from the same audible state (sound on, run started, steps on) and changes at
  // most one thing, so a volume of 0 can be put down to that change.
  struct Case {
    const char* what;
    std::function<void(HazardScene&)> change;
    float volume;
  };
  const Case cases[] = {
      {"running on a wall in play", [](HazardScene&) {}, 0.6f},
      {"before the countdown has ended", [](HazardScene& s) { s.run->IsGameStarted = false; }, 0},
      {"after the fall", [](HazardScene& s) { s.movement->IsLevelFailed = true; }, 0},
      {"with sound switched off",
       [](HazardScene& s) { s.e.PlayerPrefs().SetInt(keys::SoundPref, 0); }, 0},
      {"with sound at any value but 1",
       [](HazardScene& s) { s.e.PlayerPrefs().SetInt(keys::SoundPref, 5); }, 0},
      {"during the first-reward offer",
       [](HazardScene& s) {
         s.e.Build([&] { s.run->FirstRewardOptionObj = &s.e.Create("FirstRewardOption"); });
       },
       0},
      {"once the offer's object is hidden",
       [](HazardScene& s) {
         s.e.Build([&] { s.run->FirstRewardOptionObj = &s.e.Create("FirstRewardOption"); });
         // The pointer stays set: the offer silences the steps by being active, not by existing.
         s.run->FirstRewardOptionObj->SetActive(false);
       },
       0.6f},
      {"between a jump and the end of the landing sound", [](HazardScene& s) { s.sound->OnJump(); },
       0},
      {"while paused", [](HazardScene& s) { s.sound->StepStop(); }, 0},
      {"in slow motion", [](HazardScene& s) { s.e.Time().SetTimeScale(0.5f); }, 0},
  };
  for (const Case& c : cases) {
    HazardScene s([](HazardScene& r) { r.sound->FootStepClip = MakeClip("steps", 0.5f); });
    s.e.PlayerPrefs().SetInt(keys::SoundPref, 1);
    s.run->IsGameStarted = true;
    // This opens the footstep switch that OnJump and StepStop close in two of the cases.
    s.sound->StepStart();
    c.change(s);
    s.Frames(1);
    EXPECT_FLOAT_EQ(s.sound->PlayerAudio->Volume(), c.volume) << c.what;
    // In the silent cases too the loop runs on at volume 0.
    EXPECT_TRUE(s.sound->PlayerAudio->IsPlaying()) << c.what;
  }
}

TEST(GamePlaySoundManager, OneShotsStaySilentUnlessSoundPrefIs1) {
  for (int pref : {-1, 0, 2}) {
    HazardScene s;
    if (pref >= 0) s.e.PlayerPrefs().SetInt(keys::SoundPref, pref);
    s.sound->PlayClip(MakeClip("a", 0.2f), 0.6f);
    // A second clip at once would get a temporary player if the first had been let through, so
    // both ways of playing are covered.
    s.sound->PlayClip(MakeClip("b", 0.2f), 0.6f);
    EXPECT_FALSE(s.sound->selfAudioSource->IsPlaying()) << "SoundPref " << pref;
    EXPECT_EQ(OneShotPlayers(*s.sound), 0) << "SoundPref " << pref;
  }
}

TEST(GamePlaySoundManager, AnOverlappingOneShotGetsATemporaryPlayerForItsLength) {
  HazardScene s;
  s.e.PlayerPrefs().SetInt(keys::SoundPref, 1);
  ClipRef first = MakeClip("first", 0.3f), second = MakeClip("second", 0.1f);
  s.sound->PlayClip(first, 0.6f);
  // The own player is still busy with the 0.3 s clip, so this one overlaps it and has to go
  // elsewhere without cutting it off.
  s.sound->PlayClip(second, 0.45f);
  AudioSource& own = *s.sound->selfAudioSource;
  EXPECT_TRUE(own.clip == first);
  EXPECT_FLOAT_EQ(own.Volume(), 0.6f);
  EXPECT_TRUE(own.IsPlaying());
  ASSERT_EQ(OneShotPlayers(*s.sound), 1);
  const Transform& t = s.sound->GetTransform();
  // The temporary player was added last, so it is the last child, after the music and footstep
  // objects.
  AudioSource* temp = t.GetChild(t.ChildCount() - 1)->GetGameObject().GetComponent<AudioSource>();
  ASSERT_NE(temp, nullptr);
  EXPECT_TRUE(temp->clip == second);
  EXPECT_FLOAT_EQ(temp->Volume(), 0.45f);
  EXPECT_FALSE(temp->loop);
  EXPECT_TRUE(temp->IsPlaying());
  // A frame is 0.02 s here. After four the 0.1 s clip still has time to run; after six, at 0.12 s,
  // its player has to be gone.
  s.Frames(4);  // 0.08 s
  EXPECT_EQ(OneShotPlayers(*s.sound), 1);
  s.Frames(2);  // past the clip's 0.1 s
  EXPECT_EQ(OneShotPlayers(*s.sound), 0);
  // Once idle again, the own player takes the next sound.
  s.Frames(10);
  // Sixteen frames, 0.32 s, have passed since the first clip began, so its 0.3 s are over.
  s.sound->PlayClip(second, 0.6f);
  EXPECT_TRUE(own.clip == second);
  EXPECT_EQ(OneShotPlayers(*s.sound), 0);
}

TEST(GamePlaySoundManager, ListEventsCycleThroughTheirClipsEvenWithSoundOff) {
  for (bool soundOn : {true, false}) {
    HazardScene s;
    if (soundOn) s.e.PlayerPrefs().SetInt(keys::SoundPref, 1);
    SoundList clips = s.sound->BirdHitClips;
    for (int i = 0; i < 5; ++i) {
      s.sound->OnBirdHit();
      // The index already points at the clip for the next hit: the fifth call (i = 4) plays clip 1
      // and leaves 2. It moves on with sound off as well, when no clip is heard.
      EXPECT_EQ(s.sound->BirdInt, (i + 1) % 3);
      if (soundOn) {
        EXPECT_TRUE(s.sound->selfAudioSource->clip == clips[static_cast<size_t>(i % 3)]);
      }
      // Without this wait the next hit would go to a temporary player, and the own player would
      // still hold the old clip.
      s.Frames(10);  // let the clip end
    }
    EXPECT_EQ(s.Played(HapticPreset::Selection), 5);  // haptics do not follow the sound switch
  }
}

TEST(GamePlaySoundManager, AListOfOneAlwaysPlaysItsClip) {
  HazardScene s;
  s.e.PlayerPrefs().SetInt(keys::SoundPref, 1);
  s.sound->HighScoreClips = MakeClips("cheer", 1);
  for (int i = 0; i < 3; ++i) {
    s.sound->OnHighScore();
    // With a single clip the next index wraps straight back to 0, so it never points past the end
    // of the list.
    EXPECT_EQ(s.sound->HighScoreInt, 0);
    EXPECT_TRUE(s.sound->selfAudioSource->clip == s.sound->HighScoreClips[0]);
    s.Frames(10);
  }
}

TEST(GamePlaySoundManager, TheFirstLandingIsSilentAndLaterOnesBringTheFootstepsBack) {
  HazardScene s;
  s.e.PlayerPrefs().SetInt(keys::SoundPref, 1);
  s.sound->NunJLandingClips = {MakeClip("land0", 0.2f), MakeClip("land1", 0.3f)};
  s.sound->NunJumpClips = MakeClips("jump", 2);
  s.sound->OnLand();
  EXPECT_EQ(s.sound->a, 1);
  EXPECT_FALSE(s.sound->selfAudioSource->IsPlaying());
  // The first landing does not schedule the delayed StepStart either.
  EXPECT_FALSE(s.sound->IsInvoking("StepStart"));
  // The index has not moved, so the next landing still gets the first clip of the list.
  EXPECT_EQ(s.sound->LandInt, 0);

  s.sound->OnJump();
  EXPECT_FALSE(s.sound->FootSteps);
  EXPECT_TRUE(s.sound->selfAudioSource->clip == s.sound->NunJumpClips[0]);
  EXPECT_FLOAT_EQ(s.sound->selfAudioSource->Volume(), 0.45f);
  EXPECT_EQ(s.sound->jmpInt, 1);
  // Lets the jump sound end, or the landing would go to a temporary player and the own player
  // would keep the jump clip.
  s.Frames(10);

  s.sound->OnLand();
  EXPECT_TRUE(s.sound->selfAudioSource->clip == s.sound->NunJLandingClips[0]);
  EXPECT_FLOAT_EQ(s.sound->selfAudioSource->Volume(), 0.45f);
  EXPECT_EQ(s.sound->LandInt, 1);
  // The landing only schedules the footsteps; they come back through StepStart once the landing
  // clip has run its length.
  EXPECT_TRUE(s.sound->IsInvoking("StepStart"));
  // The footsteps stay off for quietFrames and are back two frames later.
  auto stepsReturnAfter = [&s](int quietFrames) {
    s.Frames(quietFrames);
    EXPECT_FALSE(s.sound->FootSteps);
    // Two frames give room on both sides of the moment: 9 + 2 frames are 0.22 s against a clip of
    // 0.2 s, and 14 + 2 are 0.32 s against one of 0.3 s.
    s.Frames(2);
    EXPECT_TRUE(s.sound->FootSteps);
  };
  stepsReturnAfter(9);  // 0.18 s of the 0.2 s clip

  // Later landings cycle through the list and wait for their own clip's length.
  s.sound->OnLand();
  EXPECT_TRUE(s.sound->selfAudioSource->clip == s.sound->NunJLandingClips[1]);
  EXPECT_EQ(s.sound->LandInt, 0);
  // No jump came before this landing to switch the footsteps off, so StepStop does it here. It
  // leaves the StepStart that the landing scheduled in place, and that brings them back after 0.3
  // s.
  s.sound->StepStop();
  stepsReturnAfter(14);  // 0.28 s of the 0.3 s clip
  s.sound->OnLand();
  // The list holds two clips, so the third audible landing is back at the first.
  EXPECT_TRUE(s.sound->selfAudioSource->clip == s.sound->NunJLandingClips[0]);
  EXPECT_EQ(s.sound->a, 4);
}

TEST(GamePlaySoundManager, EachEventFiresItsHapticPatternFirst) {
  using Entry = void (GamePlaySoundManager::*)();
  struct Case {
    const char* what;
    Entry entry;
    int preset;  // -1: none
  };
  // Presets are kept as plain integers so that -1 can stand beside them for an event without
  // haptics.
  auto P = [](HapticPreset p) { return static_cast<int>(p); };
  const Case cases[] = {
      {"OnJump", &GamePlaySoundManager::OnJump, -1},
      {"OnLand", &GamePlaySoundManager::OnLand, -1},
      {"OnNinjaFall", &GamePlaySoundManager::OnNinjaFall, -1},
      {"OnCountDown", &GamePlaySoundManager::OnCountDown, -1},
      {"OnSquirrelHit", &GamePlaySoundManager::OnSquirrelHit, P(HapticPreset::Selection)},
      {"OnBirdHit", &GamePlaySoundManager::OnBirdHit, P(HapticPreset::Selection)},
      {"OnSpikeHit", &GamePlaySoundManager::OnSpikeHit, P(HapticPreset::Selection)},
      {"OnBombHit", &GamePlaySoundManager::OnBombHit, P(HapticPreset::Selection)},
      {"OnRoofHit", &GamePlaySoundManager::OnRoofHit, P(HapticPreset::Selection)},
      {"OnEnemyHit", &GamePlaySoundManager::OnEnemyHit, P(HapticPreset::Selection)},
      {"OnCollectShield", &GamePlaySoundManager::OnCollectShield, P(HapticPreset::LightImpact)},
      {"OnDestroyShield", &GamePlaySoundManager::OnDestroyShield, P(HapticPreset::RigidImpact)},
      {"OnSqBoost", &GamePlaySoundManager::OnSqBoost, P(HapticPreset::MediumImpact)},
      {"OnBirdBoost", &GamePlaySoundManager::OnBirdBoost, P(HapticPreset::MediumImpact)},
      {"OnSpikeBoost", &GamePlaySoundManager::OnSpikeBoost, P(HapticPreset::MediumImpact)},
      {"OnBombBoost", &GamePlaySoundManager::OnBombBoost, P(HapticPreset::MediumImpact)},
      {"OnHighScore", &GamePlaySoundManager::OnHighScore, P(HapticPreset::RigidImpact)},
      {"OnFailEnable", &GamePlaySoundManager::OnFailEnable, P(HapticPreset::SoftImpact)},
      {"OnButton", &GamePlaySoundManager::OnButton, P(HapticPreset::RigidImpact)},
  };
  for (const Case& c : cases) {
    // Each event is fired twice, because the first OnLand takes its silent path and only the
    // second shows that an ordinary landing has no haptics either. SoundPref is never written, so
    // the presets are seen to come with the sound off.
    HazardScene s;
    (s.sound->*c.entry)();
    (s.sound->*c.entry)();
    if (c.preset < 0) {
      EXPECT_TRUE(s.haptics.played.empty()) << c.what;
    } else {
      // Two calls must give exactly two presets: one each, and none left out on the repeat.
      ASSERT_EQ(s.haptics.played.size(), 2u) << c.what;
      EXPECT_EQ(static_cast<int>(s.haptics.played[0]), c.preset) << c.what;
    }
  }
}

TEST(GamePlaySoundManager, EventSoundsUseTheirOwnClipsAndVolumes) {
  struct Case {
    const char* what;
    std::function<void(GamePlaySoundManager&)> fire;
    // Fetches the expected clip from the manager after the event. Every case makes new clips for
    // its own scene, so none exists yet when the table is filled.
    std::function<ClipRef(GamePlaySoundManager&)> clip;
    float volume;
  };
  const Case cases[] = {
      {"OnCollectShield", [](auto& m) { m.OnCollectShield(); },
       [](auto& m) { return m.CollectShield; }, 0.6f},
      {"OnSqBoost", [](auto& m) { m.OnSqBoost(); }, [](auto& m) { return m.SqBoostClip; }, 0.6f},
      {"OnBirdBoost", [](auto& m) { m.OnBirdBoost(); }, [](auto& m) { return m.BirdBoostClip; },
       0.6f},
      {"OnSpikeBoost", [](auto& m) { m.OnSpikeBoost(); }, [](auto& m) { return m.SpikeBoostClip; },
       0.6f},
      {"OnBombBoost", [](auto& m) { m.OnBombBoost(); }, [](auto& m) { return m.BombBoostClip; },
       0.6f},
      {"OnFailEnable", [](auto& m) { m.OnFailEnable(); }, [](auto& m) { return m.FailPopClip; },
       0.6f},
      {"OnButton", [](auto& m) { m.OnButton(); }, [](auto& m) { return m.ButtonCLip; }, 0.6f},
      {"OnCountDown", [](auto& m) { m.OnCountDown(); }, [](auto& m) { return m.CountClip; }, 0.6f},
      {"OnNinjaFall", [](auto& m) { m.OnNinjaFall(); }, [](auto& m) { return m.NinjaFallClips[0]; },
       0.6f},
      {"OnEnemyHit", [](auto& m) { m.OnEnemyHit(); }, [](auto& m) { return m.EnemyHitClips[0]; },
       0.6f},
  };
  for (const Case& c : cases) {
    HazardScene s([](HazardScene& r) {
      GamePlaySoundManager& m = *r.sound;
      m.CollectShield = MakeClip("collect", 0.1f);
      m.SqBoostClip = MakeClip("sq", 0.1f);
      m.BirdBoostClip = MakeClip("brd", 0.1f);
      m.SpikeBoostClip = MakeClip("spk", 0.1f);
      m.BombBoostClip = MakeClip("bmb", 0.1f);
      m.FailPopClip = MakeClip("fail", 0.1f);
      m.ButtonCLip = MakeClip("button", 0.1f);
      m.CountClip = MakeClip("count", 0.1f);
      // The lists hold two clips, and a fresh manager starts with the first, which is why the
      // table expects index 0 for the fall and the enemy hit.
      m.NinjaFallClips = MakeClips("fall", 2);
      m.EnemyHitClips = MakeClips("enemy", 2);
    });
    s.e.PlayerPrefs().SetInt(keys::SoundPref, 1);
    c.fire(*s.sound);
    EXPECT_TRUE(s.sound->selfAudioSource->clip == c.clip(*s.sound)) << c.what;
    EXPECT_FLOAT_EQ(s.sound->selfAudioSource->Volume(), c.volume) << c.what;
    EXPECT_TRUE(s.sound->selfAudioSource->IsPlaying()) << c.what;
  }
}

TEST(GamePlaySoundManager, APlayClipBeforeTheManagersFirstFrameIsStillHeard) {
  HazardScene s;
  s.e.PlayerPrefs().SetInt(keys::SoundPref, 1);
  GamePlaySoundManager* late = nullptr;
  // A second manager is added to a scene that is already running, and no frame is run after it.
  s.e.Build([&] { late = &s.e.Create("LateManager").AddComponent<GamePlaySoundManager>(); });
  // This is the state under test: the manager has no player of its own yet.
  ASSERT_FALSE(late->selfAudioSource);
  late->PlayClip(MakeClip("count", 0.1f), 0.6f);
  // With no own player to use, the clip goes to a temporary one and is not dropped.
  EXPECT_EQ(OneShotPlayers(*late), 1);
}

}  // namespace
}  // namespace tw
