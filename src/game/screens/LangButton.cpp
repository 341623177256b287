/*
 * Stores the tapped button's sibling index as the language and swaps the button's picture between
 * two sprites. Start picks the picture from the stored index; later changes come through SelectMe
 * and UnSelectMe, which are exposed by name.
 */
#include "game/screens/LangButton.h"

#include "game/run/PrefKeys.h"
#include "game/screens/HomeController.h"

namespace tw {

std::span<const Operation> LangButton::Operations() {
  static const Operation kOperations[] = {
      {"OnLanguageSelect", &LangButton::OnLanguageSelect},
      {"SelectMe", &LangButton::SelectMe},
      {"UnSelectMe", &LangButton::UnSelectMe},
  };
  return kOperations;
}

void LangButton::Start() {
  bool chosen = PlayerPrefs().GetInt(keys::LanguageInt) == GetTransform().SiblingIndex();
  ShowPicture(chosen ? SelectedBtn : UnSelectedBtn);
}

void LangButton::OnLanguageSelect() {
  if (HomeController* home = HomeController::instance.Get())
    home->OnLanguageSelect(GetGameObject());
  // Stored whether or not a HomeController exists; for the third child of the parent the index
  // written is 2.
  PlayerPrefs().SetInt(keys::LanguageInt, GetTransform().SiblingIndex());
  PlayerPrefs().Save();
}

void LangButton::SelectMe() { ShowPicture(SelectedBtn); }
void LangButton::UnSelectMe() { ShowPicture(UnSelectedBtn); }

void LangButton::ShowPicture(const SpriteRef& picture) {
  if (auto* image = GetGameObject().GetComponent<UiImage>()) image->sprite = picture;
}

}  // namespace tw
