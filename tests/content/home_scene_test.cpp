// The real home scene, built with the art and sound kits and driven through
// the pointer, the keys and typed text as a player would: the first start,
// the names scripts rely on, the stored settings, the Back key, and a
// background unlocked with rewarded adverts on the stand-in ad networks that
// dresses the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "backend/MixerOut.h"
#include "content/Kits.h"
#include "content/Languages.h"
#include "content/RemoteConfigDocument.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "content/sound/SoundKit.h"
#include "game/run/GameManager.h"
#include "game/run/PrefKeys.h"
#include "game/screens/HomeController.h"
#include "game/screens/LangButton.h"
#include "game/screens/LanguageController.h"
#include "game/screens/ScrollSnapRect.h"
#include "game/screens/ShopItem.h"
#include "game/services/AdsManager.h"
#include "platform/engine.h"
#include "platform/mixer.h"
#include "sim/SimServices.h"

namespace tw {
namespace {

// The scene is built from this same shared kit, so the tests can compare a sprite or clip found in
// the scene directly with a member of the kit.
const art::ArtKit& Art() { return SharedArtKit(); }
const sound::SoundKit& Sound() { return SharedSoundKit(); }

// Every object of the scene, inactive ones too, depth first.
void Walk(GameObject& go, const std::function<void(GameObject&)>& f) {
  // The visitor runs before the child count is read, so a parent is seen ahead of its children.
  f(go);
  Transform& t = go.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) Walk(t.GetChild(i)->GetGameObject(), f);
}

// Builds the path from the object upwards, putting each parent's name in front: for StartGame it
// goes "StartGame", "HomePopUp/StartGame", "Canvas/HomePopUp/StartGame". The result has the form
// that HomeScene::At takes.
std::string PathOf(GameObject& go) {
  std::string path = go.Name();
  for (Transform* p = go.GetTransform().Parent(); p; p = p->Parent())
    path.insert(0, p->GetGameObject().Name() + '/');
  return path;
}

// The shop item an object belongs to: on its item or one of its buttons.
ShopItem* ShopItemOf(GameObject& go) {
  // The search starts at the object itself, so an item is found from its own object as well as
  // from its buttons, and ends in null once it has passed the root.
  for (Transform* t = &go.GetTransform(); t; t = t->Parent())
    if (auto* item = t->GetGameObject().GetComponent<ShopItem>()) return item;
  return nullptr;
}

// One app run for a test. The member order matters: the haptics and the content come before the
// engine, so they are destroyed after the engine that was given pointers to them.
struct HomeScene {
  RecordingHaptics haptics;
  Content content;  // outlives the engine's use of the scenes
  Engine e;

  // No scene: the caller loads one.
  explicit HomeScene(const char* scene = "2.Home") {
    e.Logger().SetStdout(false);
    // Loaded and Log search the kept lines, so keeping must be on before the first scene is
    // loaded.
    e.Logger().KeepLines(true);
    e.SetHaptics(&haptics);
    content.art = &Art();
    content.sound = &Sound();
    // Every test is a fresh app run.
    HomeController::ReviewInt = 0;
    // ReviewInt and isshowBanner are static and would otherwise carry over from a test that ran
    // earlier in the same process.
    HomeController::isshowBanner = false;
    RegisterScenes(e, content);
    // Passing null leaves the caller room to store settings, attach audio or add services before
    // any scene starts.
    if (scene) Load(scene);
  }
  void Load(const char* scene) {
    e.Scenes().LoadScene(scene);
    // Runs a frame with the load, so that a test can query the scene as soon as the constructor
    // returns.
    Frame();
  }

  void Frame() {
    e.MainThread().WaitForHolds(10);
    // The step is a fixed sixtieth of a second, so the time a scene sees depends on the number of
    // frames run and not on how fast the machine is.
    e.Frame(1 / 60.0);
  }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest whole frame instead of cutting down: 0.5 seconds gives 30
    // frames and 5.5 seconds gives 330.
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) Frame();
  }
  // Runs frames until the condition holds or the limit is used up; the default of 20 seconds is
  // 1200 frames. A condition that already holds costs no frame. It is evaluated once more for the
  // result, so it must bear repeated calls, and frames it runs itself do not count towards the
  // limit.
  bool Until(const std::function<bool()>& done, double limit = 20) {
    for (int i = 0, n = static_cast<int>(limit * 60); i < n && !done(); ++i) Frame();
    return done();
  }

  // The object at a '/'-separated path from a root, inactive ones included.
  GameObject* At(const std::string& path) {
    std::vector<GameObject*> roots;
    e.CollectRoots(roots);
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* root : roots) {
      // Root names need not be unique: if the rest of the path fails under one root, the loop goes
      // on to the next one of that name.
      if (root->Name() != first) continue;
      Transform* t = &root->GetTransform();
      while (t && slash != std::string::npos) {
        // Takes one path segment per pass. On the last one next is npos, which makes the length
        // passed to substr huge, and substr cuts it at the end of the string. For
        // "Canvas/ShopPanel" the slash is at 6, so Find gets "ShopPanel" and the loop then ends.
        size_t next = path.find('/', slash + 1);
        t = t->Find(path.substr(slash + 1, next - slash - 1));
        slash = next;
      }
      if (t) return &t->GetGameObject();
    }
    return nullptr;
  }
  // False for a path that leads to nothing as well as for an object that is inactive itself or
  // sits under an inactive parent.
  bool Shown(const std::string& path) {
    GameObject* go = At(path);
    return go && go->ActiveInHierarchy();
  }

  // A press and release on the middle of the object's widget, next frame.
  void Tap(const std::string& path) {
    // A failed ASSERT returns from this function, which must therefore return void. The calling
    // test still goes on after it, with the failure recorded.
    GameObject* go = At(path);
    ASSERT_NE(go, nullptr) << path;
    ASSERT_TRUE(go->ActiveInHierarchy()) << path;
    Widget* w = go->GetComponent<Widget>();
    ASSERT_NE(w, nullptr) << path;
    Widget::Rect r = w->CanvasRect();
    InputEvent down{};
    down.kind = InputEvent::Kind::PointerDown;
    down.x = (r.minX + r.maxX) / 2;
    down.y = (r.minY + r.maxY) / 2;
    InputEvent up = down;
    up.kind = InputEvent::Kind::PointerUp;
    // Both events are queued ahead of a single frame, so the whole click is over when Tap returns.
    // Whatever needs a further frame to settle has to be waited for by the test.
    e.Input().Push(down);
    e.Input().Push(up);
    Frame();
  }
  // The parameter is written tw::Key because inside this struct the plain name Key means this
  // method. Just the key-down is sent, with no release.
  void Key(tw::Key k) {
    InputEvent ev{};
    ev.kind = InputEvent::Kind::KeyDown;
    ev.key = k;
    e.Input().Push(ev);
    Frame();
  }
  // The whole string travels in one text event, and it reaches a field only if an earlier tap has
  // put the focus there.
  void Type(const std::string& s) {
    InputEvent ev{};
    ev.kind = InputEvent::Kind::Text;
    ev.text = s;
    e.Input().Push(ev);
    Frame();
  }

  Prefs& P() { return e.PlayerPrefs(); }
  // Each line is preceded by a line break, so the log starts below the message it is appended to
  // in a failed assertion.
  std::string Log() {
    std::string all;
    for (const std::string& l : e.Logger().Lines()) all += "\n" + l;
    return all;
  }
  // Needs a live home controller, since the pointer is dereferenced unchecked; a test that comes
  // through the boot waits for the instance first.
  HomeController& Home() { return *HomeController::instance; }
  // Compares whole log lines, so the wording here must match the engine's message exactly. It
  // looks at the full history and stays true after the scene has been left again.
  bool Loaded(const std::string& scene) {
    const std::string line = "[info] loaded scene \"" + scene + "\"";
    for (const std::string& l : e.Logger().Lines())
      if (l == line) return true;
    return false;
  }
};

constexpr const char* kMenu = "Canvas/HomePopUp";
constexpr const char* kSettings = "Canvas/SettingPopUp/Card";
constexpr const char* kShopPages = "Canvas/ShopPanel/Card/ScrollView/Content";

// Items 1 to 4 are on the first page and higher numbers on the second, so Item(6) ends in
// "/Page2/6".
std::string Item(int n) {
  return std::string(kShopPages) + (n <= 4 ? "/Page1/" : "/Page2/") + std::to_string(n);
}

// ---------------------------------------------------------------- start

TEST(HomeSceneTest, TheFirstStartShowsTheInfoPanelAndTheSecondPressLoadsARun) {
  HomeScene h;
  EXPECT_TRUE(h.Shown(kMenu));
  EXPECT_FALSE(h.Shown("Canvas/InfoPanel"));
  h.Tap(std::string(kMenu) + "/StartGame");
  EXPECT_TRUE(h.Shown("Canvas/InfoPanel"));
  EXPECT_FALSE(h.Shown(kMenu));
  // The first press stores this flag along with opening the panel. A test that wants the run to
  // open at once sets it to 1 beforehand.
  EXPECT_EQ(h.P().GetInt(keys::FirstPreff11), 1);
  EXPECT_FALSE(h.Loaded("3.GamePlay"));

  h.Tap("Canvas/InfoPanel/Card/StartGame");
  // One frame more than the tap itself runs, to let the requested scene come up.
  h.Frame();
  EXPECT_TRUE(h.Loaded("3.GamePlay"));
  EXPECT_EQ(h.e.Scenes().ActiveName(), "3.GamePlay");
}

TEST(HomeSceneTest, AFreshInstallStartsWithEverythingOnAndTheVersionShown) {
  HomeScene h;
  // The value 100 marks the defaults as written; a test that stores its own settings before
  // loading sets it too, so that they are not taken for a fresh install.
  EXPECT_EQ(h.P().GetInt(keys::DefaultPref), 100);
  EXPECT_EQ(h.P().GetString(keys::CurrentSelectedBG), "1");
  // The label has two spaces between the "v" and the version.
  EXPECT_EQ(h.Home().versionText->Value(), std::string("v  ") + kAppVersion);
  EXPECT_EQ(h.Home().SoundImage->sprite, Art().iconSound);
  ASSERT_TRUE(h.Home().musicAudio);
  EXPECT_EQ(h.Home().musicAudio->clip, Sound().homeMusic);
  EXPECT_TRUE(h.Home().musicAudio->IsPlaying());
  // Without the boot's record the shop button keeps its default: shown.
  EXPECT_TRUE(h.Shown(std::string(kMenu) + "/OnShopOpen"));
}

// ---------------------------------------------------------------- names

TEST(HomeSceneTest, EveryButtonIsNamedAfterTheOperationItCalls) {
  HomeScene h;
  std::vector<GameObject*> roots;
  h.e.CollectRoots(roots);
  std::set<std::string> shopPaths, names;
  int buttons = 0, avatars = 0;
  for (GameObject* root : roots)
    Walk(*root, [&](GameObject& go) {
      auto* b = go.GetComponent<Button>();
      // Buttons without a bound operation have no name to be checked against and are not counted.
      if (!b || b->BoundOperations().empty()) return;
      ++buttons;
      const std::string op(b->BoundOperations().front());
      int index = -1;
      const std::string& name = go.Name();
      // The name counts as a number if the parse succeeds and stops exactly at the end of the
      // name, so "5" passes while "5a" does not.
      auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), index);
      if (op == "OnProfileSelect" && err == std::errc() && end == name.data() + name.size()) {
        // Avatar buttons are the exception to the naming rule: they are named by their index,
        // which must be the object's own position in AllProfiles.
        EXPECT_EQ(h.Home().AllProfiles[static_cast<size_t>(index)].Get(), &go);
        ++avatars;
        return;
      }
      EXPECT_EQ(name, op) << PathOf(go);
      names.insert(name);
      if (ShopItemOf(go)) {
        // insert reports false for a path already in the set, so two shop buttons sharing one path
        // fail here.
        EXPECT_TRUE(shopPaths.insert(PathOf(go)).second);
      }
    });
  EXPECT_EQ(avatars, art::kAvatarCount);
  EXPECT_EQ(shopPaths.size(), 3u * art::kBackgroundCount)
      << "three buttons an item, each its own path";
  EXPECT_GT(buttons, 30);
  for (const char* op :
       {"StartGame", "OnfoOpemHere", "InfoCloseHere", "OpenSetting", "CloseSetting", "OnSoundTap",
        "OnMusicTap", "OnHapticTap", "OpenProfilePop", "CloseProfilePop", "OpenLangPop",
        "CloseLangPop", "OnShopOpen", "OnPrivacyPolicy", "CloseShop"})
    EXPECT_TRUE(names.count(op)) << op;
  // Opening the shop is the menu button's second binding.
  auto& shop = *h.At(std::string(kMenu) + "/OnShopOpen")->GetComponent<Button>();
  // The order is part of the check: the first binding is the one the button is named after.
  EXPECT_EQ(shop.BoundOperations(), (std::vector<std::string_view>{"OnShopOpen", "OpenShop"}));
}

TEST(HomeSceneTest, PanelsAreNamedAfterTheirFieldsAndOnlyTheMenuStartsShown) {
  HomeScene h;
  HomeController& home = h.Home();
  struct Case {
    // A reference into the controller, so the cases are valid only while the scene above them is
    // alive.
    const Ref<GameObject>& panel;
    const char* name;
    bool shown;
  };
  const Case cases[] = {
      {home.HomePopUp, "HomePopUp", true},        {home.InfoPanel, "InfoPanel", false},
      {home.InfoPanel1, "InfoPanel1", false},     {home.SettingPopUp, "SettingPopUp", false},
      {home.ProfilePopUp, "ProfilePopUp", false}, {home.LanguagePopUp, "LanguagePopUp", false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.panel) << c.name;
    EXPECT_EQ(c.panel->Name(), c.name);
    EXPECT_EQ(c.panel->ActiveInHierarchy(), c.shown) << c.name;
  }
  EXPECT_FALSE(h.Shown("Canvas/ShopPanel"));
  EXPECT_EQ(home.ShopButton->Name(), "OnShopOpen");
  EXPECT_EQ(home.PlayerName->GetGameObject().Name(), "PlayerName");
  EXPECT_GE(home.ProfilePics.size(), 8u);
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(home.PrivacyPolicyLink.rfind("https://", 0), 0u);
  ASSERT_TRUE(home.sb);
  for (int n = 1; n <= art::kBackgroundCount; ++n) {
    GameObject* item = h.At(Item(n));
    ASSERT_NE(item, nullptr) << n;
    EXPECT_NE(item->GetComponent<ShopItem>(), nullptr);
  }
}

// ---------------------------------------------------------------- languages

TEST(HomeSceneTest, EveryLocalisedLabelOfEverySceneHasAnEntryPerLanguageButton) {
  // Counted in the home scene and then used as the expected number of texts for the labels of all
  // four scenes.
  int languageButtons = 0;
  {
    HomeScene h;
    std::vector<GameObject*> roots;
    h.e.CollectRoots(roots);
    for (GameObject* root : roots)
      Walk(*root,
           [&](GameObject& go) { languageButtons += go.GetComponent<LangButton>() != nullptr; });
    EXPECT_EQ(static_cast<int>(h.Home().AllLanguageButtons.size()), languageButtons);
  }
  EXPECT_EQ(languageButtons, kLanguageCount);
  for (const char* scene : {"0.Boot", "1.Loading", "2.Home", "3.GamePlay"}) {
    SCOPED_TRACE(scene);
    HomeScene h(scene);
    std::vector<GameObject*> roots;
    h.e.CollectRoots(roots);
    int labels = 0;
    for (GameObject* root : roots)
      Walk(*root, [&](GameObject& go) {
        // Goes through every component rather than asking for one, so an object with several
        // language controllers has each of them checked.
        for (auto& c : go.Components())
          if (auto* lc = dynamic_cast<LanguageController*>(c.get())) {
            ++labels;
            // Empty strings are left out of the count, so a translation left blank shows up as one
            // too few.
            EXPECT_EQ(std::count_if(lc->MyStrings.begin(), lc->MyStrings.end(),
                                    [](std::string_view s) { return !s.empty(); }),
                      languageButtons)
                << PathOf(go);
          }
      });
    // The game scene may have no localised labels; in the others a count of zero would mean that
    // nothing had been checked.
    if (std::string(scene) != "3.GamePlay") {
      EXPECT_GT(labels, 0);
    }
  }
}

TEST(HomeSceneTest, ChoosingTheThirdLanguageStoresItAndEveryLabelFollows) {
  HomeScene h;
  h.Tap(std::string(kMenu) + "/OpenSetting");
  h.Tap(std::string(kSettings) + "/OpenLangPop");
  GameObject& list = *h.At("Canvas/LanguagePopUp/Card/Languages");
  // The language buttons are picked by their position in the list and not by a path, so the click
  // is made by hand in the same way as Tap does it.
  GameObject& third = list.GetTransform().GetChild(2)->GetGameObject();
  Widget::Rect r = third.GetComponent<Widget>()->CanvasRect();
  InputEvent ev{};
  ev.kind = InputEvent::Kind::PointerDown;
  ev.x = (r.minX + r.maxX) / 2;
  ev.y = (r.minY + r.maxY) / 2;
  h.e.Input().Push(ev);
  ev.kind = InputEvent::Kind::PointerUp;
  h.e.Input().Push(ev);
  h.Frame();
  // The stored number is the zero-based position in the list: the third button gives 2.
  EXPECT_EQ(h.P().GetInt(keys::LanguageInt), 2);
  for (int i = 0; i < kLanguageCount; ++i)
    EXPECT_EQ(list.GetTransform().GetChild(i)->GetGameObject().GetComponent<UiImage>()->sprite,
              i == 2 ? Art().button : Art().buttonAlt);
  h.Tap("Canvas/LanguagePopUp/Card/CloseLangPop");
  // Gives the labels a further frame to take over the stored language before their texts are read.
  h.Frame();
  EXPECT_EQ(h.At(std::string(kSettings) + "/Title")->GetComponent<Text>()->Value(), "RÉGLAGES");
  EXPECT_EQ(h.At(std::string(kMenu) + "/PlayText")->GetComponent<Text>()->Value(), "JOUER");
}

// ---------------------------------------------------------------- settings

TEST(HomeSceneTest, TheSwitchesFlipTheirStoredKeysAndIcons) {
  struct Case {
    const char* button;
    // A switch may write several keys, as the music one does; all of its keys have to flip
    // together.
    std::vector<const char*> keys;
    SpriteRef off, on;
  };
  const Case cases[] = {
      {"OnSoundTap", {keys::SoundPref}, Art().iconSoundOff, Art().iconSound},
      {"OnMusicTap", {keys::MusicPref, keys::Temp_Music}, Art().iconMusicOff, Art().iconMusic},
      {"OnHapticTap", {keys::HapticPref}, Art().iconHapticsOff, Art().iconHaptics}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Each case gets a new scene in which everything starts on, so the first tap must give 0 and
    // the second 1.
    HomeScene h;
    h.Tap(std::string(kMenu) + "/OpenSetting");
    const std::string path = std::string(kSettings) + "/" + c.button;
    h.Tap(path);
    for (const char* key : c.keys) EXPECT_EQ(h.P().GetInt(key), 0) << key;
    EXPECT_EQ(h.At(path)->GetComponent<UiImage>()->sprite, c.off);
    h.Tap(path);
    for (const char* key : c.keys) EXPECT_EQ(h.P().GetInt(key), 1) << key;
    EXPECT_EQ(h.At(path)->GetComponent<UiImage>()->sprite, c.on);
  }
}

TEST(HomeSceneTest, MusicOffSilencesTheHomeMusicByTheNextFrame) {
  HomeScene h;
  EXPECT_FLOAT_EQ(h.Home().musicAudio->Volume(), 0.6f);
  h.Tap(std::string(kMenu) + "/OpenSetting");
  h.Tap(std::string(kSettings) + "/OnMusicTap");
  // The tap has already run one frame; the volume may take until this second one to follow the
  // setting.
  h.Frame();
  EXPECT_FLOAT_EQ(h.Home().musicAudio->Volume(), 0.0f);
}

TEST(HomeSceneTest, WithMusicOffTheHomeScreenOpensInSilence) {
  for (int pref : {0, 1}) {
    // The mixer and its output are declared outside the inner block so that they outlive the
    // engine using them.
    Mixer mixer;
    MixerOut out(mixer);
    float peak = 0;
    {
      // No scene yet: the settings and the audio output have to be in place before the home music
      // starts, or its first moments would escape the check.
      HomeScene h(nullptr);
      h.e.PlayerPrefs().SetInt(keys::DefaultPref, 100);  // not a fresh install
      h.e.PlayerPrefs().SetInt(keys::SoundPref, pref);
      h.e.PlayerPrefs().SetInt(keys::MusicPref, pref);
      h.e.SetAudio(&out);
      h.Load("2.Home");
      // One video frame's worth of audio. The buffer is twice that long because left and right
      // samples are stored side by side.
      const int perFrame = kAudioRate / 60;
      std::vector<float> stereo(2 * static_cast<size_t>(perFrame));
      for (int frame = 0; frame < 60; ++frame) {  // the first second
        // Mixing comes before the next frame, so the first block holds what sounds straight after
        // the load, where a short burst would be.
        mixer.Mix(stereo.data(), perFrame);
        for (float v : stereo) peak = std::max(peak, std::fabs(v));
        h.Frame();
      }
      // Detaches the output while the engine still exists.
      h.e.SetAudio(nullptr);
    }
    if (pref == 0)
      EXPECT_EQ(peak, 0.0f) << "music off: not even a burst as it starts";
    else
      EXPECT_GT(peak, 0.01f) << "music on";
  }
}

TEST(HomeSceneTest, TheChosenAvatarIsStoredAtOnceAndShownInSettings) {
  HomeScene h;
  h.Tap(std::string(kMenu) + "/OpenSetting");
  h.Tap(std::string(kSettings) + "/OpenProfilePop");
  ASSERT_TRUE(h.Shown("Canvas/ProfilePopUp"));
  EXPECT_FALSE(h.Shown("Canvas/SettingPopUp"));
  // With nothing chosen yet the first avatar, number 0, carries the marker.
  EXPECT_TRUE(h.Shown("Canvas/ProfilePopUp/Card/Avatars/0/Marker"));
  h.Tap("Canvas/ProfilePopUp/Card/Avatars/5");
  EXPECT_EQ(h.P().GetInt(keys::PlayerSpriteInt), 5);
  for (int i = 0; i < art::kAvatarCount; ++i)
    EXPECT_EQ(h.Shown("Canvas/ProfilePopUp/Card/Avatars/" + std::to_string(i) + "/Marker"), i == 5)
        << i;
  h.Tap("Canvas/ProfilePopUp/Card/CloseProfilePop");
  EXPECT_TRUE(h.Shown("Canvas/SettingPopUp"));
  EXPECT_EQ(h.Home().PlayerProfileImage->sprite, Art().avatars[5]);
}

TEST(HomeSceneTest, ATypedNameIsStoredWhenTheSettingsClose) {
  HomeScene h;
  h.Tap(std::string(kMenu) + "/OpenSetting");
  // The tap gives the field the focus that the typed text and the Backspace below depend on. The
  // text goes from "Kenji" to "Kenj" to "Kenjo".
  h.Tap(std::string(kSettings) + "/PlayerName");
  h.Type("Kenji");
  h.Key(Key::Backspace);
  h.Type("o");
  EXPECT_EQ(h.P().GetString(keys::PlayerNameText), "") << "not before the panel closes";
  // A visit to the language panel keeps the field's text.
  h.Tap(std::string(kSettings) + "/OpenLangPop");
  h.Tap("Canvas/LanguagePopUp/Card/CloseLangPop");
  h.Tap(std::string(kSettings) + "/CloseSetting");
  EXPECT_EQ(h.P().GetString(keys::PlayerNameText), "Kenjo");
  EXPECT_FALSE(h.Shown("Canvas/SettingPopUp"));
  h.Tap(std::string(kMenu) + "/OpenSetting");
  EXPECT_EQ(h.Home().PlayerName->Value(), "Kenjo");
}

TEST(HomeSceneTest, ThePrivacyPolicyButtonOpensItsLink) {
  HomeScene h;
  std::vector<std::string> opened;
  // Takes the place of the real opener: the address is recorded, and true reports it as opened.
  h.e.App().SetLinkOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  h.Tap(std::string(kMenu) + "/OpenSetting");
  h.Tap(std::string(kSettings) + "/OnPrivacyPolicy");
  EXPECT_EQ(opened, std::vector<std::string>{h.Home().PrivacyPolicyLink});
}

// ---------------------------------------------------------------- Back key

TEST(HomeSceneTest, BackClosesTheTopmostOpenPanel) {
  HomeScene h;
  h.Tap(std::string(kMenu) + "/OpenSetting");
  h.Tap(std::string(kSettings) + "/OpenProfilePop");
  // Back from the profile panel returns to the settings it was opened from, so it takes a second
  // press to reach the menu.
  h.Key(Key::Back);
  EXPECT_FALSE(h.Shown("Canvas/ProfilePopUp"));
  EXPECT_TRUE(h.Shown("Canvas/SettingPopUp"));
  h.Key(Key::Back);
  EXPECT_FALSE(h.Shown("Canvas/SettingPopUp"));
  EXPECT_TRUE(h.Shown(kMenu));
  h.Key(Key::Back);  // only the menu: nothing to close
  EXPECT_TRUE(h.Shown(kMenu));

  h.Tap(std::string(kMenu) + "/OnShopOpen");
  EXPECT_TRUE(h.Shown("Canvas/ShopPanel"));
  h.Key(Key::Back);
  EXPECT_FALSE(h.Shown("Canvas/ShopPanel"));

  h.Tap(std::string(kMenu) + "/StartGame");  // the first start's info panel
  ASSERT_TRUE(h.Shown("Canvas/InfoPanel"));
  h.Key(Key::Back);
  EXPECT_FALSE(h.Shown("Canvas/InfoPanel"));
  EXPECT_TRUE(h.Shown(kMenu));
}

TEST(HomeSceneTest, TheMenuInfoStoryIsTypedInTheChosenLanguage) {
  HomeScene h;
  // Stored directly, without the language panel; the frame after it lets the labels pick it up
  // before the story opens.
  h.P().SetInt(keys::LanguageInt, 3);
  h.Frame();
  h.Tap(std::string(kMenu) + "/OnfoOpemHere");
  Text& story = *h.At("Canvas/InfoPanel1/Card/Story")->GetComponent<Text>();
  const std::string_view full =
      story.GetGameObject().GetComponent<LanguageController>()->MyStrings[3];
  // Sizes are in bytes, not letters. Right after opening fewer than 4 may be there, and after one
  // second more than 10, which shows that the text grows with time.
  EXPECT_LT(story.Value().size(), 4u);
  h.Seconds(1);
  EXPECT_EQ(full.rfind(story.Value(), 0), 0u) << "a beginning of the German story";
  EXPECT_GT(story.Value().size(), 10u);
  // Closed half way: it reads whole next time.
  h.Tap("Canvas/InfoPanel1/Card/InfoCloseHere");
  h.Tap(std::string(kMenu) + "/OnfoOpemHere");
  // Closing the panel ends the typing, so the complete text is there in the first frame after
  // reopening.
  EXPECT_EQ(story.Value(), full);
}

// ---------------------------------------------------------------- shop

TEST(HomeSceneTest, TheShopOpensAtTheBackgroundInUse) {
  struct Case {
    const char* bg;
    int page;
    float bar;
  };
  // Items 1 and 4 share the first page yet put the bar at 1 and 0.5, so the bar follows the item
  // and not just the page; item 5 is the first on the second page.
  for (const Case& c : {Case{"1", 0, 1}, Case{"4", 0, 0.5f}, Case{"5", 1, 0}}) {
    SCOPED_TRACE(c.bg);
    HomeScene h;
    h.P().SetString(keys::CurrentSelectedBG, c.bg);
    h.Tap(std::string(kMenu) + "/OnShopOpen");
    EXPECT_FLOAT_EQ(h.Home().sb->Value(), c.bar);
    auto* snap = h.At("Canvas/ShopPanel/Card/ScrollView")->GetComponent<ScrollSnapRect>();
    EXPECT_EQ(snap->CurrentPage(), c.page);
    // The page shown holds the background in use.
    GameObject* item = h.At(Item(c.bg[0] - '0'));
    // The scroll view's own rectangle is the visible window: the item's position must fall inside
    // it, which a correct page number alone would not prove.
    Widget::Rect view =
        h.At("Canvas/ShopPanel/Card/ScrollView")->GetComponent<Widget>()->CanvasRect();
    EXPECT_TRUE(view.Contains(item->GetTransform().Position())) << "item " << c.bg;
  }
}

// The boot with the stand-in services (adverts on, answers at once, cards
// closed only by the test), on to the home screen.
struct BootedHome : HomeScene {
  // Built on the base's engine, so it is constructed after it and destroyed before it.
  SimServices sims;

  // Both ad networks answer without delay, and full-screen cards have no closing time of their
  // own, so the test decides when each one goes.
  static Sandbox Quick() {
    Sandbox sb;
    sb.admob.latency = sb.unity.latency = 0;
    sb.viewer.closeAfter = std::nullopt;
    return sb;
  }
  BootedHome()
      : HomeScene(nullptr),
        sims(e, {.bundledDocument = BundledRemoteConfig(), .headless = true}, Quick()) {
    // Loaded here and not by the base constructor, because the services must exist before the boot
    // scene starts.
    Load("0.Boot");
  }

  // Answers the cards of the boot: consent, its adverts, the review request.
  void CloseCards() {
    // Presses one card per pass and then runs a frame, in which the next card may come up; it
    // stops when none of the three buttons can be pressed.
    while (e.Overlays().Press("ConsentYes") || e.Overlays().Press("AdClose") ||
           e.Overlays().Press("ReviewClose"))
      Frame();
  }
};

TEST(HomeSceneTest, RewardedAdvertsUnlockABackgroundThatDressesTheNextRun) {
  BootedHome h;
  // The cards are answered inside the condition because the boot would otherwise stand still
  // behind them. Both the scene's name and the controller are awaited, since the taps below need
  // the two.
  ASSERT_TRUE(h.Until([&] {
    h.CloseCards();
    return h.e.Scenes().ActiveName() == "2.Home" && HomeController::instance;
  })) << "the boot reaches the home screen";
  // Leaves a second for late cards, such as the review request, and clears them so that they do
  // not cover the menu.
  h.Seconds(1);
  h.CloseCards();
  ASSERT_NE(AdsManager::Instance.Get(), nullptr);
  h.P().SetInt(keys::FirstPreff11, 1);  // not the first start: the run opens at once

  h.Tap(std::string(kMenu) + "/OnShopOpen");
  // The shop opens on the first page, where background 1 is in use, and item 6 is on the second.
  // The second that follows lets the scrolling come to rest before anything is tapped.
  h.Tap("Canvas/ShopPanel/Card/Pages/NextScreen");
  h.Seconds(1);
  // Item 6 needs five adverts; each is watched to its end before its close.
  const std::string six = Item(6);
  for (int watched = 0; watched < 5; ++watched) {
    ASSERT_TRUE(h.Shown(six + "/ShowAdToUnlock")) << watched;
    std::string progress = "(";  // built up: g++ 12 warns falsely on "(" + std::string
    progress += std::to_string(watched);
    progress += "/5)";
    // The label shows the count before this advert, from "(0/5)" up to "(4/5)".
    EXPECT_EQ(h.At(six + "/ShowAdToUnlock/AdStatus")->GetComponent<Text>()->Value(), progress);
    h.Tap(six + "/ShowAdToUnlock");
    ASSERT_TRUE(h.Until([&] { return h.e.Overlays().AnyFullScreen(); }, 5)) << watched << h.Log();
    // 330 frames, enough for the advert to play out so that closing it counts as watched.
    h.Seconds(5.5);
    ASSERT_TRUE(h.e.Overlays().Press("AdClose"));
    // Gives the reward time to arrive before the stored count is read.
    h.Seconds(0.5);
    EXPECT_EQ(h.P().GetInt("MyAds6"), watched + 1);
  }
  EXPECT_EQ(h.P().GetString("6IsUnlocked"), "true");
  EXPECT_FALSE(h.Shown(six + "/ShowAdToUnlock"));
  // Unlocking does not select the background; that takes a press of its own, after which the item
  // shows SelectHere in place of UsHere.
  h.Tap(six + "/UsHere");
  EXPECT_EQ(h.P().GetString(keys::CurrentSelectedBG), "6");
  EXPECT_TRUE(h.Shown(six + "/SelectHere"));
  EXPECT_TRUE(h.Shown(Item(1) + "/UsHere")) << "the old one drops back to unlocked";

  h.Tap("Canvas/ShopPanel/Card/CloseShop");
  h.Tap(std::string(kMenu) + "/StartGame");
  // The info panel is skipped because the first-start flag was set above, so a single press leads
  // to the run.
  ASSERT_TRUE(h.Until([&] { return h.e.Scenes().ActiveName() == "3.GamePlay"; }, 2));
  h.Frame();
  // Backgrounds are numbered from 1 in the shop and the settings but stored from 0, so number 6 is
  // at index 5.
  const art::Background& bg = Art().backgrounds[5];
  ASSERT_NE(h.e.MainCamera(), nullptr);
  EXPECT_EQ(h.e.MainCamera()->clearColor, bg.sky);
  ASSERT_TRUE(GameManager::Instance && GameManager::Instance->Sprite1);
  // Sprite1 holds layer 0 and Sprite6 layer 5; checking both ends catches a shift by one in the
  // layers.
  EXPECT_EQ(GameManager::Instance->Sprite1->sprite, bg.layers[0]);
  EXPECT_EQ(GameManager::Instance->Sprite6->sprite, bg.layers[5]);
}

}  // namespace
}  // namespace tw
