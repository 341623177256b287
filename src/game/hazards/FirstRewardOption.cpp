#include "game/hazards/FirstRewardOption.h"

#include "game/audio/GamePlaySoundManager.h"
#include "game/hazards/BoostController.h"
#include "game/run/GameManager.h"
#include "game/run/GameSpeed.h"
#include "game/services/AdsManager.h"

namespace tw {

std::span<const Operation> FirstRewardOption::Operations() {
  static const Operation kOperations[] = {
      {"ShowRewardAd", &FirstRewardOption::ShowRewardAd},
      {"AfterRewardAd", &FirstRewardOption::AfterRewardAd},
      {"StartSlowMotion", &FirstRewardOption::StartSlowMotion},
      {"StopSlowMotion", &FirstRewardOption::StopSlowMotion},
  };
  return kOperations;
}

// Index 0 gives kBoostKinds[3], Bomb, and index 3 gives Squirrel, so the icons in AllBoosters must
// keep that order. An index past 3, possible with a longer list, gives no kind: no sound and no
// boost.
std::optional<BoostKind> FirstRewardOption::Offered() const {
  if (RandomInt < 0 || RandomInt >= kBoostKindCount) return std::nullopt;
  // The icons run bomb, spike, bird, squirrel: the kinds backwards.
  return kBoostKinds[static_cast<size_t>(kBoostKindCount - 1 - RandomInt)];
}

void FirstRewardOption::PlayKindSound() const {
  const std::optional<BoostKind> kind = Offered();
  if (GamePlaySoundManager* s = GamePlaySoundManager::Instance.Get(); s && kind)
    s->OnHit(Slot(*kind).hit);
}

void FirstRewardOption::OnEnable() {
  // Every icon of the list can be offered: 0 up to its last index.
  RandomInt = Rand().Range(0, static_cast<int>(AllBoosters.size()));
  PlayKindSound();
  if (MyImg && RandomInt < static_cast<int>(AllBoosters.size())) {
    MyImg->sprite = AllBoosters[static_cast<size_t>(RandomInt)];
    MyImg->SetNativeSize();
  }
  // Both values must be saved before StartSlowMotion changes them, or StopSlowMotion would restore
  // the slowed clock.
  StartTimeScale = Time().TimeScale();
  startFixedDeltaTime = Time().FixedDeltaTime();
  StartSlowMotion();
  if (Transform* panel = GetTransform().Parent())
    Destroy(panel->GetGameObject(), kShowSeconds);
  else
    Logger().Warning("first-reward offer '" + GetGameObject().Name() +
                     "' has no panel above it to close; it stays until granted");
}

void FirstRewardOption::ShowRewardAd() {
  if (AdsManager* ads = AdsManager::Instance.Get()) {
    advertTaken_ = true;
    Ref<FirstRewardOption> self = this;
    ads->ShowRewardAd([self] {
      if (FirstRewardOption* offer = self.Get()) offer->AfterRewardAd();
    });
  }
}

void FirstRewardOption::AfterRewardAd() {
  BoostController* boost = BoostController::Instance.Get();
  const std::optional<BoostKind> kind = Offered();
  if (boost && kind) {
    // Grant sets the count straight to three and starts the boost, without the check for running
    // play that Add makes.
    boost->Grant(*kind);
    PlayKindSound();
  }
  // Hiding happens even when nothing was granted, and it triggers OnDisable, which restores the
  // clock.
  GetGameObject().SetActive(false);
}

// A taken offer whose advert ended without paying (no fill, skipped,
// refused) is over too: it goes at once, with the normal speed and step,
// instead of running the rest of its time at full speed on a short step.
void FirstRewardOption::Update() {
  if (advertTaken_ && !AdsManager::IsAdsRunning) GetGameObject().SetActive(false);
}

void FirstRewardOption::OnDisable() {
  advertTaken_ = false;
  if (GameManager* gm = GameManager::Instance.Get()) gm->TopperWait();
  StopSlowMotion();
}

// The offer's slow motion is its own: the high-score celebration may start
// or end meanwhile without cutting it short (GameSpeed).
void FirstRewardOption::StartSlowMotion() {
  GameSpeed::StartSlow(*this, *this, SlowMotionTimeScale);
}

void FirstRewardOption::StopSlowMotion() { GameSpeed::StopSlow(*this, *this); }

}  // namespace tw
