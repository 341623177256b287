// Every screen at a phone's size: on a 412 px wide screen a canvas unit is
// 0.57 CSS px, so a text a player reads is at least 21 canvas units tall
// (12 px) and a button at least 77 units each way (44 px, what touch
// guidelines ask). Every object of each scene is looked at, hidden panels
// too, as the scene builds it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/Kits.h"
#include "content/Scenes.h"
#include "game/run/FirstRunDefaults.h"
#include "platform/engine.h"

namespace tw {
namespace {

constexpr float kPhoneWidthPx = 412;
constexpr float kUnitsPerPx = kCanvasWidth / kPhoneWidthPx;
constexpr float kSmallestText = 12 * kUnitsPerPx;    // 21 canvas units
constexpr float kSmallestButton = 44 * kUnitsPerPx;  // 77 canvas units

void Walk(GameObject& go, const std::string& parent,
          const std::function<void(GameObject&, const std::string&)>& f) {
  const std::string path = parent.empty() ? go.Name() : parent + '/' + go.Name();
  f(go, path);
  Transform& t = go.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) Walk(t.GetChild(i)->GetGameObject(), path, f);
}

class Readable : public testing::TestWithParam<const char*> {};

TEST_P(Readable, TextsAndButtonsAreBigEnoughForAPhone) {
  Content content{.art = &SharedArtKit()};
  Engine e;
  e.Logger().SetStdout(false);
  ApplyFirstRunDefaults(e.PlayerPrefs());
  RegisterScenes(e, content);
  e.Scenes().LoadScene(GetParam());
  e.Frame(0);
  std::vector<GameObject*> roots;
  e.CollectRoots(roots);
  ASSERT_FALSE(roots.empty());
  for (GameObject* root : roots)
    Walk(*root, "", [](GameObject& go, const std::string& path) {
      if (const Text* t = go.GetComponent<Text>()) {
        EXPECT_GE(t->fontSize, kSmallestText) << path << " \"" << t->Value() << "\"";
      }
      if (const Button* b = go.GetComponent<Button>()) {
        EXPECT_GE(b->size.x, kSmallestButton) << path << " is too narrow to touch";
        EXPECT_GE(b->size.y, kSmallestButton) << path << " is too low to touch";
      }
    });
}

INSTANTIATE_TEST_SUITE_P(Scenes, Readable,
                         testing::Values("0.Boot", "1.Loading", "2.Home", "3.GamePlay"),
                         [](const testing::TestParamInfo<const char*>& i) {
                           std::string name = i.param;
                           return name.substr(name.find('.') + 1);
                         });

}  // namespace
}  // namespace tw
