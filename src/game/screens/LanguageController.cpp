/*
 * Each frame, writes the entry for the stored language index into the text or, failing that, the
 * input field that OnEnable found.
 */
#include "game/screens/LanguageController.h"

#include "game/run/PrefKeys.h"

namespace tw {

void LanguageController::OnEnable() {
  MyText = GetGameObject().GetComponent<Text>();
  MyField = MyText ? nullptr : GetGameObject().GetComponent<InputField>();
}

std::string_view LanguageController::For(int index) const {
  // The range test comes first, so the array is not read out of bounds: -1 and 6 both become 0.
  if (index < 0 || index >= kLanguageCount || MyStrings[static_cast<size_t>(index)].empty())
    index = 0;
  return MyStrings[static_cast<size_t>(index)];
}

void LanguageController::Update() {
  if (!MyText && !MyField) return;
  std::string_view wanted = For(PlayerPrefs().GetInt(keys::LanguageInt));
  // Entry 0 can be empty too; the label then keeps its present text.
  if (wanted.empty()) return;
  if (MyText)
    MyText->SetStaticText(wanted);
  else if (MyField->placeholder != wanted)  // copied only when the language changes
    MyField->placeholder = wanted;
}

}  // namespace tw
