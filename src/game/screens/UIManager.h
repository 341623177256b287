// The in-run screens of the gameplay scene: the revive offer after a fall (a
// draining timer with a countdown number, paid for with a rewarded advert),
// the fail screen with the score, the best and a new-best marker, the pause
// panel, the shield-by-advert button, and the actions that leave the run, each
// through an interstitial advert. One per gameplay scene, reached through
// `UIManager::Instance`.
//
// The run counts as paused exactly while PausePanel is active; movement,
// contacts, spawning and birds read it. The camera asks for the revive offer
// through AskForRevive once per fall.
//
// Button actions are exposed by name ("Retry", "WatchAdToRevive", ...) for the
// scene's buttons. Actions that need an advert do their effect only in the
// callback handed to AdsManager; without an AdsManager (a scene started on its
// own) an interstitial's callback runs at once and a reward never comes.
#pragma once
#include "platform/engine.h"

namespace tw {

class UIManager : public Behaviour {
 public:
  static inline Ref<UIManager> Instance;

  Ref<GameObject> NewHighScoreText;  // new-best marker on the fail screen; shown, never hidden
  Ref<Text> CurrentScore;            // the run's score on the fail screen
  Ref<Text> HighScore;               // the stored best on the fail screen
  Ref<UiImage> SaveFill;             // the revive timer: 1 full, 0 run out
  Ref<Text> CountDownText;           // the revive countdown number (not the run's 3-2-1)
  Ref<GameObject> SaveMePanel;       // the revive offer
  Ref<GameObject> FailedPanel;       // the fail screen
  // Once-only guard of Retry and Home against a repeated interstitial
  // callback; static, so it outlives scene loads.
  static inline bool islooponce = false;
  Ref<Button> ShieldObj;       // shield-by-advert button; the contact rules set interactable
  Ref<GameObject> PausePanel;  // the pause panel; hidden when the scene starts

  // A full revive timer lasts 1 / kSaveDrain seconds of game time.
  static constexpr float kSaveDrain = 0.2f;

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // The run is paused: the pause panel of the live screens is showing. No
  // screens (a fixture without them) means not paused.
  static bool PausePanelShowing() {
    UIManager* ui = Instance.Get();
    return ui && ui->PausePanel && ui->PausePanel->ActiveInHierarchy();
  }

  // Schedules "EnableRevive" 1 second of game time later.
  void AskForRevive();
  // The scheduled call "EnableRevive": opens the revive offer, or the fail
  // screen straight away when offline.
  void EnableRevive();

  // Button actions.
  void WatchAdToRevive();
  void ReviveNoThanks();
  void OnShield();
  void OnPause();
  void Continue();
  void Retry();
  void Home();
  void Restart();
  void OnHome();

  // Advert callbacks.
  void AfterRewardAd();        // the revive itself
  void AfterRewardOfShiels();  // the shield by advert
  void AfterRetry();
  void AfterHome();
  void AfterRestart();
  void AfterOnHome();

  // Fills the fail screen: score, best, and the marker when the best is reached.
  void DisplayScoreData();

  void Awake() override;
  void Update() override;

 private:
  // The player has fallen or the run's 3-2-1 countdown is showing: pause and
  // the shield button do nothing then.
  bool PauseBlocked() const;
  // The revive advert's callback: revives only while the offer still shows.
  void ReviveIfOffered();
  void PlayButton() const;
  void PlayFlowerDrops();
  // Hands `after` to AdsManager as an interstitial or rewarded callback. The
  // callback holds a handle, not a pointer: AdsManager keeps it after this
  // scene has gone.
  void AskInterAd(void (UIManager::*after)());
  void AskRewardAd(void (UIManager::*after)());

  Ref<ParticleSystem> flowerDrops_;  // "FlowerDrops", found on creation
};

}  // namespace tw
