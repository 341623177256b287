// The in-run screens of the gameplay scene. The run counts as paused exactly
// while PausePanel is active; movement, contacts, spawning and birds read it.
// The camera asks for the revive offer through AskForRevive once per fall.
//
// For now this holds the pause flag, the shield button and the revive request;
// the revive offer, fail screen and leave actions are not built yet, so
// EnableRevive opens nothing and the run stays ended.
#pragma once
#include "platform/engine.h"

namespace tw {

class UIManager : public Behaviour {
 public:
  static inline Ref<UIManager> Instance;

  Ref<Button> ShieldObj;       // shield-by-advert button; the contact rules set interactable
  Ref<GameObject> PausePanel;  // the pause panel; hidden when the scene starts

  UIManager();

  // The run is paused: the pause panel of the live screens is showing. No
  // screens (a fixture without them) means not paused.
  static bool PausePanelShowing() {
    UIManager* ui = Instance.Get();
    return ui && ui->PausePanel && ui->PausePanel->ActiveInHierarchy();
  }

  // Schedules "EnableRevive" 1 second of game time later.
  void AskForRevive();
  // The scheduled call "EnableRevive".
  void EnableRevive();

  void Awake() override;
};

}  // namespace tw
