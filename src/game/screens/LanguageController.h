// A localised label: shows the entry of its own list at the stored language
// index ("LanguageInt"), re-read every frame, so a choice made anywhere shows
// in the next frame. An index the list has no entry for shows entry 0. On a
// text input field instead of a label it localises the field's placeholder.
#pragma once
#include <array>
#include <string_view>

#include "platform/engine.h"

namespace tw {

inline constexpr int kLanguageCount = 6;

class LanguageController : public Behaviour {
 public:
  // The label in each language, by language index; an empty entry is one the
  // list lacks. They are static texts (the scene's literals), kept by
  // reference, so that the scene's many labels cost no copies.
  std::array<std::string_view, kLanguageCount> MyStrings;
  // The entry for a language index, or entry 0 where it has none.
  std::string_view For(int index) const;
  Ref<Text> MyText;         // the text on the same object, found on activation
  Ref<InputField> MyField;  // or the input field there, whose placeholder it sets

  void OnEnable() override;
  void Update() override;
};

}  // namespace tw
