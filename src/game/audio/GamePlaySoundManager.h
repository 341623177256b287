// The gameplay scene's single point for sound: the music loop, the footstep
// loop and every one-shot effect of a run. Each event has one entry point
// (OnJump, OnBirdHit, ...) that fires its haptic pattern first, then plays its
// clip through PlayClip, which stays silent unless "SoundPref" is 1 (missing
// counts as off here). Events with several clips cycle through them; the index
// advances even when sound is off. The two loops never stop: their volumes
// are set every frame from the preferences and the run's state.
#pragma once
#include <vector>

#include "platform/engine.h"

namespace tw {

class GamePlaySoundManager : public Behaviour {
 public:
  // The live manager; registered on creation, no guard.
  static inline Ref<GamePlaySoundManager> Instance;

  std::vector<ClipRef> musicClips;   // candidates for the background music
  Ref<GameObject> musicObj;          // created child "musicAudio"
  Ref<AudioSource> musicAudio;       // the music loop
  ClipRef FootStepClip;              // the footstep loop
  Ref<GameObject> PlayerAudioObj;    // created child "PlayerAudioObj"
  Ref<AudioSource> PlayerAudio;      // the footstep loop
  Ref<AudioSource> selfAudioSource;  // the manager's own one-shot player
  bool FootSteps = false;            // footsteps wanted (running on a wall)
  int a = 0;                         // landings received so far

  std::vector<ClipRef> NunJumpClips;
  int jmpInt = 0;
  std::vector<ClipRef> NunJLandingClips;
  int LandInt = 0;
  std::vector<ClipRef> SquirrelHitClips;
  int sqInt = 0;
  std::vector<ClipRef> SpikeHitClips;
  int spikeInt = 0;
  std::vector<ClipRef> BirdHitClips;
  int BirdInt = 0;
  std::vector<ClipRef> BombHitClips;
  int BombInt = 0;
  std::vector<ClipRef> RoofHitClips;
  int RoofInt = 0;
  std::vector<ClipRef> EnemyHitClips;
  int EnemyInt = 0;
  std::vector<ClipRef> NinjaFallClips;
  int FallInt = 0;
  std::vector<ClipRef> HighScoreClips;
  int HighScoreInt = 0;

  ClipRef CollectShield;
  ClipRef CountClip;
  ClipRef SqBoostClip, BirdBoostClip, SpikeBoostClip, BombBoostClip;
  ClipRef FailPopClip;
  ClipRef ButtonCLip;

  GamePlaySoundManager();

  // Event entry points.
  void OnJump();
  void OnLand();
  void OnNinjaFall();
  void OnSquirrelHit();
  void OnBirdHit();
  void OnSpikeHit();
  void OnBombHit();
  void OnRoofHit();
  void OnEnemyHit();
  void OnCollectShield();
  void OnDestroyShield();
  void OnSqBoost();
  void OnBirdBoost();
  void OnSpikeBoost();
  void OnBombBoost();
  void OnHighScore();
  void OnFailEnable();
  void OnButton();
  void OnCountDown();

  // One-shot: on the manager's own player, or on a temporary player of its own
  // (removed after the clip's length) when that one is busy.
  void PlayClip(const ClipRef& clip, float vol);
  void StepStart();  // footsteps on; also the scheduled call "StepStart"
  void StepStop();   // footsteps off
  void musicSetup();
  void PlayerSetup();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // The clip at `index`, then advances it with wrap-around; none for an empty list.
  static ClipRef Next(const std::vector<ClipRef>& list, int& index);
  // The levels the loops are held at this frame; also their starting levels,
  // so that a muted loop is never heard for the mixer's volume glide.
  float MusicVolume() const;
  float FootstepVolume() const;
};

}  // namespace tw
