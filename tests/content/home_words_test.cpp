// The home screen's words in each language: the shop's button and the name
// field's placeholder.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Kits.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "game/run/FirstRunDefaults.h"
#include "game/run/PrefKeys.h"
#include "game/screens/LanguageController.h"
#include "platform/engine.h"

namespace tw {
namespace {

// Starts a fresh engine for each language, stores the language number before loading the home
// scene, then compares the shop button's label and the name field's placeholder with the expected
// words. The placeholder is read after the settings button is clicked and a frame has run.
struct Words {
  const char *shop, *placeholder;
};
// Rows are indexed by the stored language number, so their order must match it: language 1 expects
// "TIENDA" and "Tu nombre".
constexpr Words kWords[kLanguageCount] = {{"SHOP", "Your name"},   {"TIENDA", "Tu nombre"},
                                          {"BOUTIQUE", "Ton nom"}, {"SHOP", "Dein Name"},
                                          {"LOJA", "Seu nome"},    {"МАГАЗИН", "Твоё имя"}};

TEST(HomeWords, TheShopButtonAndTheNamePlaceholderSpeakEachLanguage) {
  std::set<std::string> placeholders;
  for (int language = 0; language < kLanguageCount; ++language) {
    SCOPED_TRACE(language);
    Content content;
    Engine e;
    e.Logger().SetStdout(false);
    content.art = &SharedArtKit();
    ApplyFirstRunDefaults(e.PlayerPrefs());
    e.PlayerPrefs().SetInt(keys::LanguageInt, language);
    RegisterScenes(e, content);
    e.Scenes().LoadScene("2.Home");
    e.Frame(1 / 60.0);
    GameObject* shop = e.Find("OnShopOpen");
    ASSERT_NE(shop, nullptr);
    Text* label = nullptr;
    // Takes the first direct child that carries a Text; label stays null if none does.
    for (int i = 0; i < shop->GetTransform().ChildCount() && !label; ++i)
      label = shop->GetTransform().GetChild(i)->GetGameObject().GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->Value()), kWords[language].shop);

    e.Find("OpenSetting")->GetComponent<Button>()->Click();
    e.Frame(1 / 60.0);
    GameObject* name = e.Find("PlayerName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetComponent<InputField>()->placeholder, kWords[language].placeholder);
    placeholders.insert(name->GetComponent<InputField>()->placeholder);
  }
  // The set drops duplicates, so two languages sharing a placeholder would make it too small. Shop
  // labels can't be counted this way, as "SHOP" appears in rows 0 and 3.
  EXPECT_EQ(placeholders.size(), static_cast<size_t>(kLanguageCount));
}

}  // namespace
}  // namespace tw
