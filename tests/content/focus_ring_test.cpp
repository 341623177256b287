// The ring around the button Enter presses, on the real home screen of a
// player with keys.
#include <gtest/gtest.h>

#include <string>

#include "content/Kits.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "game/run/FirstRunDefaults.h"
#include "game/screens/FocusRing.h"
#include "platform/engine.h"

namespace tw {
namespace {

// Loads the home scene with or without a keyboard and drives it through queued pointer and key
// events, so the checks see what the engine makes of a player's input. Click and Key push events
// and step two frames; Ring and RingBars then give the focus ring's state, which the tests compare
// with the button's own canvas rectangle. Each test builds its own instance, so the selection
// starts out empty.
struct KeyedHome {
  // Declared before the engine and so destroyed after it, since the scenes are registered from it.
  Content content;
  Engine e;
  explicit KeyedHome(bool keyboard) {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
    content.art = &SharedArtKit();
    content.keyboard = keyboard;
    // The defaults go in first so that the value set after them stands; both precede the load, so
    // the scene finds them.
    ApplyFirstRunDefaults(e.PlayerPrefs());
    e.PlayerPrefs().SetInt("FirstPreff11", 1);
    RegisterScenes(e, content);
    e.Scenes().LoadScene("2.Home");
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Frame(1 / 60.0);
  }
  Button& ButtonNamed(const char* name) {
    GameObject* go = e.Find(name);
    EXPECT_NE(go, nullptr) << name;
    return *go->GetComponent<Button>();
  }
  // Aims at the middle of the button, x 150 for one from 100 to 200, and goes through the input
  // queue instead of calling the button.
  void Click(const char* name) {
    Widget::Rect r = ButtonNamed(name).CanvasRect();
    InputEvent down{};
    down.kind = InputEvent::Kind::PointerDown;
    down.x = (r.minX + r.maxX) / 2;
    down.y = (r.minY + r.maxY) / 2;
    InputEvent up = down;
    up.kind = InputEvent::Kind::PointerUp;
    e.Input().Push(down);
    e.Input().Push(up);
    Frames(2);
  }
  // The type is qualified because inside this struct Key names the method.
  void Key(tw::Key k) {
    InputEvent ev{};
    ev.kind = InputEvent::Kind::KeyDown;
    ev.key = k;
    e.Input().Push(ev);
    Frames(2);
  }
  FocusRing* Ring() { return e.FindObjectOfType<FocusRing>(); }
  GameObject& RingBars() { return *Ring()->Ring; }
};

TEST(FocusRing, ItMarksTheButtonEnterPressesAndHidesWhenThatOneHasGone) {
  KeyedHome h(true);
  ASSERT_NE(h.Ring(), nullptr);
  EXPECT_FALSE(h.RingBars().ActiveSelf()) << "nothing selected yet";

  h.Click("OpenSetting");
  ASSERT_TRUE(h.e.Find("SettingPopUp"));
  // The settings button is still selected, but under its panel: no ring.
  EXPECT_EQ(h.Ring()->Showing(), nullptr);
  EXPECT_FALSE(h.RingBars().ActiveSelf());
  h.Click("OnMusicTap");  // a button of the settings panel, which stays up
  const Button& music = h.ButtonNamed("OnMusicTap");
  EXPECT_EQ(h.Ring()->Showing(), &music);
  EXPECT_TRUE(h.RingBars().ActiveInHierarchy());
  const Widget::Rect r = music.CanvasRect();
  const Vec3 at = h.RingBars().GetTransform().Position();
  EXPECT_FLOAT_EQ(at.x, (r.minX + r.maxX) / 2);
  EXPECT_FLOAT_EQ(at.y, (r.minY + r.maxY) / 2);
  // Its four bars run round the button, clear of it.
  for (const Ref<UiImage>& bar : h.Ring()->Bars) {
    const Widget::Rect b = bar->CanvasRect();
    // Clear on one axis is enough and touching edges pass: with the button ending at x 200, a bar
    // starting at 200 counts as outside.
    EXPECT_TRUE(b.maxX <= r.minX || b.minX >= r.maxX || b.maxY <= r.minY || b.minY >= r.maxY);
  }

  // Read after the click on the same button, so that the comparison below shows what Enter alone
  // changed.
  const int music0 = h.e.PlayerPrefs().GetInt("MusicPref");
  h.Key(Key::Enter);  // presses the ringed button again
  EXPECT_NE(h.e.PlayerPrefs().GetInt("MusicPref"), music0);
  EXPECT_EQ(h.Ring()->Showing(), &music);

  h.Click("CloseSetting");  // the selected button goes with its panel
  EXPECT_EQ(h.Ring()->Showing(), nullptr);
  EXPECT_FALSE(h.RingBars().ActiveSelf());
}

TEST(FocusRing, TheHowToCardListsTheKeysOnlyForAPlayerWithKeys) {
  for (bool keyboard : {true, false}) {
    SCOPED_TRACE(keyboard);
    KeyedHome h(keyboard);
    EXPECT_EQ(h.Ring() != nullptr, keyboard);
    h.Click("OnfoOpemHere");
    GameObject* keys = h.e.Find("Keys");
    ASSERT_EQ(keys != nullptr, keyboard);
    if (keys) {
      const std::string text(keys->GetComponent<Text>()->Value());
      for (const char* key : {"Space", "Up", "Esc", "Enter", "F11", "A", "B"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
  }
}

}  // namespace
}  // namespace tw
