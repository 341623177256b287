/*
 * Resolves the stored language index to a text each frame and writes it to the label.
 */
#include "game/screens/LanguageController.h"

#include "game/run/PrefKeys.h"

namespace tw {

void LanguageController::OnEnable() { MyText = GetGameObject().GetComponent<Text>(); }

std::string_view LanguageController::For(int index) const {
  // The range test comes first, guarding the array access: 6 or -1 gives entry 0.
  if (index < 0 || index >= kLanguageCount || MyStrings[static_cast<size_t>(index)].empty())
    index = 0;
  return MyStrings[static_cast<size_t>(index)];
}

void LanguageController::Update() {
  if (!MyText) return;
  std::string_view wanted = For(PlayerPrefs().GetInt(keys::LanguageInt));
  if (!wanted.empty()) MyText->SetStaticText(wanted);
}

}  // namespace tw
