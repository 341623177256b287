#include "game/hazards/FirstRewardOption.h"

#include "game/audio/GamePlaySoundManager.h"
#include "game/hazards/BoostController.h"
#include "game/run/GameManager.h"
#include "game/services/AdsManager.h"

namespace tw {

FirstRewardOption::FirstRewardOption() {
  Expose("ShowRewardAd", &FirstRewardOption::ShowRewardAd);
  Expose("AfterRewardAd", &FirstRewardOption::AfterRewardAd);
  Expose("StartSlowMotion", &FirstRewardOption::StartSlowMotion);
  Expose("StopSlowMotion", &FirstRewardOption::StopSlowMotion);
}

void FirstRewardOption::PlayKindSound() const {
  GamePlaySoundManager* s = GamePlaySoundManager::Instance.Get();
  if (!s) return;
  switch (RandomInt) {
    case 0:
      s->OnBombHit();
      break;
    case 1:
      s->OnSpikeHit();
      break;
    case 2:
      s->OnBirdHit();
      break;
    case 3:
      s->OnSquirrelHit();
      break;
    default:
      break;
  }
}

void FirstRewardOption::OnEnable() {
  // Every icon of the list can be offered: 0 up to its last index.
  RandomInt = Rand().Range(0, static_cast<int>(AllBoosters.size()));
  PlayKindSound();
  if (MyImg && RandomInt < static_cast<int>(AllBoosters.size())) {
    MyImg->sprite = AllBoosters[static_cast<size_t>(RandomInt)];
    MyImg->SetNativeSize();
  }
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
    Ref<FirstRewardOption> self = this;
    ads->ShowRewardAd([self] {
      if (FirstRewardOption* offer = self.Get()) offer->AfterRewardAd();
    });
  }
}

void FirstRewardOption::AfterRewardAd() {
  BoostController* boost = BoostController::Instance.Get();
  if (boost && RandomInt >= 0 && RandomInt <= 3) {
    boost->SquirrelInt = RandomInt == 3 ? 3 : 0;
    boost->BirdInt = RandomInt == 2 ? 3 : 0;
    boost->SpikeInt = RandomInt == 1 ? 3 : 0;
    boost->BombInt = RandomInt == 0 ? 3 : 0;
    boost->StartBoost();
    PlayKindSound();
  }
  GetGameObject().SetActive(false);
}

void FirstRewardOption::OnDisable() {
  if (GameManager* gm = GameManager::Instance.Get()) gm->TopperWait();
  StopSlowMotion();
}

void FirstRewardOption::StartSlowMotion() {
  Time().SetTimeScale(SlowMotionTimeScale);
  Time().SetFixedDeltaTime(startFixedDeltaTime * SlowMotionTimeScale);
}

void FirstRewardOption::StopSlowMotion() {
  Time().SetTimeScale(StartTimeScale);
  Time().SetFixedDeltaTime(startFixedDeltaTime);
}

}  // namespace tw
