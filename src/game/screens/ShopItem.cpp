/*
 * Keeps one shop entry's buttons in step with the stored preferences, and changes those
 * preferences when the entry is put in use or paid for. CheckMyStatus works the state out afresh
 * on activation and after a change, so the object itself holds only the key names. Awake has to
 * compose those keys before OnEnable reads through them. A reward arrives in AfterRewardAd by way
 * of a callback, which counts it, unlocks the entry at the target and refreshes the buttons.
 */
#include "game/screens/ShopItem.h"

#include <vector>

#include "game/run/PrefKeys.h"
#include "game/screens/HomeController.h"
#include "game/screens/HomePanels.h"
#include "game/services/AdsManager.h"

namespace tw {

namespace {
void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

std::span<const Operation> ShopItem::Operations() {
  static const Operation kOperations[] = {
      {"SelectHere", &ShopItem::SelectHere},         {"UsHere", &ShopItem::UsHere},
      {"ShowAdToUnlock", &ShopItem::ShowAdToUnlock}, {"AfterRewardAd", &ShopItem::AfterRewardAd},
      {"CheckMyStatus", &ShopItem::CheckMyStatus},
  };
  return kOperations;
}

void ShopItem::Awake() {
  unlockedKey_ = keys::UnlockedKey(GetGameObject().Name());
  adsKey_ = keys::AdsCountKey(GetGameObject().Name());
}

void ShopItem::OnEnable() { CheckMyStatus(); }

void ShopItem::CheckMyStatus() {
  Prefs& prefs = PlayerPrefs();
  bool inUse = prefs.GetString(keys::CurrentSelectedBG) == GetGameObject().Name();
  // In use wins over unlocked, so exactly one of the three flags is true, and an entry in use
  // needs no unlock key.
  bool unlocked = !inUse && prefs.GetString(unlockedKey_) == "true";
  bool locked = !inUse && !unlocked;
  Show(SelectedButton, inUse);
  Show(UseButton, unlocked);
  Show(AdButton, locked);
  if (locked && AdStatusText) {
    std::string progress = "(";
    progress += std::to_string(prefs.GetInt(adsKey_));
    progress += '/';
    progress += std::to_string(AdsCounts);
    progress += ')';
    AdStatusText->SetText(std::move(progress));
  }
}

void ShopItem::Feedback() {
  if (HomeController* home = HomeController::instance.Get()) home->OnButtonTap();
}

void ShopItem::SelectHere() { Feedback(); }

void ShopItem::UsHere() {
  Feedback();
  PlayerPrefs().SetString(keys::CurrentSelectedBG, GetGameObject().Name());
  PlayerPrefs().Save();
  std::vector<ShopItem*> items;
  GetEngine().FindObjectsOfType(items);
  // The entry used until now has to drop its in-use button as well, so the refresh goes to each
  // item found, not just this one.
  for (ShopItem* item : items) item->CheckMyStatus();
  // The home screen behind the shop shows the choice at once.
  if (HomePanels* panels = FindObjectOfType<HomePanels>()) panels->ShowSelectedBackground();
}

void ShopItem::ShowAdToUnlock() {
  Feedback();
  AdsManager* ads = AdsManager::Instance.Get();
  if (!ads) return;
  // The advert may close after the shop is gone: then nothing is paid here.
  ads->ShowRewardAd([self = Ref<ShopItem>(this)] {
    if (ShopItem* item = self.Get()) item->AfterRewardAd();
  });
}

void ShopItem::AfterRewardAd() {
  Prefs& prefs = PlayerPrefs();
  prefs.SetInt(adsKey_, prefs.GetInt(adsKey_) + 1);
  // Compares the count just written: with AdsCounts 5 and 4 stored, this reward makes it 5 and
  // unlocks.
  if (prefs.GetInt(adsKey_) == AdsCounts) prefs.SetString(unlockedKey_, "true");
  prefs.Save();  // paid for with adverts: never lost
  CheckMyStatus();
}

}  // namespace tw
