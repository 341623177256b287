// Loading a scene again takes no heap: everything a scene's objects hold is
// either in the objects themselves, shared with the content, or storage the
// engine kept from the scene before. This program counts every allocation
// with the benchmarks' counter (it replaces the global operator new), so it
// is a program of its own.
#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "content/Kits.h"
#include "content/Scenes.h"
#include "content/sound/SoundKit.h"
#include "game/screens/LanguageController.h"
#include "platform/engine.h"

namespace tw {
namespace {

constexpr double kFrame = 1.0 / 60;

// The heap taken by one frame that loads `scene` again.
long ReloadCost(Engine& e, const char* scene) {
  e.Scenes().LoadScene(scene);
  long before = bench::AllocationCount();
  e.Frame(kFrame);
  return bench::AllocationCount() - before;
}

// A menu of the kinds a scene holds: a long-named root, a parent with more
// children than most, localised labels, buttons bound to a behaviour with a
// table of operations, and one with a few of its own.
class Menu : public Behaviour {
 public:
  static std::span<const Operation> Operations() {
    static const Operation kOperations[] = {
        {"OnPlay", &Menu::OnPlay},   {"OnShop", &Menu::OnShop},   {"OnInfo", &Menu::OnInfo},
        {"OnClose", &Menu::OnClose}, {"OnSound", &Menu::OnSound},
    };
    return kOperations;
  }
  void OnPlay() {}
  void OnShop() {}
  void OnInfo() {}
  void OnClose() {}
  void OnSound() {}
};

class Counter : public Behaviour {
 public:
  static std::span<const Operation> Operations() {
    static const Operation kOperations[] = {
        {"Tick", &Counter::Tick},
    };
    return kOperations;
  }
  void Tick() {}
};

void BuildMenu(Engine& e) {
  GameObject& root = e.Create("MenuCanvasWithALongName");
  Menu& menu = root.AddComponent<Menu>();
  root.AddComponent<Counter>();
  GameObject& list = e.Create("ListOfTwentyEntries", &root);
  for (int i = 0; i < 20; ++i) {
    GameObject& entry = e.Create("EntryWithAName", &list);
    Text& label = entry.AddComponent<Text>();
    auto& lc = entry.AddComponent<LanguageController>();
    lc.MyStrings = {"A LABEL LONGER THAN A SHORT STRING", "UNA ETIQUETA MÁS LARGA"};
    label.SetStaticText(lc.MyStrings[0]);
    Button& b = entry.AddComponent<Button>();
    b.Bind(menu, "OnPlay");
    b.Bind(menu, "OnSound");
  }
}

TEST(SceneReload, AMenuLoadedAgainTakesNoHeap) {
  Engine e;
  e.Logger().SetStdout(false);
  e.Scenes().Add("Menu", BuildMenu);
  e.Scenes().LoadScene("Menu");
  for (int i = 0; i < 3; ++i) e.Frame(kFrame);
  ReloadCost(e, "Menu");  // the first teardown leaves the spare storage
  EXPECT_EQ(ReloadCost(e, "Menu"), 0);
  EXPECT_EQ(ReloadCost(e, "Menu"), 0);
}

// The run's own scene, as a retry loads it again.
TEST(SceneReload, TheRunLoadedAgainTakesNoHeap) {
  Engine e{1};
  e.Logger().SetStdout(false);
  Content content;
  content.art = &SharedArtKit();
  content.sound = &SharedSoundKit();
  // The game's worker makes every clip ahead of need.
  for (const ClipRef& c : content.sound->All())
    if (c && c->later) c->later->Get();
  e.App().SetReachability(Reachability::NotReachable);
  e.PlayerPrefs().SetString("CurrentSelectedBG", "1");
  RegisterScenes(e, content);
  e.Scenes().LoadScene("3.GamePlay");
  for (int i = 0; i < 6 * 60; ++i) e.Frame(kFrame);
  EXPECT_EQ(ReloadCost(e, "3.GamePlay"), 0);
  for (int i = 0; i < 60; ++i) e.Frame(kFrame);
  EXPECT_EQ(ReloadCost(e, "3.GamePlay"), 0);
}

}  // namespace
}  // namespace tw
