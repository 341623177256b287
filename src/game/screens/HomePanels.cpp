#include "game/screens/HomePanels.h"

#include "game/run/PrefKeys.h"
#include "game/run/SelectedBackground.h"
#include "game/screens/HomeController.h"

namespace tw {

namespace {
bool Open(const Ref<GameObject>& panel) { return panel && panel->ActiveSelf(); }
}  // namespace

std::span<const Operation> HomePanels::Operations() {
  static const Operation kOperations[] = {
      {"OpenShop", &HomePanels::OpenShop},
      {"CloseShop", &HomePanels::CloseShop},
  };
  return kOperations;
}

void HomePanels::OpenShop() {
  // HomeController::OnShopOpen gives no feedback of its own; the panel opening does.
  if (HomeController* home = HomeController::instance.Get()) home->OnButtonTap();
  if (ShopPanel) ShopPanel->SetActive(true);
}

void HomePanels::CloseShop() {
  if (HomeController* home = HomeController::instance.Get()) home->OnButtonTap();
  if (ShopPanel) ShopPanel->SetActive(false);
}

void HomePanels::ShowSelectedBackground() {
  const auto i = static_cast<size_t>(SelectedBackground(PlayerPrefs()) - 1);
  if (Backdrop && i < Backdrops.size()) {
    Backdrop->sprite = Backdrops[i];
    Backdrop->SetEnabled(static_cast<bool>(Backdrops[i]));
  }
  if (BackdropCamera && i < Skies.size()) BackdropCamera->clearColor = Skies[i];
}

bool HomePanels::CloseTopmost() {
  if (Open(ShopPanel)) {
    CloseShop();
    return true;
  }
  HomeController* home = HomeController::instance.Get();
  if (!home) return false;
  // The profile and language panels stand in for the settings panel, which
  // stands over the home menu; the info panels replace the home menu.
  if (Open(home->ProfilePopUp)) {
    home->CloseProfilePop();
  } else if (Open(home->LanguagePopUp)) {
    home->CloseLangPop();
  } else if (Open(home->SettingPopUp)) {
    home->CloseSetting();
  } else if (Open(home->InfoPanel1)) {
    home->InfoCloseHere();
  } else if (Open(home->InfoPanel)) {
    // The first-start panel has no close action of its own: back to the menu,
    // where the next press of start goes straight to a run.
    home->OnButtonTap();
    home->InfoPanel->SetActive(false);
    if (home->HomePopUp) home->HomePopUp->SetActive(true);
  } else {
    return false;
  }
  return true;
}

void HomePanels::Update() {
  if (Input().KeyDown(Key::Back)) CloseTopmost();
  KeepStoryInLanguage();
}

void HomePanels::KeepStoryInLanguage() {
  if (!Story || !StoryLanguage || StoryLanguage->Enabled()) return;
  const std::string_view wanted = StoryLanguage->For(PlayerPrefs().GetInt(keys::LanguageInt));
  if (wanted.empty()) return;
  if (Story->GetGameObject().ActiveInHierarchy()) {
    storyShown_ = true;
    if (Story->Value() == wanted) StoryLanguage->SetEnabled(true);
    return;
  }
  Story->SetStaticText(wanted);
  if (storyShown_) StoryLanguage->SetEnabled(true);
}

}  // namespace tw
