// One background of the home screen's shop. The object's name is the
// background number ("1", "2", ...): the value "CurrentSelectedBG" holds when
// it is in use, and the stem of its keys "MyAds" + name (rewarded adverts
// watched) and name + "IsUnlocked". It shows one of three buttons: in use,
// use (unlocked), or advert (locked, with its progress "(2/5)").
//
// The rewarded advert is asked for from AdsManager, which calls back only
// when the reward was earned; without it nothing is counted.
#pragma once
#include <string>

#include "platform/engine.h"

namespace tw {

class ShopItem : public Behaviour {
 public:
  Ref<Text> AdStatusText;          // progress of a locked item
  Ref<GameObject> SelectedButton;  // shown while in use
  Ref<GameObject> UseButton;       // shown while unlocked
  Ref<GameObject> AdButton;        // shown while locked
  int AdsCounts = 5;               // rewarded adverts that unlock the item

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // Button actions.
  void SelectHere();
  void UsHere();
  void ShowAdToUnlock();
  // What the rewarded advert pays.
  void AfterRewardAd();
  void CheckMyStatus();

  void Awake() override;
  void OnEnable() override;

 private:
  void Feedback();
  std::string unlockedKey_, adsKey_;  // composed once from the name
};

}  // namespace tw
