/*
 * Drives the home screen's controller through a real engine and checks what the player would
 * notice: stored preferences, pictures, panels, sounds, vibration, banner and review requests, and
 * scene changes. BuildHome assembles the scene and hands back references to its parts, while
 * Services holds what outlives a scene reload. Most tests load the scene through the fixture's
 * Open and then call the controller's button actions. Tests that need different stored values or a
 * different remote record for each case make a separate engine, so that nothing stored carries
 * over.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game/run/PrefKeys.h"
#include "game/screens/AndroidReviewer.h"
#include "game/screens/HomeController.h"
#include "game/screens/home_fixture.h"
#include "game/services/AdsManager.h"
#include "game/services/RemoteData.h"

namespace tw {
namespace {

using test::Clip;
using test::Pic;

// The pictures and sounds of the home scene.
struct Art {
  SpriteRef onSound = Pic("OnSound"), offSound = Pic("OffSound");
  SpriteRef onMusic = Pic("OnMusic"), offMusic = Pic("OffMusic");
  SpriteRef onHaptic = Pic("OnHaptic"), offHaptic = Pic("OffHaptic");
  std::vector<SpriteRef> avatars = {Pic("Avatar0"), Pic("Avatar1"), Pic("Avatar2")};
  std::vector<ClipRef> music = {Clip("TrackA", 30), Clip("TrackB", 30)};
  // The length matters to the test of overlapping clicks, which runs just enough frames to outlast
  // 0.25 s.
  ClipRef click = Clip("Click", 0.25f);
};

// The three values of the remote record the home screen reads.
struct RemoteValues {
  bool Show_ShopButton = true;
  bool AskForUpdate = false;
  int ShowRatingAfter = 400;
};

// The boot scene's services as the home screen finds them: the remote record
// (or none), the ads manager and the review requester, on an object of their
// own that starts none of their boot work.
struct Services {
  // Must be set before the first Build, which reads it once. Empty means that RemoteData::rC stays
  // null, as when no record is there.
  std::optional<RemoteValues> record;
  Ref<AdsManager> ads;
  Ref<AndroidReviewer> reviewer;

  // Once per app run: they survive the home screen's reloads.
  void Build(Engine& e) {
    // Loading the home scene again calls this again. A second AdsManager would start its banner
    // count at zero and hide a repeated request.
    if (ads) return;
    GameObject& boot = e.Create("Boot");
    // Switched off before the components are added, so that adding them starts no boot work.
    boot.SetActive(false);
    e.DontDestroyOnLoad(boot);
    // The pointer is static and may still name a record from an earlier engine, so it is cleared
    // even when this run has none.
    RemoteData::rC = nullptr;
    if (record) {
      auto& rc = boot.AddComponent<RemoteData>();
      rc.Show_ShopButton = record->Show_ShopButton;
      rc.AskForUpdate = record->AskForUpdate;
      rc.ShowRatingAfter = record->ShowRatingAfter;
      RemoteData::rC = &rc;
    }
    ads = &boot.AddComponent<AdsManager>();
    AdsManager::Instance = ads;
    // The review requester sits on an active object of its own, apart from the inactive boot
    // object.
    GameObject& review = e.Create("Reviewer");
    e.DontDestroyOnLoad(review);
    reviewer = &review.AddComponent<AndroidReviewer>();
  }
  int Banners() const { return ads ? ads->BannerRequestsForTest() : 0; }
  // Counts requests by their exact log line, over the whole life of the engine. The count is
  // therefore cumulative across openings of the home screen.
  int Reviews(Engine& e) const {
    int n = 0;
    for (const std::string& l : e.Logger().Lines())
      n += l == "[info] Requesting GooglePlay Review..";
    return n;
  }
};

// References to the parts of the scene built last. A reload fills a new Home, so tests should read
// through it again and not keep pointers taken before the reload.
struct Home {
  Ref<HomeController> hc;
  Ref<GameObject> homePopUp, infoPanel, infoPanel1, settingPopUp, profilePopUp, languagePopUp,
      shopButton;
  Ref<UiImage> soundImage, musicImage, hapticImage, profileImage;
  Ref<InputField> name;
  Ref<Scrollbar> sb;
  Ref<Text> version;
  std::vector<Ref<GameObject>> avatars;
};

// Builds the home controller with every field set; call inside a build.
Home BuildHome(Engine& e, const Art& art, Services& svc) {
  Home h;
  // The services come first, so the remote record and the ads manager are in place before the
  // controller exists.
  svc.Build(e);
  GameObject& canvas = e.Create("Canvas");
  canvas.AddComponent<Canvas>();
  // Gives each panel a known starting state. Only the home panel and the shop button begin shown,
  // so a test that sees another one active knows that the controller opened it.
  auto panel = [&](const char* name, bool on) {
    GameObject& go = e.Create(name, &canvas);
    go.SetActive(on);
    return Ref<GameObject>(&go);
  };
  auto image = [&](const char* name) {
    return Ref<UiImage>(&e.Create(name, &canvas).AddComponent<UiImage>());
  };
  h.homePopUp = panel("HomePopUp", true);
  h.infoPanel = panel("InfoPanel", false);
  h.infoPanel1 = panel("InfoPanel1", false);
  h.settingPopUp = panel("SettingPopUp", false);
  h.profilePopUp = panel("ProfilePopUp", false);
  h.languagePopUp = panel("LanguagePopUp", false);
  h.shopButton = panel("OnShopOpen", true);
  h.soundImage = image("OnSoundTap");
  h.musicImage = image("OnMusicTap");
  h.hapticImage = image("OnHapticTap");
  h.profileImage = image("PlayerProfileImage");
  h.name = &e.Create("PlayerName", &canvas).AddComponent<InputField>();
  h.sb = &e.Create("sb", &canvas).AddComponent<Scrollbar>();
  h.version = &e.Create("versionText", &canvas).AddComponent<Text>();
  // The buttons are named "0" to "2", in the same order as the avatar pictures. The marker has to
  // stay each button's first child, because the tests read it with GetChild(0).
  for (int i = 0; i < 3; ++i) {
    GameObject& button = e.Create(std::to_string(i), h.profilePopUp.Get());
    button.AddComponent<Button>();
    e.Create("Marker", &button).SetActive(false);
    h.avatars.push_back(&button);
  }

  auto& hc = e.Create("HomeController").AddComponent<HomeController>();
  h.hc = &hc;
  hc.versionText = h.version;
  hc.HomePopUp = h.homePopUp;
  hc.InfoPanel = h.infoPanel;
  hc.InfoPanel1 = h.infoPanel1;
  hc.sb = h.sb;
  hc.ShopButton = h.shopButton;
  hc.SoundImage = h.soundImage;
  hc.MusicImage = h.musicImage;
  hc.HapticImage = h.hapticImage;
  hc.OnSound = art.onSound;
  hc.OffSound = art.offSound;
  hc.OnMusic = art.onMusic;
  hc.OffMusic = art.offMusic;
  hc.OnHaptic = art.onHaptic;
  hc.OffHaptic = art.offHaptic;
  hc.SettingPopUp = h.settingPopUp;
  hc.PlayerName = h.name;
  hc.PlayerProfileImage = h.profileImage;
  hc.ProfilePics = art.avatars;
  hc.ProfilePopUp = h.profilePopUp;
  hc.LanguagePopUp = h.languagePopUp;
  hc.AllProfiles = h.avatars;
  hc.musicClip = art.music;
  hc.ButtonClip = art.click;
  hc.PrivacyPolicyLink = "https://twinwalls.example/privacy";
  // The button feedback vibrates through the shared vibration controller, which must exist on the
  // home screen even if no run has been played yet.
  EnsureVibrationController(e);
  return h;
}

class HomeControllerTest : public ::testing::Test {
 protected:
  // The order of these members matters: e refers into env, and prefs is fetched through e, so each
  // must be declared after the one it uses.
  test::ScreensEngine env;
  Engine& e = env.e;
  Prefs& prefs = e.PlayerPrefs();
  Art art;
  Services svc;
  Home h;

  // Only registers the scenes. Loading is left to Open, so that a test can store preferences first
  // and have the controller find them when it starts.
  void SetUp() override {
    // Runs on each load and overwrites h, while svc is a member and keeps its counts from one load
    // to the next.
    e.Scenes().Add("2.Home", [this](Engine& en) { h = BuildHome(en, art, svc); });
    e.Scenes().Add("3.GamePlay", [](Engine& en) { en.Create("Run"); });
  }
  // Opens the home scene and runs its first frame.
  void Open() {
    // The load is only requested here and takes effect in the frame that follows, so h isn't
    // filled until that frame has run.
    e.Scenes().LoadScene("2.Home");
    env.Frames(1);
  }
  HomeController& hc() { return *h.hc; }
  // Sound players that are playing the button sound, the controller's own included.
  int ClicksPlaying() {
    // Searches the whole engine because a click that overlaps another plays on a temporary object,
    // not on the controller's own source.
    std::vector<AudioSource*> players;
    e.FindObjectsOfType(players);
    int n = 0;
    for (AudioSource* p : players)
      if (p->clip == art.click && p->IsPlaying()) ++n;
    return n;
  }
};

TEST_F(HomeControllerTest, EveryButtonActionIsCallableByName) {
  Open();
  // The names are matched as text, so their odd spellings are part of what is checked. Renaming a
  // method without keeping its registered name fails here.
  for (const char* op :
       {"StartGame", "OnfoOpemHere", "InfoCloseHere", "OpenSetting", "CloseSetting", "OnSoundTap",
        "OnMusicTap", "OnHapticTap", "OpenProfilePop", "CloseProfilePop", "OnProfileSelect",
        "OpenLangPop", "CloseLangPop", "OnShopOpen", "OnPrivacyPolicy", "OnButtonTap"})
    EXPECT_TRUE(hc().HasOperation(op)) << op;
  EXPECT_TRUE(HomeController::instance == &hc());
}

// Nothing is stored beforehand. A missing switch would read as 0 and show the "off" picture, so
// the "on" pictures prove that the defaults were written before the icons were chosen.
TEST_F(HomeControllerTest, AFreshInstallGetsTheFirstRunDefaultsBeforeTheIconsAreSet) {
  Open();
  EXPECT_EQ(prefs.GetInt(keys::DefaultPref), 100);
  EXPECT_EQ(prefs.GetInt(keys::SoundPref), 1);
  EXPECT_EQ(prefs.GetInt(keys::MusicPref), 1);
  EXPECT_EQ(prefs.GetInt(keys::HapticPref), 1);
  EXPECT_EQ(prefs.GetString(keys::CurrentSelectedBG), "1");
  EXPECT_EQ(prefs.GetString(keys::UnlockedKey("1")), "true");
  EXPECT_EQ(h.soundImage->sprite, art.onSound);
  EXPECT_EQ(h.musicImage->sprite, art.onMusic);
  EXPECT_EQ(h.hapticImage->sprite, art.onHaptic);
  EXPECT_EQ(h.version->Value(), std::string("v  ") + e.App().Version());
}

TEST_F(HomeControllerTest, ALaterVisitLeavesThePlayersSwitchesAlone) {
  // A stored 100 marks the first-run defaults as done. The haptics switch is left out on purpose:
  // it must stay missing, read as 0 and show the "off" picture.
  prefs.SetInt(keys::DefaultPref, 100);
  prefs.SetInt(keys::SoundPref, 0);
  prefs.SetInt(keys::MusicPref, 0);
  prefs.SetString(keys::CurrentSelectedBG, "4");
  Open();
  EXPECT_EQ(prefs.GetInt(keys::SoundPref), 0);
  EXPECT_EQ(prefs.GetInt(keys::MusicPref), 0);
  EXPECT_EQ(prefs.GetInt(keys::HapticPref), 0);  // never written
  EXPECT_EQ(prefs.GetString(keys::CurrentSelectedBG), "4");
  EXPECT_EQ(h.soundImage->sprite, art.offSound);
  EXPECT_EQ(h.musicImage->sprite, art.offMusic);
  EXPECT_EQ(h.hapticImage->sprite, art.offHaptic);
}

TEST_F(HomeControllerTest, TheVeryFirstStartShowsTheInfoPanelAndTheSecondLoadsTheRun) {
  Open();
  // Stops time first, to show that StartGame sets the scale back to 1 itself.
  e.Time().SetTimeScale(0);
  // The first call stores FirstPreff11 and swaps the home panel for the info panel without asking
  // for a scene. The second call finds the stored value and requests the run.
  hc().StartGame();
  EXPECT_FLOAT_EQ(e.Time().TimeScale(), 1.0f);
  EXPECT_TRUE(h.infoPanel->ActiveSelf());
  EXPECT_FALSE(h.homePopUp->ActiveSelf());
  EXPECT_EQ(prefs.GetInt(keys::FirstPreff11), 1);
  EXPECT_FALSE(e.Scenes().LoadPending());

  hc().StartGame();
  env.Frames(1);
  EXPECT_EQ(e.Scenes().ActiveName(), "3.GamePlay");
  EXPECT_TRUE(e.Logger().Contains("[info] loaded scene \"3.GamePlay\""));
}

TEST_F(HomeControllerTest, EachSwitchFlipsExactlyItsOwnKeysAndPicture) {
  using Action = void (HomeController::*)();
  // One tap on one switch. The action is a pointer to a member function, so a single loop can
  // drive all three switches.
  struct Case {
    const char* name;
    Action action;
    const char* key;
    std::optional<int> before;  // none: absent
    int after;
    bool tempMusic;  // "Temp_Music" follows
  };
  // Only a stored 1 counts as on, and tapping it gives 0. Any other value counts as off and
  // becomes 1, which is why 7 and 2 both end as 1.
  const Case cases[] = {
      {"sound on", &HomeController::OnSoundTap, keys::SoundPref, 1, 0, false},
      {"sound off", &HomeController::OnSoundTap, keys::SoundPref, 0, 1, false},
      {"sound odd", &HomeController::OnSoundTap, keys::SoundPref, 7, 1, false},
      {"music on", &HomeController::OnMusicTap, keys::MusicPref, 1, 0, true},
      {"music off", &HomeController::OnMusicTap, keys::MusicPref, 0, 1, true},
      {"music odd", &HomeController::OnMusicTap, keys::MusicPref, 2, 1, true},
      {"haptics on", &HomeController::OnHapticTap, keys::HapticPref, 1, 0, false},
      {"haptics off", &HomeController::OnHapticTap, keys::HapticPref, 0, 1, false},
  };
  const char* switches[] = {keys::SoundPref, keys::MusicPref, keys::HapticPref, keys::Temp_Music};
  for (const Case& c : cases) {
    // A new engine for each case, so one case's preferences can't decide the next one's result.
    test::ScreensEngine run;
    Services s;
    Home home;
    run.e.PlayerPrefs().SetInt(keys::DefaultPref, 100);
    for (const char* k : {keys::SoundPref, keys::MusicPref, keys::HapticPref})
      run.e.PlayerPrefs().SetInt(k, 1);
    // Applied after the loop has set all three switches to 1, so the tapped switch has the case's
    // value and the other two are on.
    if (c.before) run.e.PlayerPrefs().SetInt(c.key, *c.before);
    run.e.Build([&] { home = BuildHome(run.e, art, s); });
    run.Frames(1);
    int was[4];
    // A missing key reads as -99, a value no case stores, so a key wrongly written as 0 isn't
    // mistaken for one that was left alone.
    for (int i = 0; i < 4; ++i) was[i] = run.e.PlayerPrefs().GetInt(switches[i], -99);

    (home.hc.Get()->*c.action)();

    for (int i = 0; i < 4; ++i) {
      // The tapped switch's key must hold the new value, and for music Temp_Music must hold it
      // too. With "music on", both become 0 while sound and haptics keep their 1.
      bool written = switches[i] == c.key || (c.tempMusic && switches[i] == keys::Temp_Music);
      EXPECT_EQ(run.e.PlayerPrefs().GetInt(switches[i], -99), written ? c.after : was[i])
          << c.name << ": " << switches[i];
    }
    auto& p = run.e.PlayerPrefs();
    // All three pictures are compared with their stored values after each tap, so a tap that
    // changes another switch's picture is caught as well.
    EXPECT_EQ(home.soundImage->sprite, p.GetInt(keys::SoundPref) == 1 ? art.onSound : art.offSound)
        << c.name;
    EXPECT_EQ(home.musicImage->sprite, p.GetInt(keys::MusicPref) == 1 ? art.onMusic : art.offMusic)
        << c.name;
    EXPECT_EQ(home.hapticImage->sprite,
              p.GetInt(keys::HapticPref) == 1 ? art.onHaptic : art.offHaptic)
        << c.name;
  }
}

// The click follows the value after the tap, not before it: going from 1 to 0 is silent, and going
// from 0 to 1 is heard.
TEST_F(HomeControllerTest, TurningSoundOffMakesNoClickAndTurningItOnClicks) {
  Open();
  hc().OnSoundTap();  // 1 -> 0
  EXPECT_EQ(ClicksPlaying(), 0);
  hc().OnSoundTap();  // 0 -> 1
  EXPECT_EQ(ClicksPlaying(), 1);
  EXPECT_FLOAT_EQ(hc().selfAudioSource->Volume(), 0.6f);
}

TEST_F(HomeControllerTest, ButtonFeedbackRestoresTimeThenVibratesAndClicks) {
  Open();
  e.Time().SetTimeScale(0);
  // Forgets vibrations from opening the screen, so the size check below counts this tap alone.
  env.haptics.played.clear();
  hc().OnButtonTap();
  EXPECT_FLOAT_EQ(e.Time().TimeScale(), 1.0f);
  ASSERT_EQ(env.haptics.played.size(), 1u);
  EXPECT_EQ(env.haptics.played[0], HapticPreset::RigidImpact);
  EXPECT_EQ(hc().selfAudioSource->clip, art.click);
  EXPECT_TRUE(hc().selfAudioSource->IsPlaying());
}

// Checks that the shared vibration controller is there without a run having created it, and that
// opening the settings vibrates exactly once.
TEST_F(HomeControllerTest, HapticsWorkOnTheFirstHomeVisitBeforeAnyRun) {
  Open();
  ASSERT_TRUE(VibrationController::Instance);
  env.haptics.played.clear();
  hc().OpenSetting();
  EXPECT_EQ(env.haptics.played.size(), 1u);
}

TEST_F(HomeControllerTest, AClickWhileTheLastStillPlaysGetsAPlayerThatGoesWhenItEnds) {
  Open();
  hc().OnButtonTap();
  // No frame passes between the two taps, so the first click is still playing on the controller's
  // own source. The second needs a player of its own, named "OneShotAudio", and must not cut the
  // first one short.
  hc().OnButtonTap();
  EXPECT_EQ(ClicksPlaying(), 2);
  GameObject* extra = e.Find("OneShotAudio");
  ASSERT_NE(extra, nullptr);
  // The reference turns false once its object is destroyed, which a plain pointer couldn't show.
  Ref<GameObject> temp = extra;
  EXPECT_EQ(&extra->GetTransform().Parent()->GetGameObject(), &hc().GetGameObject());
  env.Frames(17);  // 0.28 s: past the 0.25 s clip
  EXPECT_FALSE(temp);
  EXPECT_EQ(ClicksPlaying(), 0);
}

TEST_F(HomeControllerTest, TheMusicLoopsOneOfTheTracksAndFollowsMusicPrefEveryFrame) {
  Open();
  ASSERT_TRUE(hc().musicAudio);
  EXPECT_EQ(hc().musicObj->Name(), "musicAudio");
  EXPECT_EQ(&hc().musicObj->GetTransform().Parent()->GetGameObject(), &hc().GetGameObject());
  EXPECT_TRUE(hc().musicAudio->loop);
  EXPECT_TRUE(hc().musicAudio->IsPlaying());
  // Either track is accepted, because the test doesn't fix which one the controller picks.
  EXPECT_TRUE(hc().musicAudio->clip == art.music[0] || hc().musicAudio->clip == art.music[1]);
  EXPECT_FLOAT_EQ(hc().musicAudio->Volume(), 0.6f);

  // The tap changes the stored value, and the volume is checked after the next frame. The music
  // keeps its source and is muted by volume alone.
  hc().OnMusicTap();
  EXPECT_EQ(prefs.GetInt(keys::Temp_Music), 0);
  env.Frames(1);
  EXPECT_FLOAT_EQ(hc().musicAudio->Volume(), 0.0f);
  // Written straight to the preferences with no tap, so the volume can only come back if the
  // controller reads the switch as frames pass.
  prefs.SetInt(keys::MusicPref, 1);  // as an advert's end does
  env.Frames(1);
  EXPECT_FLOAT_EQ(hc().musicAudio->Volume(), 0.6f);
}

TEST_F(HomeControllerTest, TheBannerIsAskedForOnlyOnTheFirstOpeningInAnAppRun) {
  Open();
  EXPECT_EQ(svc.Banners(), 1);
  EXPECT_TRUE(HomeController::isshowBanner);
  // The first call only shows the info panel, and the second one requests the run. Both are needed
  // to leave the home screen.
  hc().StartGame();
  hc().StartGame();
  env.Frames(2);
  // Two more openings make three in all, with the same Services throughout, so a total of 1 means
  // that the later ones asked for nothing.
  Open();  // back from a run
  Open();
  EXPECT_EQ(svc.Banners(), 1);
}

// A review needs a record that asks for it and a stored count that has reached ShowRatingAfter: 12
// meets 12, while 0 falls short of 400. Each list holds the running total after every opening, so
// {1, 1, 1} means one request at the first opening and none later.
TEST_F(HomeControllerTest, TheReviewIsAskedForOnTheFirstOpeningWhenTheRecordSaysSo) {
  struct Case {
    const char* name;
    std::optional<RemoteValues> record;
    int storedReviewInt;
    std::vector<int> reviewsAfterEachOpening;
  };
  const Case cases[] = {
      {"threshold 0, asking", RemoteValues{true, true, 0}, 0, {1, 1, 1}},
      {"offline default 400", RemoteValues{true, true, 400}, 0, {0, 0}},
      {"stored count meets it", RemoteValues{true, true, 12}, 12, {1, 1}},
      {"not asking", RemoteValues{true, false, 0}, 0, {0, 0}},
      {"no record", std::nullopt, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    test::ScreensEngine run;
    Services s;
    s.record = c.record;
    Home home;
    run.e.PlayerPrefs().SetInt(keys::ReviewInt, c.storedReviewInt);
    run.e.Scenes().Add("2.Home", [&](Engine& en) { home = BuildHome(en, art, s); });
    // The engine and the services are kept for all openings of a case. Only the scene is loaded
    // again, as when a player comes back from a run.
    for (size_t i = 0; i < c.reviewsAfterEachOpening.size(); ++i) {
      run.e.Scenes().LoadScene("2.Home");
      run.Frames(1);
      EXPECT_EQ(s.Reviews(run.e), c.reviewsAfterEachOpening[i]) << c.name << ", opening " << i + 1;
    }
    // This static counter goes up by one for each opening while the record asks for reviews, even
    // if the threshold is never met: two openings at threshold 400 give 2. It doesn't begin at the
    // stored count either, since the case that stores 12 also ends at 2.
    EXPECT_EQ(HomeController::ReviewInt, c.record && c.record->AskForUpdate
                                             ? static_cast<int>(c.reviewsAfterEachOpening.size())
                                             : 0)
        << c.name;
  }
}

TEST_F(HomeControllerTest, TheShopButtonFollowsTheRecord) {
  struct Case {
    std::optional<RemoteValues> record;
    bool shown;
  };
  // With no record the button stays shown, so only a record that says false hides it.
  const Case cases[] = {{RemoteValues{true, false, 400}, true},
                        {RemoteValues{false, false, 400}, false},
                        {std::nullopt, true}};
  for (const Case& c : cases) {
    test::ScreensEngine run;
    Services s;
    s.record = c.record;
    Home home;
    run.e.Build([&] { home = BuildHome(run.e, art, s); });
    EXPECT_EQ(home.shopButton->ActiveSelf(), c.shown) << (c.record ? "record" : "no record");
  }
}

TEST_F(HomeControllerTest, PanelsOpenAndCloseInPairs) {
  Open();
  hc().OnfoOpemHere();
  EXPECT_TRUE(h.infoPanel1->ActiveSelf());
  // Hidden by hand, so that the check after InfoCloseHere proves that closing brings the home
  // panel back.
  h.homePopUp->SetActive(false);
  hc().InfoCloseHere();
  EXPECT_FALSE(h.infoPanel1->ActiveSelf());
  EXPECT_TRUE(h.homePopUp->ActiveSelf());

  hc().OpenSetting();
  EXPECT_TRUE(h.settingPopUp->ActiveSelf());
  // The profile and language panels replace the settings panel while they are open, and closing
  // either one returns to it.
  hc().OpenProfilePop();
  EXPECT_FALSE(h.settingPopUp->ActiveSelf());
  EXPECT_TRUE(h.profilePopUp->ActiveSelf());
  hc().CloseProfilePop();
  EXPECT_TRUE(h.settingPopUp->ActiveSelf());
  EXPECT_FALSE(h.profilePopUp->ActiveSelf());
  hc().OpenLangPop();
  EXPECT_FALSE(h.settingPopUp->ActiveSelf());
  EXPECT_TRUE(h.languagePopUp->ActiveSelf());
  hc().CloseLangPop();
  EXPECT_TRUE(h.settingPopUp->ActiveSelf());
  EXPECT_FALSE(h.languagePopUp->ActiveSelf());
  hc().CloseSetting();
  EXPECT_FALSE(h.settingPopUp->ActiveSelf());
}

TEST_F(HomeControllerTest, TheNameIsStoredWhenTheSettingsCloseAndRefilledWhenTheyOpen) {
  Open();
  // Stored after the screen has opened, so the field can only show it if OpenSetting reads the
  // preference each time.
  prefs.SetString(keys::PlayerNameText, "Kenji");
  hc().OpenSetting();
  EXPECT_EQ(h.name->Value(), "Kenji");
  h.name->SetText("Aiko");
  hc().OpenLangPop();  // the field keeps its text across the other panels
  hc().CloseLangPop();
  EXPECT_EQ(prefs.GetString(keys::PlayerNameText), "Kenji");
  hc().CloseSetting();
  EXPECT_EQ(prefs.GetString(keys::PlayerNameText), "Aiko");
  // Typed while the settings are closed, so it is never stored, and the next opening must replace
  // it with the saved name.
  h.name->SetText("Unsaved");
  hc().OpenSetting();
  EXPECT_EQ(h.name->Value(), "Aiko");
}

TEST_F(HomeControllerTest, ALongNameIsCutToSixteenCharactersOnACharacterBoundary) {
  Open();
  struct Case {
    std::string typed, stored;
  };
  // The limit is in characters, not bytes. The Cyrillic name has 20 letters of two bytes each in
  // UTF-8 and keeps 16 of them, or 32 bytes; cutting at 16 bytes would leave only 8. A name of
  // exactly 16 characters is stored whole.
  const Case cases[] = {
      {"", ""},
      {"Sixteen chars ok", "Sixteen chars ok"},
      {"Seventeen chars!!", "Seventeen chars!"},
      {"ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ"},
      {"ДмитрийАлександрович", "ДмитрийАлександр"},
  };
  for (const Case& c : cases) {
    hc().OpenSetting();
    h.name->SetText(c.typed);
    hc().CloseSetting();
    EXPECT_EQ(prefs.GetString(keys::PlayerNameText), c.stored) << c.typed;
  }
}

TEST_F(HomeControllerTest, ChoosingAnAvatarStoresItAtOnceAndMovesTheMarker) {
  Open();
  hc().OpenSetting();
  hc().OpenProfilePop();
  EXPECT_TRUE(h.avatars[0]->GetTransform().GetChild(0)->GetGameObject().ActiveSelf());
  // OnProfileSelect takes no argument and works from the button the UI has selected, so the
  // selection must be made first.
  e.UI().SetSelected(h.avatars[2].Get());
  hc().OnProfileSelect();
  EXPECT_EQ(prefs.GetInt(keys::PlayerSpriteInt), 2);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(
        h.avatars[static_cast<size_t>(i)]->GetTransform().GetChild(0)->GetGameObject().ActiveSelf(),
        i == 2)
        << i;
  EXPECT_EQ(h.profileImage->sprite, art.avatars[2]);
  // Closing and reopening shows that the picture also comes from the stored number, not just from
  // the tap.
  hc().CloseProfilePop();
  hc().OpenSetting();
  EXPECT_EQ(h.profileImage->sprite, art.avatars[2]);
}

TEST_F(HomeControllerTest, AStoredAvatarWithNoPictureShowsAvatarZero) {
  // There are three pictures, numbered 0 to 2, so 3 is the first number past the end, and -1
  // covers the other side. The marker has to fall back to avatar 0 together with the picture.
  for (int stored : {3, 99, -1}) {
    Open();
    prefs.SetInt(keys::PlayerSpriteInt, stored);
    hc().OpenSetting();
    EXPECT_EQ(h.profileImage->sprite, art.avatars[0]) << stored;
    hc().OpenProfilePop();
    EXPECT_TRUE(h.avatars[0]->GetTransform().GetChild(0)->GetGameObject().ActiveSelf()) << stored;
  }
}

TEST_F(HomeControllerTest, OpeningTheShopPutsItsListAtTheBackgroundInUse) {
  Open();
  // Backgrounds share a scroll position in pairs: 1 and 2 at the top (1), 3 and 4 halfway (0.5), 5
  // and 6 at the bottom (0).
  const std::pair<const char*, float> cases[] = {{"1", 1}, {"2", 1}, {"3", 0.5f}, {"4", 0.5f},
                                                 {"5", 0}, {"6", 0}, {"", 0}};
  for (auto [bg, value] : cases) {
    // No case expects 0.25, so a scrollbar that OnShopOpen failed to move can't pass.
    h.sb->SetValue(0.25f);
    prefs.SetString(keys::CurrentSelectedBG, bg);
    hc().OnShopOpen();
    EXPECT_FLOAT_EQ(h.sb->Value(), value) << bg;
  }
}

TEST_F(HomeControllerTest, ThePrivacyPolicyOpensOnlyAnHttpsLink) {
  Open();
  env.haptics.played.clear();
  // Called by name and without an argument, so the link comes from the controller's
  // PrivacyPolicyLink field. The calls below pass a link directly.
  EXPECT_TRUE(hc().Call("OnPrivacyPolicy"));
  ASSERT_EQ(env.opened.size(), 1u);
  EXPECT_EQ(env.opened[0], "https://twinwalls.example/privacy");
  EXPECT_EQ(env.haptics.played.size(), 1u);  // the feedback comes first

  for (const char* bad : {"http://twinwalls.example/privacy", "javascript:alert(1)",
                          "file:///etc/passwd", "https://", "", "HTTPS://twinwalls.example/x"}) {
    hc().OnPrivacyPolicy(bad);
    // The count stays at the 1 from the accepted link, so a refused link opened by mistake shows
    // up at once.
    EXPECT_EQ(env.opened.size(), 1u) << bad;
  }
  EXPECT_EQ(
      e.Logger().Lines().back(),
      "[warning] privacy policy link refused, not an https link: HTTPS://twinwalls.example/x");
}

}  // namespace
}  // namespace tw
