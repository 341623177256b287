// A button of the home screen's language panel. Its position among its
// siblings is its language index: choosing it stores that index as
// "LanguageInt" and moves the highlight to it (no button sound).
#pragma once
#include "platform/engine.h"

namespace tw {

class LangButton : public Behaviour {
 public:
  SpriteRef SelectedBtn;    // the picture while its language is the chosen one
  SpriteRef UnSelectedBtn;  // the picture otherwise

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  void OnLanguageSelect();  // the button action
  void SelectMe();
  void UnSelectMe();

  void Start() override;

 private:
  void ShowPicture(const SpriteRef& picture);
};

}  // namespace tw
