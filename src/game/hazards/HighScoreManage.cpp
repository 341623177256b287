#include "game/hazards/HighScoreManage.h"

#include "game/audio/GamePlaySoundManager.h"
#include "game/run/GameSpeed.h"
#include "game/run/PrefKeys.h"

namespace tw {

std::span<const Operation> HighScoreManage::Operations() {
  static const Operation kOperations[] = {
      {"PartiWait", &HighScoreManage::PartiWait},
      {"StartSlowMotion", &HighScoreManage::StartSlowMotion},
      {"StopSlowMotion", &HighScoreManage::StopSlowMotion},
  };
  return kOperations;
}

void HighScoreManage::OnEnable() {
  const int best = PlayerPrefs().GetInt(keys::HighScore);
  if (best == 0) {
    // The object lives to the end of the frame; it must not celebrate meanwhile.
    removed_ = true;
    Destroy(GetGameObject());
    return;
  }
  // Integer division drops the last digit first: a best of 1234 gives 123 - 2 = 121, and a best of
  // 5 gives -2.
  GetTransform().SetPosition({0, static_cast<float>(best / 10 - 2), 0});
}

void HighScoreManage::Start() {
  Player = FindWithTag("Player");
  StartTimeScale = Time().TimeScale();
  startFixedDeltaTime = Time().FixedDeltaTime();
}

void HighScoreManage::Update() {
  if (removed_ || LoopOnce || !Player) return;
  // Also true once the player is above the marker, as the difference is then negative.
  if (GetTransform().Position().y - Player->GetTransform().Position().y <= kReach) {
    LoopOnce = true;
    PartiWait();
  }
}

void HighScoreManage::PartiWait() { StartRoutine(Celebrate()); }

Routine HighScoreManage::Celebrate() {
  for (int i = 0; i < kEffects; ++i) {
    if (i == 0) StartSlowMotion();
    if (i == kEffects - 1) StopSlowMotion();
    if (auto* s = GamePlaySoundManager::Instance.Get()) s->OnHighScore();
    if (i < static_cast<int>(Effects.size()))
      if (GameObject* fx = Effects[static_cast<size_t>(i)].Get()) fx->SetActive(true);
    co_await Wait(kEffectGap);
  }
}

// Leaving the scene mid-celebration stops the routine; the next scene must
// not inherit the half speed and the shortened physics step.
void HighScoreManage::OnDisable() { StopSlowMotion(); }

// The celebration's slow motion is its own: the first-reward offer may start
// or end meanwhile without cutting it short (GameSpeed).
void HighScoreManage::StartSlowMotion() { GameSpeed::StartSlow(*this, *this, SlowMotionTimeScale); }

void HighScoreManage::StopSlowMotion() { GameSpeed::StopSlow(*this, *this); }

}  // namespace tw
