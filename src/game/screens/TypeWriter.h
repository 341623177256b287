// Reveals the text of the label on its object one character at a time, 0.05
// seconds of game time apart, starting when it is created. Characters are
// whole UTF-8 sequences, so the label never holds half a letter.
#pragma once
#include <string>

#include "platform/engine.h"

namespace tw {

class TypeWriter : public Behaviour {
 public:
  static constexpr float kCharacterDelay = 0.05f;

  Ref<Text> txt;      // the label on the same object
  std::string story;  // its full text, taken on creation

  void Awake() override;

 private:
  Routine PlayText();
};

}  // namespace tw
