// The real home scene dressed in the background in use, at once when the shop
// puts another in use.
#include <gtest/gtest.h>

#include <string>

#include "content/Kits.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "game/run/FirstRunDefaults.h"
#include "game/run/PrefKeys.h"
#include "game/screens/ShopItem.h"
#include "platform/engine.h"

namespace tw {
namespace {

// Builds an engine with a given background stored as the one in use, loads the home scene and runs
// one frame. The test checks the picture and sky colour, opens the shop, uses another item and
// checks again. The stored choice has to be written before the scene loads.
struct Home {
  Content content;
  Engine e;
  explicit Home(const std::string& inUse) {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
    content.art = &SharedArtKit();
    ApplyFirstRunDefaults(e.PlayerPrefs());
    e.PlayerPrefs().SetString(keys::CurrentSelectedBG, inUse);
    for (const char* n : {"2", "3", "6"}) e.PlayerPrefs().SetString(keys::UnlockedKey(n), "true");
    RegisterScenes(e, content);
    e.Scenes().LoadScene("2.Home");
    e.Frame(1 / 60.0);
  }
  // What the screen shows behind the menus: the backdrop's picture and the sky.
  void ExpectDressedIn(int background) {
    // Backgrounds are numbered from 1 but indexed from 0, so "3" reads entry 2; passing 0 would
    // index out of range.
    const art::Background& b = SharedArtKit().backgrounds[static_cast<size_t>(background - 1)];
    GameObject* backdrop = e.Find("Backdrop");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->GetComponent<UiImage>()->sprite, b.backdrop);
    EXPECT_TRUE(e.MainCamera()->clearColor == b.sky);
  }
  ShopItem& Item(const char* name) {
    for (GameObject* page : {e.Find("Page1"), e.Find("Page2")})
      if (page)
        if (Transform* t = page->GetTransform().Find(name))
          return *t->GetGameObject().GetComponent<ShopItem>();
    // ADD_FAILURE records the failure without returning, so some ShopItem must still be handed
    // back as the reference.
    ADD_FAILURE() << "no shop item " << name;
    return *e.FindObjectOfType<ShopItem>();
  }
};

TEST(HomeBackdrop, TheShopsChoiceShowsBehindItAtOnce) {
  struct Row {
    const char* stored;
    int shown;
    const char* use;
  };
  // A stored value that names no background, "junk", is expected to show background 1.
  for (Row r : {Row{"1", 1, "3"}, Row{"3", 3, "6"}, Row{"6", 6, "2"}, Row{"junk", 1, "3"}}) {
    SCOPED_TRACE(r.stored);
    Home h(r.stored);
    h.ExpectDressedIn(r.shown);
    h.e.Find("OnShopOpen")->GetComponent<Button>()->Click();
    h.e.Frame(1 / 60.0);
    h.Item(r.use).UsHere();
    // No frame runs after UsHere, so the new backdrop must be in place when that call returns.
    h.ExpectDressedIn(std::stoi(r.use));
  }
}

}  // namespace
}  // namespace tw
