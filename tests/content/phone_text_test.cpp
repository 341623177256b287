// Every screen in every language, drawn: no text a player reads comes out
// under 21 canvas units (12 CSS px on a 412 px wide phone), also once a
// label too long for its rect has been shrunk to fit it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/Renderer.h"
#include "content/Kits.h"
#include "content/Languages.h"
#include "content/Scenes.h"
#include "game/run/FirstRunDefaults.h"
#include "game/run/PrefKeys.h"
#include "platform/engine.h"

namespace tw {
namespace {

constexpr float kSmallestText = 12 * kCanvasWidth / 412;

struct Screen {
  const char* scene;
  std::vector<const char*> panels;  // under "Canvas", shown one at a time; "" the scene alone
};

TEST(PhoneText, EveryScreenInEveryLanguageKeepsItsTextsReadable) {
  const Screen screens[] = {
      {"1.Loading", {""}},
      {"2.Home", {"", "SettingPopUp", "ShopPanel", "InfoPanel1", "ProfilePopUp", "LanguagePopUp"}},
      {"3.GamePlay", {"", "PausePanel", "SaveMePanel", "FailedPanel", "FirstRewardOptionObj"}},
  };
  std::string error;
  std::unique_ptr<Renderer> r = Renderer::MakeOffscreen(&error);
  ASSERT_TRUE(r) << error;
  for (int language = 0; language < kLanguageCount; ++language)
    for (const Screen& s : screens) {
      Content content{.art = &SharedArtKit()};
      Engine e;
      e.Logger().SetStdout(false);
      ApplyFirstRunDefaults(e.PlayerPrefs());
      e.PlayerPrefs().SetInt(keys::LanguageInt, language);
      RegisterScenes(e, content);
      e.Scenes().LoadScene(s.scene);
      for (int i = 0; i < 30; ++i) e.Frame(1 / 60.0);
      for (const char* name : s.panels) {
        GameObject* panel = nullptr;
        if (*name) {
          Transform* canvas = e.Find("Canvas") ? &e.Find("Canvas")->GetTransform() : nullptr;
          Transform* t = canvas ? canvas->Find(name) : nullptr;
          ASSERT_NE(t, nullptr) << s.scene << ": Canvas/" << name;
          panel = &t->GetGameObject();
          panel->SetActive(true);
          if (Transform* best = t->Find("Card")) {
            if (Transform* marker = best->Find("NewHighScoreText"))
              marker->GetGameObject().SetActive(true);
          }
        }
        for (int i = 0; i < 30; ++i) e.Frame(1 / 60.0);  // the cards have popped in
        r->Draw(e);
        const Renderer::Stats& stats = r->GetStats();
        EXPECT_GE(stats.smallestText, kSmallestText)
            << kLanguageNames[static_cast<size_t>(language)] << ", " << s.scene << " " << name
            << ": \"" << (stats.smallestLabel ? stats.smallestLabel->Value() : "") << "\" ("
            << (stats.smallestLabel ? stats.smallestLabel->GetGameObject().Name() : "") << ")";
        if (panel) panel->SetActive(false);
      }
    }
}

}  // namespace
}  // namespace tw
