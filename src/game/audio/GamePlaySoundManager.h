// The gameplay scene's single point for sound: the music loop, the footstep
// loop and every one-shot effect of a run. Each event has one entry point
// (OnJump, OnBirdHit, ...) that fires its haptic pattern first, then plays its
// clip through PlayClip, which stays silent unless "SoundPref" is 1 (missing
// counts as off here). Events with several clips cycle through them; the index
// advances even when sound is off. The two loops never stop: their volumes
// are set every frame from the preferences and the run's state.
#pragma once
#include <vector>

#include "game/hazards/BoostKinds.h"
#include "platform/engine.h"

namespace tw {

class VibrationController;

// The hits that have a sound of their own (each also a light haptic).
enum class HitCue { Squirrel, Bird, Spike, Bomb, Roof, Enemy };

class GamePlaySoundManager : public Behaviour {
 public:
  // The live manager; registered on creation, no guard.
  static inline Ref<GamePlaySoundManager> Instance;

  SoundList musicClips;              // candidates for the background music
  Ref<GameObject> musicObj;          // created child "musicAudio"
  Ref<AudioSource> musicAudio;       // the music loop
  ClipRef FootStepClip;              // the footstep loop
  Ref<GameObject> PlayerAudioObj;    // created child "PlayerAudioObj"
  Ref<AudioSource> PlayerAudio;      // the footstep loop
  Ref<AudioSource> selfAudioSource;  // the manager's own one-shot player
  bool FootSteps = false;            // footsteps wanted (running on a wall)
  int a = 0;                         // landings received so far

  // Events with several clips, each list played in turn from the index in the
  // same place on the next line (jmpInt for NunJumpClips, ...).
  SoundList NunJumpClips, NunJLandingClips, NinjaFallClips, HighScoreClips;
  int jmpInt = 0, LandInt = 0, FallInt = 0, HighScoreInt = 0;
  // The hazards' hit sounds, paired the same way; OnHit's table pairs them.
  SoundList SquirrelHitClips, SpikeHitClips, BirdHitClips, BombHitClips, RoofHitClips,
      EnemyHitClips;
  int sqInt = 0, spikeInt = 0, BirdInt = 0, BombInt = 0, RoofInt = 0, EnemyInt = 0;

  ClipRef CollectShield;
  ClipRef CountClip;
  ClipRef SqBoostClip, BirdBoostClip, SpikeBoostClip, BombBoostClip;
  ClipRef FailPopClip;
  ClipRef ButtonCLip;

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // Event entry points.
  void OnJump();
  void OnLand();
  void OnNinjaFall();
  void OnHit(HitCue hit);
  void OnBoost(BoostKind kind);
  void OnCollectShield();
  void OnDestroyShield();
  void OnHighScore();
  void OnFailEnable();
  void OnButton();
  void OnCountDown();
  // The same events by the names scene data binds.
  void OnSquirrelHit() { OnHit(HitCue::Squirrel); }
  void OnBirdHit() { OnHit(HitCue::Bird); }
  void OnSpikeHit() { OnHit(HitCue::Spike); }
  void OnBombHit() { OnHit(HitCue::Bomb); }
  void OnRoofHit() { OnHit(HitCue::Roof); }
  void OnEnemyHit() { OnHit(HitCue::Enemy); }
  void OnSqBoost() { OnBoost(BoostKind::Squirrel); }
  void OnBirdBoost() { OnBoost(BoostKind::Bird); }
  void OnSpikeBoost() { OnBoost(BoostKind::Spike); }
  void OnBombBoost() { OnBoost(BoostKind::Bomb); }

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
  static ClipRef Next(const SoundList& list, int& index);
  // A haptic pattern, then `clip` at the effect volume.
  void Cue(void (VibrationController::*haptic)(), const ClipRef& clip);
  // The levels the loops are held at this frame; also their starting levels,
  // so that a muted loop is never heard for the mixer's volume glide.
  float MusicVolume() const;
  float FootstepVolume() const;
};

}  // namespace tw
