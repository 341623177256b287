// The real gameplay scene, run headless: countdown, climb, leap, score, what
// touching each hazard does, the offer and the best, determinism and autoplay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "backend/MixerOut.h"
#include "content/GamePlayScene.h"
#include "content/Kits.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "content/sound/SoundKit.h"
#include "game/hazards/BoostController.h"
#include "game/hazards/FirstRewardOption.h"
#include "game/hazards/HighScoreManage.h"
#include "game/run/AutoPlayer.h"
#include "game/run/GameManager.h"
#include "game/run/ObstacleGenerator.h"
#include "game/run/PlayerCollider.h"
#include "game/run/PlayerController.h"
#include "game/screens/HomeController.h"
#include "game/screens/UIManager.h"
#include "game/services/AdsManager.h"
#include "gameplay_fixture.h"
#include "platform/engine.h"

namespace tw {
namespace {

using test::Art;
using test::GamePlay;

const sound::SoundKit& Sounds() { return SharedSoundKit(); }

std::vector<std::string> Sequence(const char* startLabel) { return {"3", "2", "1", startLabel}; }

// ---------------------------------------------------------------- the run

TEST(GamePlaySceneTest, TheCountdownShowsThreeTwoOneAndTheStartLabelThenPlayOpens) {
  GamePlay g;
  g.Offline();  // online the first-reward offer comes first (tested below)
  EXPECT_FALSE(g.Gm().IsGameStarted);
  EXPECT_EQ(g.WatchCountdown(), Sequence("CLIMB!"));
  ASSERT_TRUE(g.Until([&] { return g.Gm().IsGameStarted; }, 0.2));
  // Offline, the overlay and the taps come at once.
  ASSERT_TRUE(g.Until([&] { return g.Gm().CanJump; }, 0.05));
  EXPECT_TRUE(g.Gm().Topper->ActiveInHierarchy());
  EXPECT_FALSE(g.Shown("FirstRewardOptionObj"));
  // Three beats and a second for the start label.
  EXPECT_NEAR(g.e.Time().Time(), 3 * tuning::kCountdownBeat + 1, 0.1);
}

TEST(GamePlaySceneTest, ARevivedRunCountsDownFromThreeAgain) {
  GamePlay g;
  ASSERT_TRUE(g.OpenPlay());
  g.Pc().FallDownPlayer();
  g.Seconds(0.5);
  g.Pc().LastYPos = g.Pc().GetTransform().Position().y;
  g.Pc().ReviveAgain();
  g.Frame();
  EXPECT_EQ(g.WatchCountdown(), Sequence("CLIMB!"));
  EXPECT_TRUE(g.Until([&] { return g.Gm().IsGameStarted; }, 0.2));
}

TEST(GamePlaySceneTest, TheNinjaClimbsAndATapLeapsItToTheOtherWall) {
  GamePlay g;
  ASSERT_TRUE(g.OpenPlay());
  EXPECT_EQ(g.Ninja().GetTransform().LocalPosition(), Vec3(-PlayerController::kWallX, 0, 0));
  const float start = g.Pc().GetTransform().Position().y;
  g.Seconds(1);
  EXPECT_NEAR(g.Pc().GetTransform().Position().y - start, tuning::kStartClimbSpeed, 0.3f);

  g.Tap();
  ASSERT_TRUE(g.Until([&] { return g.Pc().IsInAir; }, 0.1));
  EXPECT_FALSE(g.Pc().IsLeftSide);
  // 3.8 across at the starting leap speed, and a step to notice the arrival.
  const double leftAt = g.e.Time().Time();
  ASSERT_TRUE(g.Until([&] { return !g.Pc().IsInAir; }, 1));
  EXPECT_NEAR(g.e.Time().Time() - leftAt, 2 * PlayerController::kWallX / tuning::kStartLeapSpeed,
              0.06);
  EXPECT_EQ(g.Ninja().GetTransform().LocalPosition(), Vec3(PlayerController::kWallX, 0, 0));
  EXPECT_FALSE(g.Pc().IsLevelFailed);
}

TEST(GamePlaySceneTest, TheScoreFollowsTheClimbAndTheBestScoreIsStored) {
  GamePlay g;
  EXPECT_EQ(g.Gm().ScoreText->Value(), "0");
  ASSERT_TRUE(g.OpenPlay());
  g.Seconds(2);
  const float score = g.Gm().prevScore;
  EXPECT_GT(score, 70);  // about 2 s at 4 units a second, ten points a unit
  EXPECT_EQ(g.Gm().ScoreText->Value(), FormatWhole(score));
  EXPECT_EQ(g.e.PlayerPrefs().GetInt("HighScore"), RoundToInt(score));
}

// ---------------------------------------------------------------- contacts and the fall

// What touching each kind of volume in mid-leap does, in the real scene. The
// hazard is placed so that its volume sits on the leaping ninja.
struct ContactCase {
  const char* what;
  int index;  // into ObjectList; -1: the shield pickup
  std::function<void(GamePlay&)> expect;
};

Collider2D* FirstVolume(GameObject& go) {
  if (auto* c = go.GetComponent<Collider2D>();
      c && go.Tag() != "Untagged" && !go.MarkedForDestroy())
    return c;
  for (int k = 0; k < go.GetTransform().ChildCount(); ++k)
    if (Collider2D* c = FirstVolume(go.GetTransform().GetChild(k)->GetGameObject())) return c;
  return nullptr;
}

TEST(GamePlaySceneTest, WhatTouchingEachHazardInMidLeapDoes) {
  auto boost = [] { return BoostController::Instance.Get(); };
  const ContactCase cases[] = {
      {"a squirrel is beaten for a squirrel point", 0,
       [&](GamePlay& g) {
         EXPECT_EQ(boost()->SquirrelInt, 1);
         EXPECT_FALSE(g.Pc().IsLevelFailed);
       }},
      {"a roof ends the run", 1, [](GamePlay& g) { EXPECT_TRUE(g.Pc().IsLevelFailed); }},
      {"a bird is beaten for a bird point", 2,
       [&](GamePlay& g) {
         EXPECT_EQ(boost()->BirdInt, 1);
         EXPECT_FALSE(g.Pc().IsLevelFailed);
       }},
      {"a spike is beaten for a spike point", 3,
       [&](GamePlay& g) {
         EXPECT_EQ(boost()->SpikeInt, 1);
         EXPECT_FALSE(g.Pc().IsLevelFailed);
       }},
      {"a bomb is beaten for a bomb point", 4,
       [&](GamePlay& g) {
         EXPECT_EQ(boost()->BombInt, 1);
         EXPECT_FALSE(g.Pc().IsLevelFailed);
       }},
      {"the running ninja ends the run", 5, [](GamePlay& g) { EXPECT_TRUE(g.Pc().IsLevelFailed); }},
      {"a shield pickup shields the ninja", -1,
       [](GamePlay&) {
         EXPECT_TRUE(PlayerCollider::Instance->IsShilded);
         EXPECT_TRUE(PlayerCollider::Instance->ShildObj->ActiveSelf());
       }},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.what);
    GamePlay g(3, false, false,
               50);  // one physics step a frame: the contact comes before any update
    ASSERT_TRUE(g.OpenPlay());
    g.Tap();
    ASSERT_TRUE(g.Until(
        [&] { return g.Pc().IsInAir && g.Ninja().GetTransform().LocalPosition().x > -1.2f; }, 1));
    ObstacleGenerator& gen = g.Generator();
    GameObject& root =
        g.e.Instantiate(c.index < 0 ? gen.ShildObj : gen.ObjectList[static_cast<size_t>(c.index)],
                        &*gen.ObstacleParent);
    Collider2D* volume = FirstVolume(root);
    ASSERT_NE(volume, nullptr);
    Collider2D::Bounds mine = g.Ninja().GetComponent<Collider2D>()->WorldBounds(),
                       its = volume->WorldBounds();
    // Where the ninja will be after the next step.
    Vec3 onNinja{mine.cx + tuning::kStartLeapSpeed * 0.02f,
                 mine.cy + tuning::kStartClimbSpeed * 0.02f};
    // A thrown projectile flies on its own; anything else moves with its root.
    Transform& moved =
        volume->GetGameObject().CompareTag("Spikes") ? volume->GetTransform() : root.GetTransform();
    moved.SetPosition(moved.Position() + onNinja - Vec3{its.cx, its.cy});
    g.Frame();
    g.Frame();
    c.expect(g);
  }
}

// A shield gained during a fall goes again on the fall's next step, with its
// loss effect and haptic, and the shield button comes back for after a revive.
TEST(GamePlaySceneTest, AShieldTouchedDuringAFallIsLostWithItsEffectAndTheButtonReturns) {
  RecordingHaptics haptics;  // outlives the scene's use of it
  GamePlay g(3, false, false, 50);
  g.e.SetHaptics(&haptics);
  ASSERT_TRUE(g.OpenPlay());
  Button& button = *UIManager::Instance->ShieldObj;
  ASSERT_TRUE(button.interactable);
  g.Pc().FallDownPlayer();
  g.Seconds(0.2);

  ObstacleGenerator& gen = g.Generator();
  GameObject& pickup = g.e.Instantiate(gen.ShildObj, &*gen.ObstacleParent);
  Collider2D* volume = FirstVolume(pickup);
  ASSERT_NE(volume, nullptr);
  Collider2D::Bounds mine = g.Ninja().GetComponent<Collider2D>()->WorldBounds(),
                     its = volume->WorldBounds();
  pickup.GetTransform().SetPosition(pickup.GetTransform().Position() +
                                    Vec3{mine.cx - its.cx, mine.cy - its.cy});
  PlayerCollider& contacts = *PlayerCollider::Instance;
  Transform& ninja = g.Ninja().GetTransform();
  g.Frame();  // the touch, after the fall's step: the shield is gained
  ASSERT_TRUE(contacts.ShildObj->ActiveSelf());
  ASSERT_FALSE(button.interactable);
  const size_t before = haptics.played.size();

  g.Frame();  // the fall's next step clears it: the loss shows
  EXPECT_FALSE(contacts.IsShilded);
  EXPECT_FALSE(contacts.ShildObj->ActiveSelf());
  EXPECT_TRUE(ninja.Find("ShildEnd")->GetGameObject().ActiveSelf());
  EXPECT_FALSE(ninja.Find("ShildStart")->GetGameObject().ActiveSelf());
  ASSERT_EQ(haptics.played.size(), before + 1);
  EXPECT_EQ(haptics.played.back(), HapticPreset::RigidImpact);  // OnDestroyShield
  EXPECT_TRUE(button.interactable);

  g.Seconds(0.5);  // the fall goes on: nothing more changes
  EXPECT_TRUE(button.interactable);
  EXPECT_EQ(haptics.played.size(), before + 1);
}

// After a fall the scene's revive offer drains into its fail screen, whose
// retry button reloads the run (no advert service: the plain path).
TEST(GamePlaySceneTest, AFallOpensTheReviveOfferThenTheFailScreenWhoseRetryReloads) {
  GamePlay g;
  ASSERT_TRUE(g.OpenPlay());
  g.Seconds(1);
  g.Pc().FallDownPlayer();
  auto shown = [&](const char* name) {
    GameObject* go = g.e.Find(name);
    return go && go->ActiveInHierarchy();
  };
  ASSERT_TRUE(g.Until([&] { return shown("SaveMePanel"); }, 3));
  EXPECT_FALSE(g.Gm().Topper->ActiveSelf());
  ASSERT_TRUE(g.Until([&] { return shown("FailedPanel"); }, 5.2));
  EXPECT_FALSE(shown("SaveMePanel"));
  EXPECT_EQ(UIManager::Instance->CurrentScore->Value(),
            std::to_string(RoundToInt(g.Gm().prevScore)));
  EXPECT_TRUE(shown("NewHighScoreText"));  // the first run is the best so far

  g.e.Find("Retry")->GetComponent<Button>()->Click();
  g.Frame();
  int loads = 0;
  for (auto& l : g.e.Logger().Lines()) loads += l == "[info] loaded scene \"3.GamePlay\"";
  EXPECT_EQ(loads, 2);
  EXPECT_FALSE(shown("FailedPanel"));
}

// ---------------------------------------------------------------- the offer and the best

TEST(GamePlaySceneTest,
     OnlineTheFirstRewardOfferOpensInSlowMotionAndItsButtonAsksForARewardedAdvert) {
  GamePlay g(1, false, true);
  AdsManager* ads = nullptr;
  g.e.Build([&] { ads = &g.e.Create("AdsManager").AddComponent<AdsManager>(); });
  ASSERT_TRUE(g.Until([&] { return g.Gm().IsGameStarted; }, 5));
  const double opened = g.e.Time().Time();
  EXPECT_FALSE(g.Shown("FirstRewardOptionObj"));
  ASSERT_TRUE(g.Until([&] { return g.Shown("FirstRewardOptionObj"); }, 0.5));
  EXPECT_NEAR(g.e.Time().Time() - opened, 0.25, 1 / g.fps + 1e-6);
  EXPECT_FLOAT_EQ(g.e.Time().TimeScale(), 0.15f);
  EXPECT_FLOAT_EQ(g.e.Time().FixedDeltaTime(), 0.02f * 0.15f);
  EXPECT_FALSE(g.Gm().CanJump);
  g.Key(Key::Back);  // the offer is no time to pause
  g.Frame();
  EXPECT_FALSE(UIManager::PausePanelShowing());

  // The art kit lists its badges squirrel, bird, spike, bomb; the offer wants bomb first.
  FirstRewardOption& offer = *g.e.FindObjectOfType<FirstRewardOption>();
  const std::vector<SpriteRef> order = {Art().boostPip[3], Art().boostPip[2], Art().boostPip[1],
                                        Art().boostPip[0]};
  ASSERT_EQ(offer.AllBoosters.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(offer.AllBoosters[i]->name, order[i]->name) << i;
  ASSERT_TRUE(offer.MyImg);
  EXPECT_EQ(offer.MyImg->sprite, offer.AllBoosters[static_cast<size_t>(offer.RandomInt)]);

  Button& button = *g.e.Find("ShowRewardAd")->GetComponent<Button>();
  EXPECT_EQ(button.BoundOperations(), std::vector<std::string_view>{"ShowRewardAd"});
  button.Click();
  ASSERT_TRUE(ads->m_methodToCall) << "a rewarded advert was asked for";
  ads->m_methodToCall();  // it paid out
  EXPECT_TRUE(BoostController::Instance->IsBoosted);
  g.Frame();
  EXPECT_FALSE(g.Shown("FirstRewardOption"));
  EXPECT_TRUE(g.Gm().CanJump);
  EXPECT_FLOAT_EQ(g.e.Time().TimeScale(), 1);
  EXPECT_FLOAT_EQ(g.e.Time().FixedDeltaTime(), 0.02f);
}

TEST(GamePlaySceneTest, AnOfferLeftAloneGoesAfterItsTimeAndPlayOpens) {
  GamePlay g;
  ASSERT_TRUE(g.Until([&] { return g.Shown("FirstRewardOptionObj"); }, 5));
  const double shown = g.e.Time().UnscaledTime();
  ASSERT_TRUE(g.Until([&] { return g.Gm().CanJump; }, 6));
  // 0.7 s of game time at 0.15 of the speed.
  EXPECT_NEAR(g.e.Time().UnscaledTime() - shown, 0.7 / 0.15, 0.05);
  g.Frame();
  EXPECT_EQ(g.e.Find("FirstRewardOptionObj"), nullptr);
  EXPECT_FLOAT_EQ(g.e.Time().TimeScale(), 1);
  EXPECT_TRUE(g.Gm().Topper->ActiveInHierarchy());
}

TEST(GamePlaySceneTest, TheHighScoreMarkerCelebratesAtTheBestHeightAtHalfSpeed) {
  constexpr int kBest = 100;
  GamePlay g(1, false, false, 60, {},
             [](GamePlay& p) { p.e.PlayerPrefs().SetInt("HighScore", kBest); });
  g.Offline();
  HighScoreManage* marker = g.e.FindObjectOfType<HighScoreManage>();
  ASSERT_NE(marker, nullptr);
  Transform& m = marker->GetTransform();
  ASSERT_EQ(m.ChildCount(), 1 + HighScoreManage::kEffects);
  EXPECT_TRUE(m.GetChild(0)->GetGameObject().ActiveSelf()) << "its look";
  ASSERT_EQ(marker->Effects.size(), static_cast<size_t>(HighScoreManage::kEffects));
  for (int i = 0; i < HighScoreManage::kEffects; ++i) {
    GameObject& fx = m.GetChild(i + 1)->GetGameObject();
    EXPECT_FALSE(fx.ActiveSelf()) << fx.Name();
    EXPECT_EQ(marker->Effects[static_cast<size_t>(i)].Get(), &fx) << i;
  }
  // Where the score reaches the best.
  EXPECT_FLOAT_EQ(m.Position().y, g.Gm().InitialPos + kBest / 10.0f);

  ASSERT_TRUE(g.Until([&] { return marker->LoopOnce; }, 10));
  EXPECT_NEAR(m.Position().y - g.Pc().GetTransform().Position().y, HighScoreManage::kReach, 0.1f);
  EXPECT_FLOAT_EQ(g.e.Time().TimeScale(), 0.5f);
  EXPECT_FLOAT_EQ(g.e.Time().FixedDeltaTime(), 0.01f);

  // The effects come on in order, a tenth of a second of game time apart.
  std::vector<int> order;
  const double began = g.e.Time().UnscaledTime();
  for (int frame = 0; frame < 4 * 60 && order.size() < marker->Effects.size(); ++frame) {
    for (int i = 0; i < HighScoreManage::kEffects; ++i)
      if (m.GetChild(i + 1)->GetGameObject().ActiveSelf() &&
          std::find(order.begin(), order.end(), i) == order.end())
        order.push_back(i);
    if (order.size() < marker->Effects.size()) g.Frame();
  }
  std::vector<int> expected(HighScoreManage::kEffects);
  for (int i = 0; i < HighScoreManage::kEffects; ++i) expected[static_cast<size_t>(i)] = i;
  EXPECT_EQ(order, expected);
  // Ten waits at half speed, then normal speed for the last.
  EXPECT_NEAR(g.e.Time().UnscaledTime() - began, 10 * 0.1 / 0.5, 0.05);
  EXPECT_FLOAT_EQ(g.e.Time().TimeScale(), 1);
  EXPECT_FLOAT_EQ(g.e.Time().FixedDeltaTime(), 0.02f);
}

TEST(GamePlaySceneTest, EscapePausesTheRunAndPressedAgainContinuesIt) {
  GamePlay g;
  g.Offline();
  g.Key(Key::Back);  // the countdown shows: nothing to pause
  g.Frame();
  EXPECT_FALSE(g.Shown("PausePanel"));
  ASSERT_TRUE(g.OpenPlay());
  g.Seconds(0.5);

  g.Key(Key::Back);
  g.Frame();
  ASSERT_TRUE(UIManager::PausePanelShowing());
  const float y = g.Pc().GetTransform().Position().y;
  g.Seconds(1);
  EXPECT_FLOAT_EQ(g.Pc().GetTransform().Position().y, y) << "paused";

  g.Key(Key::Back);
  g.Frame();
  EXPECT_FALSE(UIManager::PausePanelShowing());
  EXPECT_EQ(g.Countdown(), "3") << "continuing counts down again";
  g.Key(Key::Back);  // during that countdown: nothing
  g.Frame();
  EXPECT_FALSE(UIManager::PausePanelShowing());

  ASSERT_TRUE(g.OpenPlay());
  g.Pc().FallDownPlayer();
  g.Frame();
  g.Key(Key::Back);  // after a fall: nothing
  g.Frame();
  EXPECT_FALSE(UIManager::PausePanelShowing());
}

TEST(GamePlaySceneTest, WithSoundAndMusicOffTheRunStartsInSilence) {
  for (int pref : {0, 1}) {
    Mixer mixer;
    MixerOut out(mixer);
    float peak = 0;
    {
      GamePlay g(1, false, false, 60, {}, [&](GamePlay& p) {
        p.content.sound = &Sounds();
        p.e.PlayerPrefs().SetInt("SoundPref", pref);
        p.e.PlayerPrefs().SetInt("MusicPref", pref);
        p.e.SetAudio(&out);
      });
      const int perFrame = kAudioRate / 60;
      std::vector<float> stereo(2 * static_cast<size_t>(perFrame));
      for (int frame = 0; frame < 60; ++frame) {  // the first second
        mixer.Mix(stereo.data(), perFrame);
        for (float v : stereo) peak = std::max(peak, std::fabs(v));
        g.Frame();
      }
      g.e.SetAudio(nullptr);
    }
    if (pref == 0)
      EXPECT_EQ(peak, 0.0f) << "sound and music off";
    else
      EXPECT_GT(peak, 0.01f) << "music on: the recording hears it";
  }
}

// ---------------------------------------------------------------- the same run twice

// The observable state of a run, once a second: the ninja, the hazards, the score.
std::string Trace(GamePlay& g) {
  std::ostringstream out;
  Vec3 p = g.Ninja().GetTransform().Position();
  out << p.x << ' ' << p.y << ' ' << g.Gm().prevScore << ' ' << g.Pc().IsLevelFailed << ':';
  Transform& hazards = g.Generator().ObstacleParent->GetTransform();
  for (int i = 0; i < hazards.ChildCount(); ++i) {
    Transform& h = *hazards.GetChild(i);
    out << ' ' << h.GetGameObject().Name() << '@' << h.Position().x << ',' << h.Position().y;
  }
  return out.str();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GamePlaySceneTest, TheSameSeedAndTapsPlayTheSameRun) {
  const std::string dir = ::testing::TempDir();
  std::vector<std::string> traces[2], logs[2];
  std::string prefs[2];
  for (int run = 0; run < 2; ++run) {
    const std::string file = dir + "/gameplay_determinism_" + std::to_string(run) + ".json";
    std::remove(file.c_str());
    {
      GamePlay g(42, false, false, 60, file);
      for (int frame = 1; frame <= 60 * 45; ++frame) {
        if (frame % 47 == 0) g.Tap();  // a tap about every 0.8 s, hazards or not
        g.Frame();
        if (frame % 60 == 0) traces[run].push_back(Trace(g));
      }
      logs[run] = g.e.Logger().Lines();
      g.e.Shutdown();
    }
    prefs[run] = ReadFile(file);
  }
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_EQ(prefs[0], prefs[1]);
  EXPECT_NE(prefs[0].find("HighScore"), std::string::npos);
  // The run met hazards: the trace is not trivially the same.
  EXPECT_NE(traces[0].back().find('@'), std::string::npos);
}

// ---------------------------------------------------------------- autoplay and boot

TEST(GamePlaySceneTest, AutoplayClimbsForTwoMinutesAndLeavesABestScore) {
  GamePlay g(1, true);
  ASSERT_TRUE(AutoPlayer::Instance);
  g.Seconds(120);
  EXPECT_GT(AutoPlayer::Instance->TapCount(), 10);
  // 2000 points is the first 45 s survived; a player that never taps meets
  // its first squirrel within 10 s.
  EXPECT_GT(g.e.PlayerPrefs().GetInt("HighScore"), 2000);
}

TEST(GamePlaySceneTest, TheAutoPlayerIsMadeOnceAndSurvivesAReload) {
  GamePlay g(1, true);
  AutoPlayer* first = AutoPlayer::Instance.Get();
  AddAutoPlayer(g.e);
  g.e.Scenes().LoadScene("3.GamePlay");
  g.Seconds(0.1);
  EXPECT_EQ(AutoPlayer::Instance.Get(), first);
  std::vector<AutoPlayer*> all;
  g.e.FindObjectsOfType(all);
  EXPECT_EQ(all.size(), 1u);
}

TEST(GamePlaySceneTest, WithoutAnyServiceTheBootStillReachesARunOnAFreshInstall) {
  Content content;
  Engine e(1);
  e.Logger().SetStdout(false);
  RegisterScenes(e, content);
  ASSERT_EQ(e.Scenes().NameAt(0), "0.Boot");
  e.Scenes().LoadScene("0.Boot");
  // Boot, the loading bar (a few seconds), home, where a first start takes two
  // presses of start (the first shows how to play), the run.
  for (int i = 0; i < 20 * 60 && e.Scenes().ActiveName() != "2.Home"; ++i) e.Frame(1 / 60.0);
  ASSERT_TRUE(HomeController::instance);
  for (int press = 0; press < 2; ++press) {
    HomeController::instance->StartGame();
    e.Frame(1 / 60.0);
  }
  for (int i = 0; i < 60 && e.Scenes().ActiveName() != "3.GamePlay"; ++i) e.Frame(1 / 60.0);
  EXPECT_EQ(e.Scenes().ActiveName(), "3.GamePlay");
  EXPECT_EQ(e.PlayerPrefs().GetInt("SoundPref"), 1);
  EXPECT_EQ(e.PlayerPrefs().GetString("CurrentSelectedBG"), "1");
  EXPECT_TRUE(GameManager::Instance);
}

}  // namespace
}  // namespace tw
