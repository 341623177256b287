/*
 * Runs the panels shown during and after a run, and the ways out of it. AskForRevive leads to
 * EnableRevive, which opens the offer, and Update then drains its timer. The offer ends either in
 * the fail screen, when time runs out or the player declines, or in AfterRewardAd, which calls the
 * player's ReviveAgain. Actions behind an advert pass a member function to AskInterAd or
 * AskRewardAd and have their effect there. Which panel is active is itself the state that Update,
 * ReviveIfOffered and PausePanelShowing read.
 */
#include "game/screens/UIManager.h"

#include <string>

#include "game/audio/GamePlaySoundManager.h"
#include "game/run/GameManager.h"
#include "game/run/GameSpeed.h"
#include "game/run/ObstacleGenerator.h"
#include "game/run/PlayerCollider.h"
#include "game/run/PlayerController.h"
#include "game/run/PrefKeys.h"
#include "game/run/RunState.h"
#include "game/services/AdsManager.h"

namespace tw {

namespace {

void SetShown(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.Get()) g->SetActive(on);
}

GamePlaySoundManager* Sound() { return GamePlaySoundManager::Instance.Get(); }

}  // namespace

std::span<const Operation> UIManager::Operations() {
  static const Operation kOperations[] = {
      {"EnableRevive", &UIManager::EnableRevive},
      {"WatchAdToRevive", &UIManager::WatchAdToRevive},
      {"ReviveNoThanks", &UIManager::ReviveNoThanks},
      {"OnShield", &UIManager::OnShield},
      {"OnPause", &UIManager::OnPause},
      {"Continue", &UIManager::Continue},
      {"Retry", &UIManager::Retry},
      {"Home", &UIManager::Home},
      {"Restart", &UIManager::Restart},
      {"OnHome", &UIManager::OnHome},
  };
  return kOperations;
}

void UIManager::Awake() {
  Time().SetTimeScale(1);
  Instance = this;
  if (GameObject* drops = Find("FlowerDrops")) flowerDrops_ = drops->GetComponent<ParticleSystem>();
  // Stopped at creation, so the particles wait for AfterHome or AfterOnHome to play them.
  if (flowerDrops_) flowerDrops_->Stop();
}

// ---- revive offer

void UIManager::AskForRevive() { Invoke("EnableRevive", 1.0f); }

void UIManager::EnableRevive() {
  if (!App().Online()) {
    // Offline, the refusal path is reused, so the fail screen is filled and shown exactly as if
    // the player had declined.
    ReviveNoThanks();
    return;
  }
  if (auto* gm = GameManager::Instance.Get()) SetShown(gm->Topper, false);
  // Refilled before the panel shows: a bar left at 0 by an earlier offer would make Update fail
  // the run in its first frame.
  if (SaveFill) SaveFill->SetFillAmount(1);
  SetShown(SaveMePanel, true);
}

void UIManager::Update() {
  // The timer moves only while the offer is visible; without a SaveFill the offer has no time
  // limit.
  if (!SaveMePanel || !SaveMePanel->ActiveInHierarchy() || !SaveFill) return;
  // MoveTowards stops exactly on its target, so the test for 0 below is sure to be met. At 0.2 a
  // second a full bar lasts 5 seconds.
  const float fill = MoveTowards(SaveFill->FillAmount(), 0, kSaveDrain * Time().DeltaTime());
  SaveFill->SetFillAmount(fill);
  // Fill times 5 is the number of seconds left, rounded to the nearest: a fill of 1 shows 5, and
  // 0.64 gives 3.2 and shows 3.
  if (CountDownText) CountDownText->SetText(std::to_string(RoundToInt(fill * 10 * 0.5f)));
  if (fill == 0) {
    if (auto* s = Sound()) s->OnFailEnable();
    // Hiding the offer also makes the next Update return at its first line, so this branch runs
    // once for each offer.
    SetShown(SaveMePanel, false);
    SetShown(FailedPanel, true);
    DisplayScoreData();
  }
}

void UIManager::ReviveNoThanks() {
  GameSpeed::Resume(*this);
  PlayButton();
  DisplayScoreData();
  if (auto* s = Sound()) s->OnFailEnable();
  SetShown(SaveMePanel, false);
  SetShown(FailedPanel, true);
}

void UIManager::WatchAdToRevive() {
  PlayButton();
  AskRewardAd(&UIManager::ReviveIfOffered);
}

// A reward that comes after the offer has closed (declined, or run out while
// the advert was passed from network to network) must not bring a failed run
// back under the fail screen.
void UIManager::ReviveIfOffered() {
  const bool offered = SaveMePanel && SaveMePanel->ActiveInHierarchy();
  const bool failed = FailedPanel && FailedPanel->ActiveInHierarchy();
  // AfterRewardAd hides the offer, so a repeated callback finds it closed and does not revive
  // twice.
  if (offered && !failed) AfterRewardAd();
}

// Serves the pause as well as the fall: Continue ends here too, so obstacles are cleared and
// ReviveAgain is called in both cases.
void UIManager::AfterRewardAd() {
  if (auto* gen = FindObjectOfType<ObstacleGenerator>()) gen->DestroyAllObstacle();
  GameSpeed::Resume(*this);
  SetShown(SaveMePanel, false);
  if (auto* pc = PlayerController::Instance.Get()) pc->ReviveAgain();
}

// ---- fail screen

void UIManager::DisplayScoreData() {
  auto* gm = GameManager::Instance.Get();
  const int score = RoundToInt(gm ? gm->prevScore : 0.0f);
  const int best = PlayerPrefs().GetInt(keys::HighScore, 0);
  if (CurrentScore) CurrentScore->SetText(std::to_string(score));
  if (HighScore) HighScore->SetText(std::to_string(best));
  PlayerPrefs().Save();  // the best the fail screen shows is the one on disk
  // Equality counts: a score of 120 against a stored 120 shows the marker. The best is only read
  // here, not written.
  if (static_cast<float>(score) >= static_cast<float>(best)) {
    PlayButton();
    SetShown(NewHighScoreText, true);
  }
}

// ---- pause and shield

bool UIManager::PauseBlocked() const { return RunState::Falling() || RunState::CountdownShowing(); }

void UIManager::OnPause() {
  if (PauseBlocked()) return;
  PlayerPrefs().Save();
  PlayButton();
  if (auto* s = Sound()) s->StepStop();
  if (auto* gm = GameManager::Instance.Get()) SetShown(gm->Topper, false);
  SetShown(PausePanel, true);
}

void UIManager::Continue() {
  PlayButton();
  SetShown(PausePanel, false);
  // Set before AfterRewardAd reaches ReviveAgain, so that LastYPos already holds the player's
  // present height by then.
  if (auto* pc = PlayerController::Instance.Get()) pc->LastYPos = pc->GetTransform().Position().y;
  AfterRewardAd();
}

void UIManager::OnShield() {
  if (PauseBlocked()) return;
  PlayButton();
  AskRewardAd(&UIManager::AfterRewardOfShiels);
}

void UIManager::AfterRewardOfShiels() {
  if (auto* pc = PlayerCollider::Instance.Get()) pc->IsShilded = true;
}

// ---- leaving the run

void UIManager::Retry() {
  PlayButton();
  // The static guard stays true after an earlier Retry or Home, and AfterRetry would then return
  // without loading. It is cleared before the advert is asked for because the callback may run at
  // once.
  islooponce = false;
  AskInterAd(&UIManager::AfterRetry);
}

void UIManager::AfterRetry() {
  if (islooponce) return;
  islooponce = true;
  // Reloads whichever scene is active, whereas AfterRestart names the scene it loads.
  Scenes().LoadScene(Scenes().ActiveIndex());
}

void UIManager::Home() {
  PlayButton();
  islooponce = false;
  AskInterAd(&UIManager::AfterHome);
}

void UIManager::AfterHome() {
  if (islooponce) return;
  islooponce = true;
  PlayFlowerDrops();
  Scenes().LoadScene("2.Home");
}

void UIManager::Restart() {
  PlayButton();
  AskInterAd(&UIManager::AfterRestart);
}

void UIManager::AfterRestart() { Scenes().LoadScene("3.GamePlay"); }

void UIManager::OnHome() {
  PlayButton();
  AskInterAd(&UIManager::AfterOnHome);
}

void UIManager::AfterOnHome() {
  PlayFlowerDrops();
  Scenes().LoadScene("2.Home");
}

// ---- helpers

void UIManager::PlayButton() const {
  if (auto* s = Sound()) s->OnButton();
}

void UIManager::PlayFlowerDrops() {
  if (flowerDrops_) flowerDrops_->Play();
}

void UIManager::AskInterAd(void (UIManager::*after)()) {
  Ref<UIManager> self = this;
  auto callback = [self, after] {
    // The handle is resolved when the callback runs; if this UIManager is gone by then, the step
    // is dropped.
    if (UIManager* ui = self.Get()) (ui->*after)();
  };
  if (auto* ads = AdsManager::Instance.Get())
    ads->ShowInterAd(callback);
  else
    callback();  // no advert service: the plain path, as with adverts off
}

void UIManager::AskRewardAd(void (UIManager::*after)()) {
  Ref<UIManager> self = this;
  if (auto* ads = AdsManager::Instance.Get())
    ads->ShowRewardAd([self, after] {
      if (UIManager* ui = self.Get()) (ui->*after)();
    });
}

}  // namespace tw
