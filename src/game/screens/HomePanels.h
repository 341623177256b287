// The home screen's own bindings around HomeController: opening and closing
// the shop panel, and the Back key (Escape on a desktop), which closes the
// topmost open panel the way its close button would. It also keeps a typed
// story label (TypeWriter) in the chosen language: until the label first
// shows, its text follows the language so that the typing starts from the
// right story; once typed out, or cut short by closing its panel, the label's
// LanguageController takes over.
#pragma once
#include "game/screens/LanguageController.h"
#include "platform/engine.h"

namespace tw {

class HomePanels : public Behaviour {
 public:
  Ref<GameObject> ShopPanel;
  Ref<Text> Story;                        // the label the TypeWriter types
  Ref<LanguageController> StoryLanguage;  // on the same label, disabled until handed over

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // Button actions.
  void OpenShop();
  void CloseShop();

  // Closes the topmost open panel; false when only the home menu shows.
  bool CloseTopmost();

  void Update() override;

 private:
  void KeepStoryInLanguage();
  bool storyShown_ = false;
};

}  // namespace tw
