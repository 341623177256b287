/*
 * Plays the in-run screens against a real run scene and checks the revive offer, the fail screen,
 * pause, shield and the ways out of the run. Time advances in frames of 0.02 s, so delays and the
 * five-second timer are checked by counting frames. Adverts do not pay by themselves in the revive
 * and shield tests: the test calls the callback left in AdsManager, early, late or not at all.
 * Haptic presets stand in for sounds, rigid for a button and soft for the fail screen. One fixture
 * holds a single run, the other a scene list for the actions that load scenes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../run/run_fixture.h"
#include "game/audio/VibrationController.h"
#include "game/run/ObstacleGenerator.h"
#include "game/run/PrefKeys.h"
#include "game/screens/UIManager.h"
#include "game/services/AdsManager.h"

namespace tw {
namespace {

using testing::RunOptions;
using testing::RunScene;

// The run scene of the run-core tests with the in-run screens on top: the
// revive offer, the fail screen, the pause panel, the shield button, petals,
// an obstacle generator with its parent, an advert service and the haptics
// that count the button (rigid) and fail (soft) feedback.
struct Screens {
  RecordingHaptics haptics;  // outlives the engine that plays into it
  RunScene run;
  // Bound to the engine inside `run`, so it must stay declared after it.
  Engine& e;
  UIManager* ui = nullptr;
  AdsManager* ads = nullptr;
  GameObject* saveMe = nullptr;
  GameObject* failed = nullptr;
  GameObject* pause = nullptr;
  GameObject* newBest = nullptr;
  Text* current = nullptr;
  Text* best = nullptr;
  Text* count = nullptr;
  UiImage* fill = nullptr;
  Button* shield = nullptr;
  ParticleSystem* drops = nullptr;
  GameObject* obstacles = nullptr;

  // Builds the screens in one Build call and wires UIManager's fields at its end, before any frame
  // runs. With `withAds` false, `ads` stays null and tests must not use it.
  explicit Screens(bool withAds = true) : run(RunOptions{.ui = false, .follower = true}), e(run.e) {
    e.SetHaptics(&haptics);
    // Turns haptics on, since the tests count button and fail feedback from what is played.
    e.PlayerPrefs().SetInt(keys::HapticPref, 1);
    run.follower->ObjToFollow = run.player;
    e.Build([&] {
      e.Create("VibrationController").AddComponent<VibrationController>();
      drops = &e.Create("FlowerDrops", run.camera).AddComponent<ParticleSystem>();
      obstacles = &e.Create("ObstacleParent");
      auto& gen = obstacles->AddComponent<ObstacleGenerator>();
      gen.ObjToFollow = run.player;
      if (withAds) ads = &e.Create("AdsManager").AddComponent<AdsManager>();

      GameObject& canvas = e.Create("Screens");
      canvas.AddComponent<Canvas>();
      ui = &canvas.AddComponent<UIManager>();
      saveMe = &e.Create("SaveMePanel", &canvas);
      fill = &e.Create("SaveFill", saveMe).AddComponent<UiImage>();
      fill->fill = UiImage::Fill::Radial360;
      count = &e.Create("CountDownText", saveMe).AddComponent<Text>();
      // Not a digit, so a number read later must have been written by the countdown.
      count->SetText("-");
      saveMe->SetActive(false);
      failed = &e.Create("FailedPanel", &canvas);
      current = &e.Create("CurrentScore", failed).AddComponent<Text>();
      best = &e.Create("HighScore", failed).AddComponent<Text>();
      newBest = &e.Create("NewHighScoreText", failed);
      newBest->SetActive(false);
      failed->SetActive(false);
      pause = &e.Create("PausePanel", &canvas);
      pause->SetActive(false);
      shield = &e.Create("OnShield", &canvas).AddComponent<Button>();

      ui->SaveMePanel = saveMe;
      ui->SaveFill = fill;
      ui->CountDownText = count;
      ui->FailedPanel = failed;
      ui->CurrentScore = current;
      ui->HighScore = best;
      ui->NewHighScoreText = newBest;
      ui->PausePanel = pause;
      ui->ShieldObj = shield;
    });
    run.Frames(1);  // every Start has run; the run's countdown shows
  }

  void Frames(int n) { run.Frames(n); }
  int Buttons() const { return Count(HapticPreset::RigidImpact); }
  int FailSounds() const { return Count(HapticPreset::SoftImpact); }
  // Tallies everything played since the fixture was made. Nothing resets it, so tests expect
  // totals or take a count beforehand and compare.
  int Count(HapticPreset p) const {
    int n = 0;
    for (HapticPreset q : haptics.played) n += q == p;
    return n;
  }
  // A hazard on the track, as the spawner would place it.
  GameObject& Hazard() { return e.Create("Hazard", obstacles); }
  // The player hit at height `y` during play: the fall begins.
  void FallAt(float y) {
    // Play has to be open before the fall, and the height is set before FallDownPlayer because the
    // revive brings the player back to where the fall began.
    run.OpenPlay();
    run.player->GetTransform().SetPosition({0, y, 0});
    run.pc->FallDownPlayer();
    Frames(1);
  }
  // The revive offer open with a full timer, as the camera asks for it.
  void OpenOffer(float y = 10) {
    FallAt(y);
    // FallAt has already run one falling frame, so 64 more reach the 65th, on which the camera
    // asks. The one-second delay is 50 frames of 0.02 s, and the 51st makes sure it has passed.
    Frames(64 + 51);
  }
  // Looks at the whole parent chain, so an active child of a hidden panel counts as not shown.
  bool Shown(const GameObject* go) const { return go->ActiveInHierarchy(); }
};

TEST(UIManager, OnCreationRestoresNormalSpeedAndRegisters) {
  Engine e;
  e.Logger().SetStdout(false);
  // A slowed clock such as an earlier scene might leave behind; creating UIManager must bring it
  // back to 1.
  e.Time().SetTimeScale(0.15f);
  UIManager* ui = nullptr;
  e.Build([&] { ui = &e.Create("UIManager").AddComponent<UIManager>(); });
  EXPECT_FLOAT_EQ(e.Time().TimeScale(), 1.0f);
  EXPECT_TRUE(UIManager::Instance == ui);
}

TEST(UIManager, OnCreationStopsTheFlowerDrops) {
  Screens s;
  EXPECT_FALSE(s.drops->IsPlaying());
}

TEST(UIManager, AskingForTheReviveSchedulesItOneSecondLater) {
  Engine e;
  e.Logger().SetStdout(false);
  UIManager* ui = nullptr;
  e.Build([&] { ui = &e.Create("UIManager").AddComponent<UIManager>(); });
  e.Frame(0.02);
  ui->AskForRevive();
  EXPECT_TRUE(ui->IsInvoking("EnableRevive"));
  // 49 frames make 0.98 s, just short of the delay. The two after them reach 1.02 s, which leaves
  // room for rounding in the summed frame times.
  for (int i = 0; i < 49; ++i) e.Frame(0.02);
  EXPECT_TRUE(ui->IsInvoking("EnableRevive"));
  e.Frame(0.02);
  e.Frame(0.02);
  EXPECT_FALSE(ui->IsInvoking("EnableRevive"));
}

// ---- revive offer

TEST(UIManager, TheCameraOpensTheReviveOfferOneSecondAfterItsDelay) {
  Screens s;
  s.FallAt(10);
  // Together with the frame inside FallAt this stops at 49 frames after the request, 0.98 s into
  // the delay. Two more frames cross the second.
  s.Frames(64 + 49);  // the camera asks on the 65th falling frame
  EXPECT_FALSE(s.Shown(s.saveMe));
  s.Frames(2);
  EXPECT_TRUE(s.Shown(s.saveMe));
  EXPECT_FALSE(s.Shown(s.run.topper));
  EXPECT_FALSE(s.Shown(s.failed));
}

TEST(UIManager, TheReviveCountdownReadsFiveDownToZeroAsTheTimerDrains) {
  struct Case {
    int frames;  // of 0.02 s after the offer opened
    const char* shows;
  };
  // The text fits the seconds left rounded to the nearest whole. After 10 frames 4.8 s remain and
  // it reads 5; after 40 frames 4.2 s remain and it reads 4; after 240 frames 0.2 s remain and it
  // reads 0 with the offer still open.
  const Case cases[] = {{10, "5"}, {40, "4"}, {90, "3"}, {140, "2"}, {190, "1"}, {240, "0"}};
  for (const Case& c : cases) {
    Screens s;
    s.OpenOffer();
    ASSERT_TRUE(s.Shown(s.saveMe));
    EXPECT_FLOAT_EQ(s.fill->FillAmount(), 1.0f);
    s.Frames(c.frames);
    EXPECT_EQ(s.count->Value(), c.shows) << c.frames << " frames";
    // The fill loses 0.2 a second, which is 0.004 a frame: 90 frames leave 1 - 0.36 = 0.64.
    EXPECT_NEAR(s.fill->FillAmount(), 1 - 0.2f * 0.02f * c.frames, 1e-4f);
    EXPECT_TRUE(s.Shown(s.saveMe));
  }
}

TEST(UIManager, ARunOutTimerOpensTheFailScreenInTheFrameItReachesZero) {
  Screens s;
  s.OpenOffer(0);
  // Set while the offer is open, because the scores are read when the fail screen appears. 40 is
  // below the stored 90, so no marker is expected.
  s.run.gm->prevScore = 40;
  s.e.PlayerPrefs().SetInt(keys::HighScore, 90);
  int frames = 0;
  // The limit of 300 frames, six seconds, ends the loop even if the timer stands still. The check
  // inside proves the fail screen does not open early.
  while (s.fill->FillAmount() > 0 && frames < 300) {
    EXPECT_FALSE(s.Shown(s.failed));
    s.Frames(1);
    ++frames;
  }
  // Five seconds are 250 frames; the tolerance allows for one frame more or less from rounding.
  EXPECT_NEAR(frames * 0.02, 5.0, 0.03);  // five seconds of game time
  EXPECT_FLOAT_EQ(s.fill->FillAmount(), 0.0f);
  EXPECT_FALSE(s.Shown(s.saveMe));
  EXPECT_TRUE(s.Shown(s.failed));
  EXPECT_EQ(s.FailSounds(), 1);
  EXPECT_EQ(s.current->Value(), "40");
  EXPECT_EQ(s.best->Value(), "90");
  EXPECT_FALSE(s.newBest->ActiveSelf());
}

TEST(UIManager, TheReviveTimerStandsStillWhileAnAdvertHoldsTheTime) {
  Screens s;
  s.OpenOffer();
  s.Frames(60);
  const float held = s.fill->FillAmount();
  const std::string shows(s.count->Value());
  s.e.Time().SetTimeScale(0);
  // Ten seconds' worth of frames, twice the length of the offer. Frames go on running at time
  // scale 0, so a timer fed by unscaled time would run out here.
  s.Frames(500);
  EXPECT_FLOAT_EQ(s.fill->FillAmount(), held);
  EXPECT_EQ(s.count->Value(), shows);
  EXPECT_TRUE(s.Shown(s.saveMe));
  EXPECT_FALSE(s.Shown(s.failed));
}

TEST(UIManager, AWatchedReviveAdvertClearsTheTrackAndRestartsTheCountdown) {
  Screens s;
  GameObject& hazard = s.Hazard();
  // A Ref reads as false once its object is destroyed, which lets the last line see that the
  // hazard has gone.
  Ref<GameObject> kept = &hazard;
  s.OpenOffer();
  const float fellAt = s.run.pc->LastYPos;
  EXPECT_FLOAT_EQ(fellAt, 10.0f);
  s.Frames(30);
  // Taken just before the press, so the check below measures this press alone.
  const int buttons = s.Buttons();
  s.ui->WatchAdToRevive();
  EXPECT_EQ(s.Buttons(), buttons + 1);
  ASSERT_TRUE(s.ads->m_methodToCall);
  EXPECT_TRUE(s.Shown(s.saveMe)) << "nothing happens before the advert pays out";
  EXPECT_TRUE(s.run.pc->IsLevelFailed);

  // An odd speed, so that the reward's return to 1 can be seen.
  s.e.Time().SetTimeScale(0.5f);
  s.ads->m_methodToCall();  // the advert was watched to the end
  EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 1.0f);
  EXPECT_FALSE(s.Shown(s.saveMe));
  EXPECT_FALSE(s.Shown(s.failed));
  EXPECT_FALSE(s.run.pc->IsLevelFailed);
  EXPECT_TRUE(s.run.player->GetTransform().Position() == Vec3(0, fellAt, 0));
  EXPECT_TRUE(s.Shown(s.run.panel)) << "the 3-2-1 countdown runs again";
  EXPECT_EQ(s.run.countText->Value(), "3");
  EXPECT_FALSE(s.run.gm->IsGameStarted);
  // Six frames are 0.12 s, just past the 0.1 s delay.
  s.Frames(6);  // hazards go 0.1 s later
  EXPECT_FALSE(kept);
}

TEST(UIManager, APlayerWhoFallsAgainAfterARevivesGetsANewOffer) {
  Screens s;
  s.OpenOffer();
  ASSERT_TRUE(s.Shown(s.saveMe));
  s.ui->WatchAdToRevive();
  s.ads->m_methodToCall();
  s.Frames(5);
  // Goes through the whole path again, from play and fall to the camera's request and the delay.
  // Anything left over from the first offer that blocked a second one would show here.
  s.OpenOffer(30);
  EXPECT_TRUE(s.Shown(s.saveMe));
  EXPECT_FALSE(s.Shown(s.failed));
}

TEST(UIManager, DecliningTheReviveOpensTheFailScreen) {
  Screens s;
  s.OpenOffer();
  s.run.gm->prevScore = 30;
  s.e.PlayerPrefs().SetInt(keys::HighScore, 100);
  // Stops the clock as an advert would, so the check below shows that declining starts it again.
  s.e.Time().SetTimeScale(0);
  s.ui->ReviveNoThanks();
  EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 1.0f);
  EXPECT_FALSE(s.Shown(s.saveMe));
  EXPECT_TRUE(s.Shown(s.failed));
  // 30 is below the stored 100, so the marker adds no feedback and the press is the one button
  // sound.
  EXPECT_EQ(s.Buttons(), 1);
  EXPECT_EQ(s.FailSounds(), 1);
  EXPECT_EQ(s.current->Value(), "30");
  EXPECT_FALSE(s.newBest->ActiveSelf());
}

TEST(UIManager, DecliningWithANewBestPlaysTheButtonSoundTwice) {
  Screens s;
  s.OpenOffer();
  s.run.gm->prevScore = 120;
  // Equal to the score of 120: matching the stored best is enough for the marker.
  s.e.PlayerPrefs().SetInt(keys::HighScore, 120);
  s.ui->ReviveNoThanks();
  EXPECT_EQ(s.Buttons(), 2);  // the press and the marker
  EXPECT_TRUE(s.newBest->ActiveSelf());
}

TEST(UIManager, OfflineTheFailScreenOpensInsteadOfTheOffer) {
  Screens s;
  s.FallAt(10);
  // The connection is lost after the fall but before the camera's request, so the offer has to be
  // replaced at the moment it would have opened.
  s.e.App().SetReachability(Reachability::NotReachable);
  s.Frames(64 + 51);
  EXPECT_FALSE(s.Shown(s.saveMe));
  EXPECT_TRUE(s.Shown(s.failed));
  EXPECT_EQ(s.Buttons(), 2);  // the decline's press, and the marker of a first run
  EXPECT_EQ(s.FailSounds(), 1);
}

TEST(UIManager, ARewardThatComesAfterTheOfferClosedRevivesNothing) {
  // Both ways of closing the offer must make the pending reward worthless, so each is tried with
  // the same callback.
  for (bool declined : {true, false}) {
    SCOPED_TRACE(declined ? "declined" : "ran out");
    Screens s;
    s.OpenOffer();
    s.ui->WatchAdToRevive();
    ASSERT_TRUE(s.ads->m_methodToCall);
    // Either closed by hand or left for 260 frames, which is 5.2 s against a timer of five.
    if (declined)
      s.ui->ReviveNoThanks();
    else
      s.Frames(260);
    ASSERT_TRUE(s.Shown(s.failed));
    s.ads->m_methodToCall();  // the advert pays out late
    EXPECT_TRUE(s.Shown(s.failed));
    EXPECT_TRUE(s.run.pc->IsLevelFailed);
    EXPECT_FALSE(s.Shown(s.run.panel)) << "no countdown under the fail screen";
  }
}

TEST(UIManager, WithoutARewardTheOfferStaysAndItsTimerRuns) {
  Screens s;
  s.OpenOffer();
  s.ui->WatchAdToRevive();  // no advert can be shown: no callback
  // Two seconds drain 0.4 of the fill and leave 0.6. The 160 frames below bring the total to 5.2
  // s, so asking for an advert neither stops nor restarts the timer.
  s.Frames(100);
  EXPECT_TRUE(s.Shown(s.saveMe));
  EXPECT_NEAR(s.fill->FillAmount(), 0.6f, 1e-4f);
  s.Frames(160);
  EXPECT_TRUE(s.Shown(s.failed));
}

// ---- fail screen

TEST(UIManager, TheFailScreenShowsTheScoreRoundedHalfToEvenTheBestAndTheMarker) {
  struct Case {
    float peak;
    int stored;  // -1: no best stored
    const char* score;
    const char* best;
    bool marker;
  };
  // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. The marker compares the
  // rounded score with the stored best, so 250.6 counts as 251 and matches a best of 251, while
  // 12.5 stays below 13.
  const Case cases[] = {
      {12.5f, 12, "12", "12", true},  // equals the best after rounding
      {13.5f, 14, "14", "14", true},    {12.5f, 13, "12", "13", false},
      {0, -1, "0", "0", true},  // a first run with no best
      {99.4f, 150, "99", "150", false}, {250.6f, 251, "251", "251", true},
  };
  for (const Case& c : cases) {
    Screens s;
    s.run.gm->prevScore = c.peak;
    if (c.stored >= 0) s.e.PlayerPrefs().SetInt(keys::HighScore, c.stored);
    // Called directly, without a fall or an offer, so the one button sound that can be heard is
    // the marker's.
    s.ui->DisplayScoreData();
    EXPECT_EQ(s.current->Value(), c.score) << c.peak;
    EXPECT_EQ(s.best->Value(), c.best) << c.peak;
    // ActiveSelf and not Shown, because the fail panel around the marker is still closed here and
    // would hide it.
    EXPECT_EQ(s.newBest->ActiveSelf(), c.marker) << c.peak;
    EXPECT_EQ(s.Buttons(), c.marker ? 1 : 0) << c.peak;
  }
}

// ---- pause and shield

TEST(UIManager, PauseAndShieldDoNothingDuringTheCountdownOrAfterAFall) {
  struct Case {
    const char* action;
    bool fallen;  // else the run's 3-2-1 countdown is showing
  };
  const Case cases[] = {
      {"OnPause", false}, {"OnPause", true}, {"OnShield", false}, {"OnShield", true}};
  for (const Case& c : cases) {
    Screens s;
    if (c.fallen) s.FallAt(5);
    // Confirms the setup: the countdown panel shows in the cases without a fall and is hidden in
    // those with one.
    ASSERT_NE(s.Shown(s.run.panel), c.fallen);
    s.ui->Call(c.action);
    EXPECT_EQ(s.Buttons(), 0) << c.action;
    EXPECT_FALSE(s.Shown(s.pause)) << c.action;
    EXPECT_FALSE(s.ads->m_methodToCall) << c.action;
  }
}

TEST(UIManager, PausingShowsThePanelHidesTheTopperAndStopsTheFootsteps) {
  Screens s;
  s.run.OpenPlay();
  // Switched on by hand, like the footsteps below, so that there is something for the pause to
  // switch off.
  s.run.topper->SetActive(true);
  s.run.sound->FootSteps = true;
  // Pausing must leave the time scale alone, so play has to be held by other means than the clock.
  const float scale = s.e.Time().TimeScale();
  s.ui->OnPause();
  EXPECT_TRUE(s.Shown(s.pause));
  EXPECT_TRUE(UIManager::PausePanelShowing());
  EXPECT_FALSE(s.Shown(s.run.topper));
  EXPECT_FALSE(s.run.sound->FootSteps);
  EXPECT_EQ(s.Buttons(), 1);
  EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), scale);
}

TEST(UIManager, ContinueClearsTheTrackAndRestartsTheCountdownWhereThePlayerIs) {
  Screens s;
  s.run.OpenPlay();
  s.run.player->GetTransform().SetPosition({0, 17.5f, 0});
  // Two hazards, to show that the whole track is cleared and not just one object.
  Ref<GameObject> a = &s.Hazard(), b = &s.Hazard();
  s.ui->OnPause();
  s.Frames(20);
  EXPECT_TRUE(s.run.player->GetTransform().Position() == Vec3(0, 17.5f, 0)) << "paused: no climb";
  s.ui->Continue();
  // One press for OnPause and one for Continue.
  EXPECT_EQ(s.Buttons(), 2);
  EXPECT_FALSE(s.Shown(s.pause));
  EXPECT_TRUE(s.Shown(s.run.panel));
  EXPECT_FALSE(s.run.gm->IsGameStarted);
  EXPECT_TRUE(s.run.player->GetTransform().Position() == Vec3(0, 17.5f, 0));
  s.Frames(6);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST(UIManager, AShieldAdvertShieldsThePlayerOnlyOnceItPaysOut) {
  Screens s;
  s.run.OpenPlay();
  s.ui->OnShield();
  EXPECT_EQ(s.Buttons(), 1);
  ASSERT_TRUE(s.ads->m_methodToCall);
  // The request alone must not shield the player; the flag turns on when the callback below is
  // called.
  EXPECT_FALSE(s.run.col->IsShilded);
  s.ads->m_methodToCall();
  EXPECT_TRUE(s.run.col->IsShilded);
}

// ---- leaving the run

// The build list with a gameplay scene that holds the screens, petals, the
// sound manager and haptics; the advert service survives scene loads.
struct Leaving {
  // Declared before the engine, so it is destroyed after the engine that holds a pointer to it.
  RecordingHaptics haptics;
  Engine e;
  AdsManager* ads = nullptr;

  explicit Leaving(bool withAds = true) {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
    e.SetHaptics(&haptics);
    e.PlayerPrefs().SetInt(keys::HapticPref, 1);
    // A static outlives each engine. If it were left true by an earlier test, the guard against
    // leaving twice would already be set.
    UIManager::islooponce = false;
    if (withAds)
      e.Build([&] {
        GameObject& go = e.Create("AdsManager");
        ads = &go.AddComponent<AdsManager>();
        // Keeps `ads` valid across scene loads, which the tests need when they call its callback
        // after the scene has changed.
        e.DontDestroyOnLoad(go);
      });
    // Empty scenes are enough, since the tests look at names and load counts. They keep their
    // places in the list ahead of the gameplay scene.
    for (const char* name : {"0.Boot", "1.Loading", "2.Home"}) e.Scenes().Add(name, [](Engine&) {});
    e.Scenes().Add("3.GamePlay", [](Engine& en) {
      en.Create("VibrationController").AddComponent<VibrationController>();
      en.Create("GamePlaySoundManager").AddComponent<GamePlaySoundManager>();
      en.Create("FlowerDrops").AddComponent<ParticleSystem>();
      en.Create("UIManager").AddComponent<UIManager>();
    });
    e.Scenes().LoadScene("3.GamePlay");
    // The load is given a frame to finish, so that UIManager::Instance and the petals exist when a
    // test asks for them.
    e.Frame(0.02);
  }
  // Looked up at each call, because reloading the gameplay scene creates a new UIManager and a
  // stored pointer would go stale.
  UIManager& Ui() { return *UIManager::Instance; }
  ParticleSystem& Drops() { return *e.Find("FlowerDrops")->GetComponent<ParticleSystem>(); }
  int Loads(const std::string& scene) {
    int n = 0;
    // Matches the whole log line exactly, so it depends on KeepLines being on and on the wording
    // of the engine's message.
    for (auto& l : e.Logger().Lines()) n += l == "[info] loaded scene \"" + scene + "\"";
    return n;
  }
  int Buttons() const {
    int n = 0;
    for (HapticPreset q : haptics.played) n += q == HapticPreset::RigidImpact;
    return n;
  }
};

TEST(UIManager, EachLeaveActionGoesThroughAnInterstitialToItsScene) {
  struct Case {
    const char* action;
    const char* scene;
    bool petals;
  };
  const Case cases[] = {{"Retry", "3.GamePlay", false},
                        {"Home", "2.Home", true},
                        {"Restart", "3.GamePlay", false},
                        {"OnHome", "2.Home", true}};
  for (const Case& c : cases) {
    Leaving l;
    // The constructor has already loaded the gameplay scene once, so Retry and Restart start from
    // 1 and the check has to be relative.
    const int before = l.Loads(c.scene);
    ASSERT_TRUE(l.Ui().Call(c.action));
    EXPECT_EQ(l.Buttons(), 1) << c.action;
    // The callback stays set after the request. The test does not call it, yet the scene changes
    // in the next frame, so the service has run it by itself.
    EXPECT_TRUE(l.ads->_methodToCall) << c.action << " asks for an interstitial";
    EXPECT_EQ(l.Drops().IsPlaying(), c.petals) << c.action;
    l.e.Frame(0.02);
    EXPECT_EQ(l.e.Scenes().ActiveName(), c.scene) << c.action;
    EXPECT_EQ(l.Loads(c.scene), before + 1) << c.action;
  }
}

TEST(UIManager, RetryReloadsTheActiveSceneByItsPosition) {
  Leaving l;
  // A scene other than the gameplay one, so a Retry with a fixed scene name would end up in the
  // wrong place.
  l.e.Scenes().Add("4.Other", [](Engine& en) { en.Create("UIManager").AddComponent<UIManager>(); });
  l.e.Scenes().LoadScene("4.Other");
  l.e.Frame(0.02);
  l.Ui().Retry();
  l.e.Frame(0.02);
  // Once from the LoadScene above and once from Retry.
  EXPECT_EQ(l.Loads("4.Other"), 2);
  EXPECT_EQ(l.e.Scenes().ActiveName(), "4.Other");
}

TEST(UIManager, RepeatedInterstitialCallbacksAfterRetryOrHomeLeaveOnce) {
  for (const char* action : {"Retry", "Home"}) {
    Leaving l;
    const std::string scene = std::string(action) == "Retry" ? "3.GamePlay" : "2.Home";
    const int before = l.Loads(scene);
    l.Ui().Call(action);
    // Set by the first leave; the repeated callbacks below must find it set and load nothing more.
    EXPECT_TRUE(UIManager::islooponce);
    l.ads->_methodToCall();  // the same advert reports again
    l.e.Frame(0.02);
    // By now the UIManager that made the request has been unloaded with its scene, so the callback
    // must cope with its absence too.
    l.ads->_methodToCall();  // and again, once its scene has gone
    l.e.Frame(0.02);
    l.e.Frame(0.02);
    EXPECT_EQ(l.Loads(scene), before + 1) << action;
  }
}

TEST(UIManager, WithoutAnAdvertServiceTheLeaveActionsStillLeave) {
  // With no AdsManager there is nobody to call back, so OnHome has to load the scene itself.
  Leaving l(false);
  l.Ui().OnHome();
  l.e.Frame(0.02);
  EXPECT_EQ(l.e.Scenes().ActiveName(), "2.Home");
}

}  // namespace
}  // namespace tw
