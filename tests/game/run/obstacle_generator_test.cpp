/*
 * Checks when and where hazards and pickups appear. Hazards come from a counter that advances in
 * each step of running play and is compared with TargetInt, while pickups come from a chain of
 * delayed ShildSpawnWait calls that renews itself. Both are placed under ObstacleParent, and both
 * are held back while the countdown or the pause shows. The tests either let frames pass to check
 * the timing or call the spawn methods directly to check a single placement.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/run/ObstacleGenerator.h"
#include "run_fixture.h"

namespace tw {
namespace {

using testing::RunScene;

// The run scene plus "ObstacleParent" and a generator following the player,
// with six plain hazard templates named "Hazard0".."Hazard5".
struct SpawnScene : RunScene {
  GameObject* parent = nullptr;
  ObstacleGenerator* gen = nullptr;

  explicit SpawnScene(bool withPickup = true) {
    e.Build([&] {
      parent = &e.Create("ObstacleParent");
      gen = &e.Create("Spawner").AddComponent<ObstacleGenerator>();
      gen->ObjToFollow = player;
      // Height 7 and depth 3 are there to be overridden, and x 1.5 to be kept; the placement test
      // tells them apart.
      for (int k = 0; k < 6; ++k)
        gen->ObjectList.push_back([k](Engine& en) -> GameObject& {
          GameObject& h = en.Create("Hazard" + std::to_string(k));
          h.GetTransform().SetLocalPosition({1.5f, 7, 3});
          return h;
        });
      if (withPickup) gen->ShildObj = [](Engine& en) -> GameObject& { return en.Create("Pickup"); };
    });
  }
  int Placed(const std::string& prefix = "Hazard") const {
    int n = 0;
    // A match at position 0 means the name starts with the prefix, so hazards and pickups under
    // the same parent are counted apart.
    for (int i = 0; i < parent->GetTransform().ChildCount(); ++i)
      if (parent->GetTransform().GetChild(i)->GetGameObject().Name().rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

TEST(ObstacleGenerator, TheFirstHazardComesInThe172ndStepOfPlayAndEachNextGapPlusOneStepsLater) {
  SpawnScene s;
  s.Frames();
  s.OpenPlay();
  // The counter starts at -70 and stands at 101 after 171 steps, which the 172nd step acts on. A
  // turn leaves it at 1, so with a gap of 50 it reaches 51 after 50 steps and the 51st places the
  // next hazard.
  s.Frames(171);
  EXPECT_EQ(s.Placed(), 0);
  s.Frames();
  ASSERT_EQ(s.Placed(), 1);

  for (int turn = 0; turn < 6; ++turn) {
    const int gap = s.gen->TargetInt;
    EXPECT_TRUE(gap == 50 || gap == 100 || gap == 150) << gap;
    const int before = s.Placed();
    s.Frames(gap);
    EXPECT_EQ(s.Placed(), before) << "turn " << turn;
    s.Frames();
    EXPECT_EQ(s.Placed(), before + 1) << "turn " << turn;
  }
}

TEST(ObstacleGenerator, ABoostCountsThreeAStepSoTheFirstTurnComesInStep58) {
  SpawnScene s;
  s.Frames();
  s.OpenPlay();
  s.boost->IsBoosted = true;
  // -70 + 57 x 3 = 101, the same value that takes 171 steps without a boost.
  s.Frames(57);
  EXPECT_EQ(s.Placed(), 0);
  s.Frames();
  EXPECT_EQ(s.Placed(), 1);
}

TEST(ObstacleGenerator, CountingPausesWhilePlayIsNotRunning) {
  SpawnScene s;
  s.Frames(30);  // countdown: nothing counted
  EXPECT_EQ(s.gen->IncreasingInt, -70);
  s.OpenPlay();
  s.Frames(100);
  EXPECT_EQ(s.gen->IncreasingInt, 30);
  s.gm->IsGameStarted = false;  // a fall
  s.Frames(100);
  EXPECT_EQ(s.gen->IncreasingInt, 30);
}

TEST(ObstacleGenerator, ATurnInSlowMotionPlacesNothingButStillResetsTheCounters) {
  for (float scale : {0.15f, 0.5f}) {
    SpawnScene s;
    s.Frames();
    s.OpenPlay();
    s.Frames(171);
    s.e.Time().SetTimeScale(scale);
    s.e.Time().SetFixedDeltaTime(0.02f * scale);  // the game's slow motion keeps the step rate
    s.Frames();
    EXPECT_EQ(s.Placed(), 0) << scale;
    // The reset happens even though nothing was placed; without it the turn would still be due in
    // the next step.
    EXPECT_EQ(s.gen->IncreasingInt, 1) << scale;
    EXPECT_TRUE(s.gen->TargetInt == 50 || s.gen->TargetInt == 100 || s.gen->TargetInt == 150);
  }
}

TEST(ObstacleGenerator, TheScoreBandsWidenTheDraw) {
  struct Case {
    float score;
    int eligible;
  };
  // The upper limits belong to the lower band: 600 still draws from 2 and 600.5 from 3. A score of
  // 0 or less falls outside the bands and draws from all six.
  const Case cases[] = {{0.5f, 2}, {600, 2},     {600.5f, 3}, {1500, 3}, {1500.5f, 4},
                        {6000, 4}, {6000.5f, 6}, {0, 6},      {-10, 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(ObstacleGenerator::EligibleCount(c.score), c.eligible) << c.score;
    SpawnScene s;
    s.Frames();
    s.OpenPlay();
    std::set<std::string> drawn;
    // 200 draws make it next to impossible to miss an eligible hazard by chance, so the sets can
    // be compared exactly.
    for (int k = 0; k < 200; ++k) {
      s.gm->ScoreInt = c.score;
      s.gen->SpawnObstacle();
    }
    for (int i = 0; i < s.parent->GetTransform().ChildCount(); ++i)
      drawn.insert(s.parent->GetTransform().GetChild(i)->GetGameObject().Name());
    std::set<std::string> expected;
    for (int k = 0; k < c.eligible; ++k) expected.insert("Hazard" + std::to_string(k));
    EXPECT_EQ(drawn, expected) << c.score;
  }
}

TEST(ObstacleGenerator, AHazardGoesUnderObstacleParentTenAboveThePlayerAtDepthZero) {
  SpawnScene s;
  // The parent's height of 100 must not show in the result: x is 0.5 + 1.5 = 2, height is 12 + 10
  // = 22.
  s.parent->GetTransform().SetPosition({0.5f, 100, 0});
  s.player->GetTransform().SetPosition({0, 12, 0});
  s.Frames();
  s.OpenPlay();
  s.gen->SpawnObstacle();
  ASSERT_EQ(s.parent->GetTransform().ChildCount(), 1);
  Transform& h = *s.parent->GetTransform().GetChild(0);
  // The template's local x applies under the parent; height and depth are set.
  EXPECT_EQ(h.Position(), Vec3(2.0f, 22, 0));
}

TEST(ObstacleGenerator, NothingIsPlacedWhilePausedOrWhileTheCountdownShows) {
  SpawnScene s;
  s.Frames();
  s.gen->SpawnObstacle();
  s.gen->ShildSpawnWait();
  EXPECT_EQ(s.parent->GetTransform().ChildCount(), 0);  // countdown
  s.OpenPlay();
  s.pausePanel->SetActive(true);
  s.gen->SpawnObstacle();
  s.gen->ShildSpawnWait();
  EXPECT_EQ(s.parent->GetTransform().ChildCount(), 0);
  s.pausePanel->SetActive(false);
  s.gen->SpawnObstacle();
  s.gen->ShildSpawnWait();
  EXPECT_EQ(s.Placed("Hazard"), 1);
  EXPECT_EQ(s.Placed("Pickup"), 1);
}

TEST(ObstacleGenerator, PickupsComeNineToEighteenSecondsInThenEveryTwelveToTwenty) {
  SpawnScene s;
  s.Frames();
  s.OpenPlay();
  std::vector<double> times;
  int seen = 0;
  // 90 s at 50 frames a second. Four pickups take at most 18 + 3 x 20 = 78 s, so the count below
  // is certain to be reached.
  for (int f = 0; f < 50 * 90; ++f) {
    s.Frames();
    if (int n = s.Placed("Pickup"); n > seen) {
      seen = n;
      times.push_back(s.e.Time().Time());
    }
  }
  ASSERT_GE(times.size(), 4u);
  EXPECT_GE(times[0], 9.0);
  EXPECT_LE(times[0], 18.0 + 0.05);
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], 12.0 - 0.05) << i;
    EXPECT_LE(times[i] - times[i - 1], 20.0 + 0.05) << i;
  }
}

TEST(ObstacleGenerator, APickupDueDuringTheCountdownIsSkippedAndTheChainGoesOn) {
  SpawnScene s;
  // 40 s exceed the longest first wait plus the longest gap, 18 + 20 = 38, so at least two pickups
  // fell due and were skipped.
  s.Frames(50 * 40);  // the countdown shows all along
  EXPECT_EQ(s.Placed("Pickup"), 0);
  EXPECT_TRUE(s.gen->IsInvoking("ShildSpawnWait"));
  s.OpenPlay();
  s.gm->IsGameStarted = false;  // no hazards, only the pickup chain
  // 21 s is longer than the longest gap of 20, so at least one call falls into this stretch.
  s.Frames(50 * 21);
  EXPECT_GE(s.Placed("Pickup"), 1);
}

TEST(ObstacleGenerator, ClearingRemovesHazardsAndPickupsATenthOfASecondLater) {
  SpawnScene s;
  s.Frames();
  s.OpenPlay();
  for (int k = 0; k < 3; ++k) s.gen->SpawnObstacle();
  s.gen->ShildSpawnWait();
  ASSERT_EQ(s.parent->GetTransform().ChildCount(), 4);
  s.gen->DestroyAllObstacle();
  // Four frames are 0.08 s and six are 0.12 s, one on each side of the tenth of a second.
  s.Frames(4);
  EXPECT_EQ(s.parent->GetTransform().ChildCount(), 4);
  s.Frames(2);
  EXPECT_EQ(s.parent->GetTransform().ChildCount(), 0);
}

TEST(ObstacleGenerator, AMissingTemplateIsLoggedAndSkipped) {
  SpawnScene s;
  // Templates 0 and 1 remain, while a score of 7000 makes six eligible, so draws of 2 to 5 find
  // none and are skipped with a warning.
  s.gen->ObjectList.resize(2);
  s.Frames();
  s.OpenPlay();
  s.gm->ScoreInt = 7000;
  for (int k = 0; k < 20; ++k) s.gen->SpawnObstacle();
  EXPECT_GT(s.Placed(), 0);
  EXPECT_LT(s.Placed(), 20);
  EXPECT_TRUE(s.Logged("[warning] ObstacleGenerator has no hazard template at 5; nothing placed") ||
              s.Logged("[warning] ObstacleGenerator has no hazard template at 4; nothing placed"));
}

}  // namespace
}  // namespace tw
