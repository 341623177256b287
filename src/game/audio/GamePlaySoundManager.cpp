/*
 * Plays the sounds of a run and fires the matching vibrations. Two looping sources, music and
 * footsteps, start once and from then on are only turned up or down by volume, which Update
 * recomputes from the preferences and the run's state. Event handlers pick a clip, often the next
 * of a rotating list, and pass it to PlayClip, directly or through Cue, which vibrates first.
 * Jump, landing and step handlers also share the FootSteps flag, which the footstep volume reads
 * on the next Update.
 */
#include "game/audio/GamePlaySoundManager.h"

#include "game/audio/VibrationController.h"
#include "game/run/GameManager.h"
#include "game/run/PrefKeys.h"
#include "game/run/RunState.h"

namespace tw {

namespace {
constexpr float kLoopVolume = 0.6f;    // music and footsteps when audible
constexpr float kMoveVolume = 0.45f;   // jumps and landings
constexpr float kEffectVolume = 0.6f;  // every other one-shot

// Looked up afresh on each call and may be null, so callers test the result before using it.
VibrationController* Haptic() { return VibrationController::Instance.Get(); }
}  // namespace

// The table is a function-local static, so the returned span stays valid after the call.
std::span<const Operation> GamePlaySoundManager::Operations() {
  static const Operation kOperations[] = {
      {"StepStart", &GamePlaySoundManager::StepStart},
      {"StepStop", &GamePlaySoundManager::StepStop},
      {"OnJump", &GamePlaySoundManager::OnJump},
      {"OnLand", &GamePlaySoundManager::OnLand},
      {"OnNinjaFall", &GamePlaySoundManager::OnNinjaFall},
      {"OnSquirrelHit", &GamePlaySoundManager::OnSquirrelHit},
      {"OnBirdHit", &GamePlaySoundManager::OnBirdHit},
      {"OnSpikeHit", &GamePlaySoundManager::OnSpikeHit},
      {"OnBombHit", &GamePlaySoundManager::OnBombHit},
      {"OnRoofHit", &GamePlaySoundManager::OnRoofHit},
      {"OnEnemyHit", &GamePlaySoundManager::OnEnemyHit},
      {"OnCollectShield", &GamePlaySoundManager::OnCollectShield},
      {"OnDestroyShield", &GamePlaySoundManager::OnDestroyShield},
      {"OnSqBoost", &GamePlaySoundManager::OnSqBoost},
      {"OnBirdBoost", &GamePlaySoundManager::OnBirdBoost},
      {"OnSpikeBoost", &GamePlaySoundManager::OnSpikeBoost},
      {"OnBombBoost", &GamePlaySoundManager::OnBombBoost},
      {"OnHighScore", &GamePlaySoundManager::OnHighScore},
      {"OnFailEnable", &GamePlaySoundManager::OnFailEnable},
      {"OnButton", &GamePlaySoundManager::OnButton},
      {"OnCountDown", &GamePlaySoundManager::OnCountDown},
  };
  return kOperations;
}

void GamePlaySoundManager::Awake() { Instance = this; }

void GamePlaySoundManager::Start() {
  musicSetup();
  PlayerSetup();
  selfAudioSource = &GetGameObject().AddComponent<AudioSource>();  // not looping, not playing
}

// Picks one clip at random for this object's music source; it is not changed again here.
void GamePlaySoundManager::musicSetup() {
  int count = static_cast<int>(musicClips.size());
  int index = Rand().Range(0, count);
  GameObject& obj = GetEngine().Create("musicAudio", &GetGameObject());
  musicObj = &obj;
  AudioSource& src = obj.AddComponent<AudioSource>();
  src.loop = true;
  // With an empty list no index of 0 or more passes this test, so nothing is read out of bounds
  // and the source simply has no clip.
  if (index < count) src.clip = musicClips[static_cast<size_t>(index)];
  src.SetVolume(MusicVolume());
  src.Play();
  musicAudio = &src;
}

void GamePlaySoundManager::PlayerSetup() {
  GameObject& obj = GetEngine().Create("PlayerAudioObj", &GetGameObject());
  PlayerAudioObj = &obj;
  AudioSource& src = obj.AddComponent<AudioSource>();
  src.clip = FootStepClip;
  src.loop = true;
  // Set before Play so that a loop that should be muted is not heard until the first Update.
  src.SetVolume(FootstepVolume());
  src.Play();
  PlayerAudio = &src;
}

float GamePlaySoundManager::MusicVolume() const {
  return PlayerPrefs().GetInt(keys::MusicPref) == 1 ? kLoopVolume : 0;
}

// Gives either the full loop volume or 0. Any one failed condition mutes the steps, including a
// time scale other than exactly 1, so a paused or slowed game has none.
float GamePlaySoundManager::FootstepVolume() const {
  GameManager* gm = GameManager::Instance.Get();
  // Without a GameManager or its offer object this is false, so their absence does not mute the
  // steps.
  bool offerShowing =
      gm && gm->FirstRewardOptionObj && gm->FirstRewardOptionObj->ActiveInHierarchy();
  bool audible = RunState::Playing() && !RunState::Falling() &&
                 PlayerPrefs().GetInt(keys::SoundPref) == 1 && !offerShowing && FootSteps &&
                 Time().TimeScale() == 1.0f;
  return audible ? kLoopVolume : 0;
}

void GamePlaySoundManager::Update() {
  // The loops never stop; they are muted by volume.
  if (musicAudio) musicAudio->SetVolume(MusicVolume());
  if (PlayerAudio) PlayerAudio->SetVolume(FootstepVolume());
}

// Plays a one-shot on the own player if that is idle, otherwise on a temporary object, so
// overlapping sounds do not cut each other off.
void GamePlaySoundManager::PlayClip(const ClipRef& clip, float vol) {
  if (PlayerPrefs().GetInt(keys::SoundPref) != 1) return;  // missing counts as off in a run
  if (!clip) return;
  if (selfAudioSource && !selfAudioSource->IsPlaying()) {
    selfAudioSource->clip = clip;
    selfAudioSource->SetVolume(vol);
    selfAudioSource->Play();
    return;
  }
  // The own player is busy (or not made yet): this sound gets a player of its
  // own that lives for the clip's length.
  GameObject& obj = GetEngine().Create("OneShotAudio", &GetGameObject());
  AudioSource& src = obj.AddComponent<AudioSource>();
  src.loop = false;
  src.SetVolume(vol);
  src.clip = clip;
  src.Play();
  // The null check above is what makes reading the length here valid.
  Destroy(obj, clip->Length());
}

// Returns the clip at `index` and moves the index on, wrapping at the end: with 3 clips and index
// 2 it returns the last one and leaves 0. An index outside the list restarts at 0, and an empty
// list gives null, which PlayClip ignores.
ClipRef GamePlaySoundManager::Next(const SoundList& list, int& index) {
  if (list.empty()) return nullptr;
  if (index < 0 || index >= static_cast<int>(list.size())) index = 0;
  ClipRef clip = list[static_cast<size_t>(index)];
  if (++index >= static_cast<int>(list.size())) index = 0;
  return clip;
}

void GamePlaySoundManager::StepStart() { FootSteps = true; }
void GamePlaySoundManager::StepStop() { FootSteps = false; }

void GamePlaySoundManager::OnJump() {
  // Next runs before PlayClip looks at the sound preference, so the rotation advances even while
  // sound is off.
  PlayClip(Next(NunJumpClips, jmpInt), kMoveVolume);
  FootSteps = false;  // no footsteps in the air
}

void GamePlaySoundManager::OnLand() {
  // The first landing is the player settling on its wall at the scene's start.
  if (++a < 2) return;
  ClipRef clip = Next(NunJLandingClips, LandInt);
  PlayClip(clip, kMoveVolume);
  // Footsteps come back once the landing sound has ended.
  Invoke("StepStart", clip ? clip->Length() : 0.0f);
}

void GamePlaySoundManager::OnNinjaFall() { PlayClip(Next(NinjaFallClips, FallInt), kEffectVolume); }

// The vibration does not depend on the sound preference, which only PlayClip checks, nor on there
// being a clip.
void GamePlaySoundManager::Cue(void (VibrationController::*haptic)(), const ClipRef& clip) {
  if (auto* h = Haptic()) (h->*haptic)();
  PlayClip(clip, kEffectVolume);
}

// Pairs each kind of hit with its clip list and that list's own rotation index through member
// pointers, so one kind of hit does not advance another's.
void GamePlaySoundManager::OnHit(HitCue hit) {
  struct Cycle {
    SoundList GamePlaySoundManager::*clips;
    int GamePlaySoundManager::*next;
  };
  // In the order of HitCue.
  static constexpr Cycle kHits[] = {
      {&GamePlaySoundManager::SquirrelHitClips, &GamePlaySoundManager::sqInt},
      {&GamePlaySoundManager::BirdHitClips, &GamePlaySoundManager::BirdInt},
      {&GamePlaySoundManager::SpikeHitClips, &GamePlaySoundManager::spikeInt},
      {&GamePlaySoundManager::BombHitClips, &GamePlaySoundManager::BombInt},
      {&GamePlaySoundManager::RoofHitClips, &GamePlaySoundManager::RoofInt},
      {&GamePlaySoundManager::EnemyHitClips, &GamePlaySoundManager::EnemyInt},
  };
  // The enum value is the row number, so a new or reordered HitCue needs the same change in the
  // table.
  const Cycle& c = kHits[static_cast<size_t>(hit)];
  Cue(&VibrationController::Frequency_B, Next(this->*c.clips, this->*c.next));
}

void GamePlaySoundManager::OnBoost(BoostKind kind) {
  // Slot supplies a pointer to the member holding the clip; a boost has one fixed clip and no
  // rotation.
  Cue(&VibrationController::Frequency_D, this->*Slot(kind).boostClip);
}

void GamePlaySoundManager::OnCollectShield() {
  Cue(&VibrationController::Frequency_C, CollectShield);
}
void GamePlaySoundManager::OnDestroyShield() {
  if (auto* h = Haptic()) h->Frequency_A();  // no sound of its own
}
void GamePlaySoundManager::OnHighScore() {
  Cue(&VibrationController::Frequency_A, Next(HighScoreClips, HighScoreInt));
}
void GamePlaySoundManager::OnFailEnable() { Cue(&VibrationController::Frequency_E, FailPopClip); }
void GamePlaySoundManager::OnButton() { Cue(&VibrationController::Frequency_A, ButtonCLip); }

// Goes straight to PlayClip because the countdown has no vibration.
void GamePlaySoundManager::OnCountDown() { PlayClip(CountClip, kEffectVolume); }

}  // namespace tw
