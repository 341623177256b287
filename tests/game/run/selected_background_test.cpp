#include <gtest/gtest.h>

#include "game/run/PrefKeys.h"
#include "game/run/SelectedBackground.h"
#include "platform/prefs.h"

namespace tw {
namespace {

// Every reader of the chosen background (the run, the home screen, the scene
// loader) goes through this: a text naming no background is background 1.
TEST(SelectedBackground, IsTheStoredNumberOrBackgroundOne) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    int named;           // what BackgroundNamed says
    int selected;
  };
  const Case cases[] = {
      {"1", 1, 1},  {"3", 3, 3},   {"6", 6, 6},  {"0", 0, 1},   {"7", 0, 1},
      {"-1", 0, 1}, {"", 0, 1},    {" 2", 0, 1}, {"\t2", 0, 1}, {"\n2", 0, 1},
      {"2 ", 0, 1}, {"2.0", 0, 1}, {"+2", 0, 1}, {"two", 0, 1}, {nullptr, 0, 1},
  };
  for (const Case& c : cases) {
    Prefs p;
    if (c.stored) p.SetString(keys::CurrentSelectedBG, c.stored);
    const std::string label = c.stored ? c.stored : "(absent)";
    EXPECT_EQ(BackgroundNamed(p.GetString(keys::CurrentSelectedBG)), c.named) << label;
    EXPECT_EQ(SelectedBackground(p), c.selected) << label;
  }
}

}  // namespace
}  // namespace tw
