/*
 * Drives the run controller through a run's opening, from laying ramp sections and counting down
 * to opening play, and through scoring and background dressing. The tests set scene state or
 * stored preferences, then step frames of 0.02 s or call the countdown methods directly, and read
 * back public fields, labels, preferences and log lines. Order matters in two ways. The start
 * height and the player are picked up in the first frame, so tests run one before moving the
 * player, while the background is read on activation, so new lists or stored values need the
 * object switched off and on again.
 */
#include <gtest/gtest.h>

#include "game/run/GameManager.h"
#include "game/run/PrefKeys.h"
#include "run_fixture.h"

namespace tw {
namespace {

using testing::RunOptions;
using testing::RunScene;

TEST(GameManager, BeforeTheFirstFrameItLaysThreeSectionsUnderRampAndStartsTheCountdown) {
  RunScene s({.playerY = -2});
  // Moved before the first frame, so the sections are laid under a ramp that is not at the origin.
  // The checks below read local positions, which come out as 0, 13.4 and 26.8 wherever the ramp
  // stands.
  s.ramp->GetTransform().SetPosition({0, -5, 0});
  s.Frames();
  ASSERT_EQ(s.ramp->GetTransform().ChildCount(), 3);
  for (int k = 0; k < 3; ++k) {
    GameObject& part = s.ramp->GetTransform().GetChild(k)->GetGameObject();
    EXPECT_EQ(part.Name(), "Part" + std::to_string(k));
    EXPECT_EQ(part.GetTransform().LocalPosition(), Vec3(0, k * 13.4f, 0)) << k;
  }
  EXPECT_EQ(s.gm->posInt, 3);
  // The start height is the player's own y, here -2 from the options; scores are measured as the
  // climb above it.
  EXPECT_FLOAT_EQ(s.gm->InitialPos, -2);
  EXPECT_EQ(s.gm->Player.Get(), s.player);
  EXPECT_EQ(s.gm->Topper.Get(), s.topper);
  EXPECT_EQ(s.gm->Ramp.Get(), s.ramp);
  EXPECT_TRUE(s.gm->cam);
  EXPECT_TRUE(s.panel->ActiveSelf());
  EXPECT_EQ(s.countText->Value(), "3");
  EXPECT_EQ(s.gm->CountDownInt, 3);
  EXPECT_FALSE(s.gm->IsGameStarted);
  EXPECT_FALSE(s.gm->CanJump);
}

TEST(GameManager, TheThreeBeatsShowTwoOneAndTheStartLabelThenPlayOpensASecondLater) {
  RunScene s;
  s.e.App().SetReachability(Reachability::NotReachable);
  s.Frames();
  auto* relay = s.countText->GetGameObject().GetComponent<CountDownAnim>();
  // Switched on by hand so that finding it off after the beats proves they cleared it.
  s.sound->FootSteps = true;

  struct Beat {
    const char* text;
    int count;
    bool labelOn, startOn;
  };
  // The third beat changes neither the text nor the count: both stay at 1, and only the enabled
  // label swaps from the number to the start label.
  const Beat beats[] = {{"2", 2, true, false}, {"1", 1, true, false}, {"1", 1, false, true}};
  for (const Beat& b : beats) {
    relay->SwitchText();
    EXPECT_EQ(s.countText->Value(), b.text);
    EXPECT_EQ(s.gm->CountDownInt, b.count);
    EXPECT_EQ(s.countText->Enabled(), b.labelOn) << b.text;
    EXPECT_EQ(s.startLabel->Enabled(), b.startOn) << b.text;
    EXPECT_FALSE(s.gm->IsGameStarted);
  }
  EXPECT_FALSE(s.sound->FootSteps);  // counted beats silence the footsteps

  s.e.Time().SetTimeScale(0.5f);  // CountDisable puts normal speed back first
  s.Frames(49);                   // 0.49 s of game time at half speed
  EXPECT_FALSE(s.gm->IsGameStarted);
  // 49 + 52 = 101 frames of 0.01 s game time make 1.01 s, just past the one second wait.
  s.Frames(52);
  EXPECT_TRUE(s.gm->IsGameStarted);
  EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 1);
  EXPECT_TRUE(s.sound->FootSteps);
  EXPECT_TRUE(s.visual->GetComponent<Animator>()->Enabled());
  EXPECT_FALSE(s.panel->ActiveSelf());
}

TEST(GameManager, TheCountdownAnimationDrivesTheBeatsThroughSwitchText) {
  RunScene s;
  s.e.App().SetReachability(Reachability::NotReachable);
  auto clip = std::make_shared<AnimClip>(AnimClip{.name = "Beat", .length = 3});
  // With frames of 0.02 s the checks fall just after the events: 30 frames reach 0.6 s, 80 reach
  // 1.6 s and 130 reach 2.6 s. The last 50 end at 3.6 s, past the 3.5 s at which play opens, one
  // second after the third event.
  clip->Event(0.5f, "SwitchText").Event(1.5f, "SwitchText").Event(2.5f, "SwitchText");
  s.countText->GetGameObject().AddComponent<Animator>(std::vector<ClipPtr>{clip});
  s.Frames(30);  // 0.6 s
  EXPECT_EQ(s.countText->Value(), "2");
  s.Frames(50);
  EXPECT_EQ(s.countText->Value(), "1");
  s.Frames(50);  // 2.6 s: the start label
  EXPECT_TRUE(s.startLabel->Enabled());
  EXPECT_FALSE(s.countText->Enabled());
  EXPECT_FALSE(s.gm->IsGameStarted);
  s.Frames(50);
  EXPECT_TRUE(s.gm->IsGameStarted);
}

TEST(GameManager, OfflineTheEndOfTheCountdownLetsTapsThroughInTheSameCall) {
  RunScene s;
  s.e.App().SetReachability(Reachability::NotReachable);
  s.Frames();
  s.topper->SetActive(false);  // hidden after the first frame, as the in-run screens do
  s.gm->CountDisable();
  EXPECT_TRUE(s.gm->IsGameStarted);
  EXPECT_TRUE(s.gm->CanJump);
  EXPECT_TRUE(s.topper->ActiveSelf());
  EXPECT_TRUE(s.topper->GetComponent<Animator>()->Enabled());
}

TEST(GameManager, OnlineTheOfferOpensAQuarterSecondAfterTheCountdownWhileItStillExists) {
  struct Case {
    const char* name;
    bool offerExists;
    bool offlineByThen;
    bool offerShown, canJump;
  };
  // The offer needs both its object and a connection when the quarter second is up. If either is
  // gone by then, taps are let through instead, so the player is not left waiting for an offer
  // that cannot open.
  const Case cases[] = {
      {"offer present", true, false, true, false},
      {"offer already gone", false, false, false, true},
      {"connection lost in the quarter second", true, true, false, true},
  };
  for (const Case& c : cases) {
    RunScene s;
    GameObject* offer = nullptr;
    s.e.Build([&] {
      offer = &s.e.Create("FirstRewardOption");
      offer->SetActive(false);
    });
    s.gm->FirstRewardOptionObj = offer;
    s.Frames();
    if (!c.offerExists) s.e.Destroy(*offer);
    s.Frames();
    s.gm->CountDisable();
    EXPECT_TRUE(s.gm->IsGameStarted) << c.name;
    EXPECT_FALSE(s.gm->CanJump) << c.name;
    EXPECT_TRUE(s.gm->IsInvoking("EnableFirstRewardOption")) << c.name;
    // The call is already scheduled at this point, so this case shows that the connection is
    // looked at again when the call runs, not just when the countdown ends.
    if (c.offlineByThen) s.e.App().SetReachability(Reachability::NotReachable);
    // 12 frames stop at 0.24 s, short of the 0.25 s delay; two more reach 0.28 s.
    s.Frames(12);  // 0.24 s
    EXPECT_FALSE(s.gm->CanJump) << c.name;
    s.Frames(2);
    EXPECT_EQ(s.gm->FirstRewardOptionObj && s.gm->FirstRewardOptionObj->ActiveSelf(), c.offerShown)
        << c.name;
    EXPECT_EQ(s.gm->CanJump, c.canJump) << c.name;
  }
}

TEST(GameManager, InitHomesIsRemovedThreeSecondsAfterPlayOpens) {
  RunScene s;
  s.e.App().SetReachability(Reachability::NotReachable);
  GameObject* homes = nullptr;
  s.e.Build([&] { homes = &s.e.Create("InitHomes"); });
  // The reference turns false once the object is destroyed, whereas the raw pointer would dangle
  // and could not be tested.
  Ref<GameObject> ref = homes;
  s.Frames();
  s.gm->CountDisable();
  // 149 frames are 2.98 s, and two more make 3.02 s, so the removal is pinned to the three second
  // mark.
  s.Frames(149);
  EXPECT_TRUE(ref);
  s.Frames(2);
  EXPECT_FALSE(ref);
}

TEST(GameManager, TheScoreFollowsTheHeightAndTheBestScoreRoundsHalvesToEven) {
  struct Case {
    const char* name;
    int storedBest;  // -1: none stored
    float climb;     // above the start height
    const char* label;
    int bestAfter;
  };
  // The score is ten times the climb, and the label and the stored best round it differently. A
  // climb of 1.25 scores 12.5: the label rounds the half up to 13, the best rounds it to the even
  // 12. At 13.5 both give 14. In the last case 12.5 beats the stored 12 but rounds back to 12, so
  // the best does not change.
  const Case cases[] = {
      {"12.5 shows 13 and stores 12", -1, 1.25f, "13", 12},
      {"13.5 shows 14 and stores 14", -1, 1.35f, "14", 14},
      {"a tie writes the same best again", 12, 1.2f, "12", 12},
      {"below the best leaves it alone", 40, 2.0f, "20", 40},
      {"12.5 against a best of 12 stores 12", 12, 1.25f, "13", 12},
  };
  for (const Case& c : cases) {
    RunScene s;
    if (c.storedBest >= 0) s.e.PlayerPrefs().SetInt(keys::HighScore, c.storedBest);
    // This frame fixes the start height before the climb; without it the raised position would
    // itself become the start and the score would stay 0.
    s.Frames();
    s.player->GetTransform().SetPosition({0, c.climb, 0});
    s.Frames();
    EXPECT_EQ(s.scoreText->Value(), c.label) << c.name;
    EXPECT_NEAR(s.gm->prevScore, c.climb * 10, 1e-4) << c.name;
    EXPECT_EQ(s.e.PlayerPrefs().GetInt(keys::HighScore, -1), c.bestAfter) << c.name;
  }
}

TEST(GameManager, BeforeTheFirstRiseTheScoreLabelKeepsItsSceneText) {
  RunScene s;
  s.Frames(5);
  EXPECT_FLOAT_EQ(s.gm->ScoreInt, 0);
  EXPECT_EQ(s.scoreText->Value(), "-");
  // The default of -1 can come back only if no best was written, which a stored 0 would not show.
  EXPECT_EQ(s.e.PlayerPrefs().GetInt(keys::HighScore, -1), -1);
}

TEST(GameManager, WhileThePlayerFallsTheLabelPeakAndBestStayAtTheRunsPeak) {
  RunScene s;
  s.Frames();
  s.player->GetTransform().SetPosition({0, 3, 0});
  s.Frames();
  ASSERT_EQ(s.scoreText->Value(), "30");
  // ScoreInt keeps following the height down, to -40 in the last step, while prevScore holds the
  // peak of 30 that the label and the stored best reflect.
  for (float y : {2.5f, 1.0f, -4.0f}) {
    s.player->GetTransform().SetPosition({0, y, 0});
    s.Frames();
    EXPECT_NEAR(s.gm->ScoreInt, y * 10, 1e-4);
    EXPECT_EQ(s.scoreText->Value(), "30");
    EXPECT_FLOAT_EQ(s.gm->prevScore, 30);
    EXPECT_EQ(s.e.PlayerPrefs().GetInt(keys::HighScore), 30);
  }
}

TEST(GameManager, TheStoredBackgroundDressesSkyGroundAndTheSixLayers) {
  RunScene s({.background = "3"});
  // The dressing happens on activation, so fill the lists and activate again.
  s.gm->GetGameObject().SetActive(false);
  std::vector<SpriteRenderer*> layers;
  s.e.Build([&] {
    for (int k = 0; k < 7; ++k)
      layers.push_back(&s.e.Create("Layer").AddComponent<SpriteRenderer>());
  });
  GameManager& gm = *s.gm;
  gm.Sprite1 = layers[0], gm.Sprite2 = layers[1], gm.Sprite3 = layers[2];
  gm.Sprite4 = layers[3], gm.Sprite5 = layers[4], gm.Sprite6 = layers[5];
  gm.BottomSprite = layers[6];
  // The lists are by layer and their entries by background, so stored background "3" takes index 2
  // from all six lists, giving bg3-layer1 to bg3-layer6. The names carry both numbers, so a
  // swapped index would show.
  GameManager::PerBackground<SpriteRef>* lists[] = {&gm.Bg1, &gm.Bg2, &gm.Bg3,
                                                    &gm.Bg4, &gm.Bg5, &gm.Bg6};
  for (int k = 0; k < 6; ++k)
    for (int b = 0; b < 6; ++b)
      lists[k]->push_back(
          MakeSprite("bg" + std::to_string(b + 1) + "-layer" + std::to_string(k + 1), Image(1, 1)));
  for (int b = 0; b < 6; ++b) {
    gm.SkyColor.push_back(Color{0.1f * b, 0, 0, 1});
    gm.FootColor.push_back(Color{0, 0.1f * b, 0, 1});
  }
  s.gm->GetGameObject().SetActive(true);

  EXPECT_EQ(s.camera->GetComponent<Camera>()->clearColor, gm.SkyColor[2]);
  EXPECT_EQ(layers[6]->color, gm.FootColor[2]);
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(layers[static_cast<size_t>(k)]->sprite->name, "bg3-layer" + std::to_string(k + 1));
  EXPECT_EQ(s.WarningCount(), 0);
}

TEST(GameManager, AStoredBackgroundOutsideOneToSixFallsBackToOneWithOneWarning) {
  // The stored text must be exactly one digit from 1 to 6. Text such as " 2", "2 " or "2.5" is
  // refused too, although a lenient number conversion would read a 2 from it.
  for (const char* stored : {"", "x", "0", "7", "-1", " 2", "\t2", "2 ", "2.5"}) {
    RunScene s({.background = "1"});
    s.e.PlayerPrefs().SetString(keys::CurrentSelectedBG, stored);
    s.gm->GetGameObject().SetActive(false);
    // Two different colours per list tell the fallback apart from a wrong match: reading " 2" as 2
    // would pick the second entry, green instead of red.
    s.gm->SkyColor = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}};
    s.gm->FootColor = {Color{0, 0, 1, 1}, Color{1, 1, 0, 1}};
    SpriteRenderer* ground = nullptr;
    s.e.Build([&] { ground = &s.e.Create("Ground").AddComponent<SpriteRenderer>(); });
    s.gm->BottomSprite = ground;
    // Counted just before the second activation, so that only the warning from this dressing is
    // measured.
    const int before = s.WarningCount();
    s.gm->GetGameObject().SetActive(true);

    EXPECT_EQ(s.WarningCount(), before + 1) << '"' << stored << '"';
    EXPECT_TRUE(s.Logged(std::string("[warning] stored background '") + stored +
                         "' is not one of 1..6; using background 1"))
        << '"' << stored << '"';
    EXPECT_EQ(s.camera->GetComponent<Camera>()->clearColor, (Color{1, 0, 0, 1})) << stored;
    EXPECT_EQ(ground->color, (Color{0, 0, 1, 1})) << stored;
  }
}

TEST(GameManager, AFreshSceneWithBackgroundOneLogsNoWarning) {
  RunScene s;
  s.Frames(3);
  EXPECT_EQ(s.WarningCount(), 0) << (s.e.Logger().Lines().empty() ? ""
                                                                  : s.e.Logger().Lines().front());
}

TEST(GameManager, AReviveCountdownShowsThreeAgainAndKeepsTapsAllowed) {
  RunScene s;
  s.e.App().SetReachability(Reachability::NotReachable);
  s.Frames();
  // Three direct calls stand for the three beats; the 51 frames after them are 1.02 s, enough for
  // play to open.
  for (int k = 0; k < 3; ++k) s.gm->CountWait();
  s.Frames(51);
  ASSERT_TRUE(s.gm->IsGameStarted);
  ASSERT_TRUE(s.gm->CanJump);
  ASSERT_FALSE(s.panel->ActiveSelf());
  ASSERT_TRUE(s.startLabel->Enabled());  // the last countdown ended on the start label

  s.gm->StartCountDown();
  EXPECT_TRUE(s.panel->ActiveSelf());
  EXPECT_EQ(s.countText->Value(), "3");
  EXPECT_TRUE(s.countText->Enabled()) << "the 3 shows again";
  EXPECT_FALSE(s.startLabel->Enabled());
  EXPECT_EQ(s.gm->CountDownInt, 3);
  EXPECT_FALSE(s.gm->IsGameStarted);
  // A new countdown clears IsGameStarted but leaves CanJump as the first one set it, unlike a
  // fresh scene, where it starts false.
  EXPECT_TRUE(s.gm->CanJump);
  for (int k = 0; k < 3; ++k) s.gm->CountWait();
  s.Frames(51);
  EXPECT_TRUE(s.gm->IsGameStarted);
}

TEST(GameManager, WithoutAPlayerTheScoreStaysAndNothingBreaks) {
  RunScene s;
  // The tag goes before the first frame, so the lookup by tag finds nobody although the object is
  // still there and active.
  s.player->SetTag("Untagged");
  s.Frames(3);
  EXPECT_FLOAT_EQ(s.gm->ScoreInt, 0);
  EXPECT_TRUE(s.Logged("[warning] no active object tagged \"Player\"; the score stays 0"));
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

TEST(GameManager, ACameraMadeAfterTheRunControllerIsReportedWhenTheSkyIsDressed) {
  Engine e;
  e.Logger().SetStdout(false);
  e.Logger().KeepLines(true);
  // Stored before the build, as the dressing reads it on activation. Background 2 has an entry in
  // the two colour list below, so the missing camera is the reason the sky is not coloured.
  e.PlayerPrefs().SetString(keys::CurrentSelectedBG, "2");
  // Creation order is the point here: the run controller comes first and dresses the sky before
  // the later camera can be found, which must end in a warning and not a crash.
  e.Build([&] {
    auto& gm = e.Create("GameManager").AddComponent<GameManager>();
    gm.SkyColor = {Color::White(), Color::Black()};
    e.Create("Main Camera").AddComponent<Camera>();
  });
  EXPECT_TRUE(e.Logger().Contains(
      "[warning] no main camera when the background is dressed; the sky keeps its colour"));
}

}  // namespace
}  // namespace tw
