#include "game/screens/LanguageController.h"

#include "game/run/PrefKeys.h"

namespace tw {

void LanguageController::OnEnable() { MyText = GetGameObject().GetComponent<Text>(); }

void LanguageController::Update() {
  if (!MyText || MyStrings.empty()) return;
  int index = PlayerPrefs().GetInt(keys::LanguageInt);
  if (index < 0 || index >= static_cast<int>(MyStrings.size())) index = 0;
  const std::string& wanted = MyStrings[static_cast<size_t>(index)];
  // Compared first, so that a steady label costs no copy.
  if (MyText->Value() != wanted) MyText->SetText(wanted);
}

}  // namespace tw
