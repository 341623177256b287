#include "game/screens/LangButton.h"

#include "game/run/PrefKeys.h"
#include "game/screens/HomeController.h"

namespace tw {

LangButton::LangButton() {
  Expose("OnLanguageSelect", &LangButton::OnLanguageSelect);
  Expose("SelectMe", &LangButton::SelectMe);
  Expose("UnSelectMe", &LangButton::UnSelectMe);
}

void LangButton::Start() {
  bool chosen = PlayerPrefs().GetInt(keys::LanguageInt) == GetTransform().SiblingIndex();
  ShowPicture(chosen ? SelectedBtn : UnSelectedBtn);
}

void LangButton::OnLanguageSelect() {
  if (HomeController* home = HomeController::instance.Get())
    home->OnLanguageSelect(GetGameObject());
  PlayerPrefs().SetInt(keys::LanguageInt, GetTransform().SiblingIndex());
}

void LangButton::SelectMe() { ShowPicture(SelectedBtn); }
void LangButton::UnSelectMe() { ShowPicture(UnSelectedBtn); }

void LangButton::ShowPicture(const SpriteRef& picture) {
  if (auto* image = GetGameObject().GetComponent<UiImage>()) image->sprite = picture;
}

}  // namespace tw
