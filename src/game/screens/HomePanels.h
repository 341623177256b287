// The home screen's own bindings around HomeController: opening and closing
// the shop panel, and the Back key (Escape on a desktop), which closes the
// topmost open panel the way its close button would. It also keeps a typed
// story label (TypeWriter) in the chosen language: until the label first
// shows, its text follows the language so that the typing starts from the
// right story; once typed out, or cut short by closing its panel, the label's
// LanguageController takes over. And it dresses the home screen in the
// background in use, again at once when the shop puts another in use.
#pragma once
#include "game/screens/LanguageController.h"
#include "platform/engine.h"
#include "platform/fixed_list.h"

namespace tw {

class HomePanels : public Behaviour {
 public:
  Ref<GameObject> ShopPanel;
  Ref<Text> Story;                        // the label the TypeWriter types
  Ref<LanguageController> StoryLanguage;  // on the same label, disabled until handed over
  // The home screen's dress for each background, "1" first: the picture
  // behind the menus and the camera's clear colour.
  static constexpr int kBackgrounds = 6;
  Ref<UiImage> Backdrop;
  Ref<Camera> BackdropCamera;
  FixedList<SpriteRef, kBackgrounds> Backdrops;
  FixedList<Color, kBackgrounds> Skies;

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // Button actions.
  void OpenShop();
  void CloseShop();

  // Shows the background in use (SelectedBackground).
  void ShowSelectedBackground();

  // Closes the topmost open panel; false when only the home menu shows.
  bool CloseTopmost();

  void Update() override;

 private:
  void KeepStoryInLanguage();
  bool storyShown_ = false;
};

}  // namespace tw
