// A localised label: shows the entry of its own list at the stored language
// index ("LanguageInt"), re-read every frame, so a choice made anywhere shows
// in the next frame. An index the list has no entry for shows entry 0.
#pragma once
#include <string>
#include <vector>

#include "platform/engine.h"

namespace tw {

class LanguageController : public Behaviour {
 public:
  std::vector<std::string> MyStrings;  // the label in each language, by language index
  Ref<Text> MyText;                    // the text on the same object, found on activation

  void OnEnable() override;
  void Update() override;
};

}  // namespace tw
