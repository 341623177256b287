// The boot's update prompt, reachable through Instance. CheckForUpdate
// (called by AdsManager::SetInfos when the remote record asks for it) fills
// the prompt's texts from RemoteData::rC and shows it when the record's
// Live_Version differs in any way from the app's version; otherwise the boot
// goes on at once. The update button opens the store page and leaves the
// prompt up; the close button plays "UpdateBack" and lets the boot go on 1 s
// later.
#pragma once
#include "platform/engine.h"

namespace tw {

class UpdateController : public Behaviour {
 public:
  static inline Ref<UpdateController> Instance;

  Ref<Text> Update_TitleText;
  Ref<Text> Update_DescriptionText;
  Ref<Text> Update_ButtonText;
  Ref<GameObject> PopUpObj;  // the prompt; its Animator has the trigger "UpdateBack"

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  void CheckForUpdate();
  // Button actions.
  void UpdateApp();
  void CloseMenu();
  // The scheduled call "LoadWait".
  void LoadWait();

  void Awake() override;
  void Start() override;

 private:
  void ShowPopUp(bool on);
};

}  // namespace tw
