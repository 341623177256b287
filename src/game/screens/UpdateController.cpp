/*
 * Decides at boot whether the update prompt stands in the way of the next scene. CheckForUpdate
 * either goes straight to AdsManager's ContinueGame or shows the prompt and returns without it;
 * from then on the boot waits for CloseMenu, which starts the closing animation and schedules
 * LoadWait to hide the prompt and continue.
 */
#include "game/screens/UpdateController.h"

#include "game/services/AdsManager.h"
#include "game/services/RemoteData.h"

namespace tw {

std::span<const Operation> UpdateController::Operations() {
  static const Operation kOperations[] = {
      {"UpdateApp", &UpdateController::UpdateApp},
      {"CloseMenu", &UpdateController::CloseMenu},
      {"LoadWait", &UpdateController::LoadWait},
  };
  return kOperations;
}

void UpdateController::Awake() { Instance = this; }

void UpdateController::Start() { ShowPopUp(false); }

void UpdateController::ShowPopUp(bool on) {
  if (PopUpObj) PopUpObj->SetActive(on);
}

void UpdateController::CheckForUpdate() {
  RemoteData* rc = RemoteData::rC.Get();
  if (!rc) {
    if (AdsManager::Instance) AdsManager::Instance->ContinueGame();
    return;
  }
  if (Update_TitleText) Update_TitleText->SetText(rc->Update_TitleText);
  if (Update_DescriptionText) Update_DescriptionText->SetText(rc->Update_DescriptionText);
  if (Update_ButtonText) Update_ButtonText->SetText(rc->Update_ButtonText);
  if (App().Version() != rc->Live_Version) {
    ShowPopUp(true);
    return;
  }
  ShowPopUp(false);
  if (AdsManager::Instance) AdsManager::Instance->ContinueGame();
}

void UpdateController::UpdateApp() {
  if (RemoteData* rc = RemoteData::rC.Get()) App().OpenLink(rc->MyStoreLink);
}

void UpdateController::CloseMenu() {
  if (PopUpObj)
    if (Animator* anim = PopUpObj->GetComponent<Animator>()) anim->SetTrigger("UpdateBack");
  // The string must match an entry of Operations. The wait lets the animation play before LoadWait
  // deactivates the object it plays on.
  Invoke("LoadWait", 1);
}

void UpdateController::LoadWait() {
  ShowPopUp(false);
  if (AdsManager::Instance) AdsManager::Instance->ContinueGame();
}

}  // namespace tw
