// The real gameplay scene, run headless: countdown, climb, leap, score, the
// hazard templates as the behaviours expect them, determinism and autoplay.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/GamePlayScene.h"
#include "content/GamePlayTemplates.h"
#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "hazards/BirdController.h"
#include "hazards/BoostController.h"
#include "hazards/RoofController.h"
#include "hazards/RunningNinja.h"
#include "hazards/ShildController.h"
#include "hazards/SpikeNinja.h"
#include "hazards/SquirrelController.h"
#include "platform/engine.h"
#include "run/AutoPlayer.h"
#include "run/FirstRunDefaults.h"
#include "run/GameManager.h"
#include "run/ObstacleGenerator.h"
#include "run/PlayerCollider.h"
#include "run/PlayerController.h"
#include "run/Rotator.h"
#include "screens/HomeController.h"
#include "screens/UIManager.h"

namespace tw {
namespace {

// Painted once for the tests that look at pictures.
const art::ArtKit& Art() {
  static const art::ArtKit kit = art::MakeArtKit();
  return kit;
}

struct GamePlay {
  Content content;  // outlives the engine's use of the scenes
  Engine e;
  double fps;

  explicit GamePlay(uint64_t seed = 1, bool autoplay = false, bool pictures = false,
                    double framesPerSecond = 60, std::string prefsFile = {})
      : e(seed), fps(framesPerSecond) {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
    content.autoplay = autoplay;
    if (pictures) content.art = &Art();
    if (!prefsFile.empty()) e.PlayerPrefs().Open(prefsFile, e.Logger());
    ApplyFirstRunDefaults(e.PlayerPrefs());
    RegisterScenes(e, content);
    e.Scenes().LoadScene("3.GamePlay");
    Frame();
  }

  void Frame() { e.Frame(1 / fps); }
  void Seconds(double s) {
    for (int i = 0, n = static_cast<int>(s * fps + 0.5); i < n; ++i) Frame();
  }
  // Frames until `done` holds, at most `limit` seconds; false when it never did.
  bool Until(const std::function<bool()>& done, double limit = 10) {
    for (int i = 0, n = static_cast<int>(limit * fps); i < n; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Tap() {
    InputEvent ev{};
    ev.kind = InputEvent::Kind::Tap;
    e.Input().Push(ev);
  }

  GameManager& Gm() { return *GameManager::Instance; }
  PlayerController& Pc() { return *PlayerController::Instance; }
  GameObject& Ninja() { return *Pc().PlayerObj; }
  bool Playing() { return Gm().IsGameStarted && Gm().CanJump; }
  ObstacleGenerator& Generator() { return *e.FindObjectOfType<ObstacleGenerator>(); }

  // What the countdown shows now: its number, the start label, or nothing.
  std::string Countdown() {
    Text& label = *Gm().CountDownText;
    if (!label.GetGameObject().ActiveInHierarchy()) return "";
    if (label.Enabled()) return label.Value();
    Text* start = label.GetTransform().GetChild(0)->GetGameObject().GetComponent<Text>();
    return start && start->Enabled() ? start->Value() : "";
  }
  // Every change of the countdown until it hides.
  std::vector<std::string> WatchCountdown() {
    std::vector<std::string> seen;
    for (int i = 0; i < 10 * fps; ++i) {
      std::string now = Countdown();
      if (now.empty()) break;
      if (seen.empty() || seen.back() != now) seen.push_back(now);
      Frame();
    }
    return seen;
  }
  bool OpenPlay() {
    return Until([&] { return Playing(); });
  }
};

std::vector<std::string> Sequence(const char* startLabel) { return {"3", "2", "1", startLabel}; }

// ---------------------------------------------------------------- the run

TEST(GamePlaySceneTest, TheCountdownShowsThreeTwoOneAndTheStartLabelThenPlayOpens) {
  GamePlay g;
  EXPECT_FALSE(g.Gm().IsGameStarted);
  EXPECT_EQ(g.WatchCountdown(), Sequence("CLIMB!"));
  ASSERT_TRUE(g.Until([&] { return g.Gm().IsGameStarted; }, 0.2));
  // Online, the overlay and the taps come a quarter of a second later.
  EXPECT_FALSE(g.Gm().CanJump);
  ASSERT_TRUE(g.Until([&] { return g.Gm().CanJump; }, 0.5));
  EXPECT_TRUE(g.Gm().Topper->ActiveInHierarchy());
  // Three beats and a second for the start label.
  EXPECT_NEAR(g.e.Time().Time(), 3 * tuning::kCountdownBeat + 1 + 0.25, 0.1);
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

// ---------------------------------------------------------------- templates

// What each hazard, placed 10 above the ninja, must offer its behaviour and the
// contact rules: the list is easiest first.
struct TemplateCase {
  const char* what;
  std::function<void(GameObject&)> check;
};

void ExpectProjectiles(GameObject& root, const char* parentName) {
  ASSERT_GE(root.GetTransform().ChildCount(), 2);
  GameObject& throwPart = root.GetTransform().GetChild(1)->GetGameObject();
  EXPECT_EQ(throwPart.Name(), parentName);
  Animator* anim = throwPart.GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_FALSE(anim->Enabled()) << "the throw waits for the player";
  ASSERT_GE(throwPart.GetTransform().ChildCount(), 3) << "two throws and the extra one at child 1";
  for (int i = 0; i < throwPart.GetTransform().ChildCount(); ++i) {
    GameObject& p = throwPart.GetTransform().GetChild(i)->GetGameObject();
    EXPECT_EQ(p.Tag(), "Spikes") << p.Name();
    EXPECT_NE(p.GetComponent<SpriteRenderer>(), nullptr) << p.Name();
    EXPECT_NE(p.GetComponent<Collider2D>(), nullptr) << p.Name();
    EXPECT_NE(p.GetComponent<Rotator>(), nullptr) << p.Name();
    ASSERT_GE(p.GetTransform().ChildCount(), 2) << p.Name();
    EXPECT_FALSE(p.GetTransform().GetChild(0)->GetGameObject().ActiveSelf())
        << "hit effect of " << p.Name();
    EXPECT_TRUE(p.GetTransform().GetChild(1)->GetGameObject().ActiveSelf())
        << "visual of " << p.Name();
  }
}

const std::vector<TemplateCase>& HazardCases() {
  static const std::vector<TemplateCase> cases = {
      {"squirrel",
       [](GameObject& root) {
         EXPECT_NE(root.GetComponent<SquirrelController>(), nullptr);
         GameObject& body = root.GetTransform().GetChild(0)->GetGameObject();
         EXPECT_EQ(body.Tag(), "Squirrel");
         EXPECT_EQ(body.Name(), "Squirrel");
         EXPECT_NE(body.GetComponent<Collider2D>(), nullptr);
         EXPECT_FALSE(root.GetTransform().GetChild(1)->GetGameObject().ActiveSelf());
       }},
      {"roof",
       [](GameObject& root) {
         EXPECT_NE(root.GetComponent<RoofController>(), nullptr);
         Transform& pieces = *root.GetTransform().GetChild(0);
         ASSERT_EQ(pieces.ChildCount(), 2);
         for (int i = 0; i < 2; ++i) {
           GameObject& piece = pieces.GetChild(i)->GetGameObject();
           EXPECT_EQ(piece.Tag(), "Roof");
           EXPECT_NE(piece.GetComponent<SpriteRenderer>(), nullptr);
           EXPECT_NE(piece.GetComponent<Collider2D>(), nullptr);
           EXPECT_FALSE(piece.GetTransform().GetChild(0)->GetGameObject().ActiveSelf());
         }
       }},
      {"bird",
       [](GameObject& root) {
         EXPECT_NE(root.GetComponent<BirdController>(), nullptr);
         ASSERT_NE(root.GetComponent<Animator>(), nullptr);
         EXPECT_FALSE(root.GetComponent<Animator>()->Enabled()) << "the attack waits";
         GameObject& volume = root.GetTransform().GetChild(0)->GetChild(0)->GetGameObject();
         EXPECT_EQ(volume.Tag(), "Bird");
         EXPECT_EQ(volume.Name(), "Bird");
         EXPECT_NE(volume.GetComponent<Collider2D>(), nullptr);
         EXPECT_FALSE(root.GetTransform().GetChild(1)->GetGameObject().ActiveSelf());
       }},
      {"spike ninja",
       [](GameObject& root) {
         EXPECT_EQ(root.Name(), "1.SpikeNinja");
         EXPECT_NE(root.GetComponent<SpikeNinja>(), nullptr);
         ExpectProjectiles(root, "SpikeParent");
       }},
      {"bomb ninja",
       [](GameObject& root) {
         EXPECT_NE(root.Name(), "1.SpikeNinja");
         EXPECT_NE(root.GetComponent<SpikeNinja>(), nullptr);
         ExpectProjectiles(root, "BombParent");
       }},
      {"running ninja",
       [](GameObject& root) {
         EXPECT_NE(root.GetComponent<RunningNinja>(), nullptr);
         ASSERT_NE(root.GetComponent<Animator>(), nullptr);
         EXPECT_TRUE(root.GetComponent<Animator>()->Enabled()) << "it runs as soon as it is placed";
         GameObject& runner = root.GetTransform().GetChild(0)->GetGameObject();
         EXPECT_EQ(runner.Tag(), "RunningNinja");
         EXPECT_NE(runner.GetComponent<Collider2D>(), nullptr);
       }},
  };
  return cases;
}

// Every renderer and image of a tree has its picture.
void ExpectPictures(GameObject& go) {
  if (auto* s = go.GetComponent<SpriteRenderer>()) {
    EXPECT_TRUE(s->sprite) << go.Name();
  }
  if (auto* i = go.GetComponent<UiImage>()) {
    EXPECT_TRUE(i->sprite) << go.Name();
  }
  for (int k = 0; k < go.GetTransform().ChildCount(); ++k)
    ExpectPictures(go.GetTransform().GetChild(k)->GetGameObject());
}

TEST(GamePlaySceneTest, EveryHazardTemplateHasTheStructureItsBehaviourNeeds) {
  GamePlay g(1, false, true);
  ObstacleGenerator& gen = g.Generator();
  ASSERT_EQ(gen.ObjectList.size(), HazardCases().size());
  GameObject& parent = *gen.ObstacleParent;
  for (size_t i = 0; i < gen.ObjectList.size(); ++i) {
    SCOPED_TRACE(HazardCases()[i].what);
    GameObject& root = g.e.Instantiate(gen.ObjectList[i], &parent);
    HazardCases()[i].check(root);
    ExpectPictures(root);
  }
  GameObject& shield = g.e.Instantiate(gen.ShildObj, &parent);
  EXPECT_NE(shield.GetComponent<ShildController>(), nullptr);
  GameObject& volume = shield.GetTransform().GetChild(0)->GetChild(1)->GetGameObject();
  EXPECT_EQ(volume.Tag(), "Shield");
  EXPECT_NE(volume.GetComponent<Collider2D>(), nullptr);
  ExpectPictures(shield);

  // They all live through a few seconds of play far above the ninja without a complaint.
  g.Seconds(3);
  EXPECT_EQ(g.e.Logger().ErrorCount(), 0);
  for (const std::string& line : g.e.Logger().Lines())
    if (line.rfind("[info] loaded scene", 0) != 0) ADD_FAILURE() << line;
}

TEST(GamePlaySceneTest, TheWholeSceneIsDressedInPictures) {
  GamePlay g(1, false, true);
  std::vector<SpriteRenderer*> sprites;
  g.e.FindObjectsOfType(sprites);
  ASSERT_GT(sprites.size(), 10u);
  for (SpriteRenderer* s : sprites) EXPECT_TRUE(s->sprite) << s->GetGameObject().Name();
  std::vector<UiImage*> images;
  g.e.FindObjectsOfType(images);
  for (UiImage* i : images) EXPECT_TRUE(i->sprite) << i->GetGameObject().Name();
  // Background 1's sky is the camera's clear colour.
  EXPECT_EQ(g.e.MainCamera()->clearColor, Art().backgrounds[0].sky);
}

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

// The fall and the revive hide the ninja's children 0 to 4; the shield's
// children sit after them, where neither reaches.
TEST(GamePlaySceneTest, TheShieldChildrenLieOutsideThePosesAFallHides) {
  GamePlay g;
  Transform& ninja = g.Ninja().GetTransform();
  ASSERT_GE(ninja.ChildCount(), 8);
  for (const char* name : {"ShildStart", "ShildEnd", "ShildObj"}) {
    Transform* child = ninja.Find(name);
    ASSERT_NE(child, nullptr) << name;
    EXPECT_GT(child->SiblingIndex(), 4) << name;
  }
  EXPECT_EQ(ninja.GetChild(0)->GetGameObject().Name(), "InAir");
  EXPECT_EQ(ninja.GetChild(1)->GetGameObject().Name(), "Falling");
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
