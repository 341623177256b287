#include <gtest/gtest.h>

#include "game/hazards/HighScoreManage.h"
#include "hazard_fixture.h"

namespace tw {
namespace {

using hazard_test::HazardScene;

// The marker with its look at child 0 and eleven inactive effects after it,
// for a stored best of `best`; the player starts at height 0.
struct MarkerScene : HazardScene {
  GameObject* marker = nullptr;
  HighScoreManage* hs = nullptr;
  GameObject* effects[11] = {};

  explicit MarkerScene(int best)
      : HazardScene([best](HazardScene& h) {
          if (best) h.e.PlayerPrefs().SetInt(keys::HighScore, best);
        }) {}

  // Builds the marker after the scene: its activation reads the best.
  void Place() {
    e.Build([&] {
      marker = &e.Create("HighScoreMarker");
      marker->GetTransform().SetPosition({0, 1, 0});  // near the start: celebrates if it stays
      hs = &marker->AddComponent<HighScoreManage>();
      e.Create("Look", marker);
      for (int i = 0; i < 11; ++i) {
        effects[i] = &e.Create("Effect" + std::to_string(i + 1), marker);
        effects[i]->SetActive(false);
        hs->Effects.push_back(effects[i]);
      }
    });
  }
  int On() const {
    int n = 0;
    for (GameObject* fx : effects) n += fx->ActiveSelf();
    return n;
  }
  int Cheers() const { return Played(HapticPreset::RigidImpact); }
};

TEST(HighScoreManage, TheMarkerStandsAtTheBestScoresHeightOrIsRemoved) {
  struct Case {
    int best;
    bool stays;
    float y;
  };
  const Case cases[] = {
      {0, false, 0}, {15, true, -1}, {9, true, -2}, {1234, true, 121}, {200, true, 18}};
  for (const Case& c : cases) {
    MarkerScene s(c.best);
    s.Place();
    Ref<GameObject> kept = s.marker;
    if (c.stays) {
      EXPECT_FLOAT_EQ(s.marker->GetTransform().Position().y, c.y) << c.best;
    }
    s.Frames(1);
    EXPECT_EQ(static_cast<bool>(kept), c.stays) << c.best;
  }
}

TEST(HighScoreManage, NoBestStoredNeverCelebrates) {
  MarkerScene s(0);
  s.Place();
  s.Frames(30);
  EXPECT_EQ(s.Cheers(), 0);
  EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 1.0f);
  EXPECT_FLOAT_EQ(s.e.Time().FixedDeltaTime(), 0.02f);
}

TEST(HighScoreManage, ThreeUnitsBelowTheMarkerElevenEffectsSwitchOnAtHalfSpeed) {
  MarkerScene s(200);  // marker at 18
  s.Place();
  s.SetPlayerHeight(14.9f);
  s.Frames(20);
  EXPECT_EQ(s.Cheers(), 0);
  EXPECT_FALSE(s.hs->LoopOnce);

  s.SetPlayerHeight(15);
  s.Frames(1);
  EXPECT_TRUE(s.hs->LoopOnce);
  EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 0.5f);
  EXPECT_FLOAT_EQ(s.e.Time().FixedDeltaTime(), 0.01f);
  EXPECT_EQ(s.On(), 1);
  EXPECT_EQ(s.Cheers(), 1);
  // 0.1 s of game time between effects (a wait ends in the first frame after
  // its time, so each gap is 10 or 11 frames of 0.01 s); slow motion holds
  // until the eleventh.
  double last = s.e.Time().Time();
  for (int k = 2; k <= 11; ++k) {
    int frames = 0;
    while (s.On() < k && frames < 20) {
      EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 0.5f) << k;
      s.Frames(1);
      ++frames;
    }
    ASSERT_EQ(s.On(), k);
    EXPECT_EQ(s.Cheers(), k);
    EXPECT_GE(s.e.Time().Time() - last, 0.1 - 1e-6) << k;
    EXPECT_LE(s.e.Time().Time() - last, 0.11 + 1e-6) << k;
    last = s.e.Time().Time();
  }
  EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 1.0f);
  EXPECT_FLOAT_EQ(s.e.Time().FixedDeltaTime(), 0.02f);
  s.Frames(20);
  EXPECT_EQ(s.Cheers(), 11);
  EXPECT_TRUE(s.effects[0]->ActiveSelf()) << "the effects stay on";
}

TEST(HighScoreManage, TheCelebrationRunsOncePerScene) {
  MarkerScene s(200);
  s.Place();
  s.SetPlayerHeight(16);
  s.Frames(150);
  ASSERT_EQ(s.Cheers(), 11);
  s.SetPlayerHeight(5);
  s.Frames(5);
  s.SetPlayerHeight(17);
  s.Frames(150);
  EXPECT_EQ(s.Cheers(), 11);
}

TEST(HighScoreManage, AMarkerJustAboveTheStartCelebratesInTheFirstFrames) {
  MarkerScene s(15);  // at -1, the player at 0
  s.Place();
  s.Frames(1);
  EXPECT_TRUE(s.hs->LoopOnce);
  EXPECT_EQ(s.Cheers(), 1);
}

TEST(HighScoreManage, LeavingMidCelebrationRestoresTheSpeedAndThePhysicsStep) {
  MarkerScene s(200);
  s.Place();
  s.SetPlayerHeight(16);
  s.Frames(30);
  ASSERT_FLOAT_EQ(s.e.Time().TimeScale(), 0.5f);
  s.marker->SetActive(false);  // as the scene's teardown does
  EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 1.0f);
  EXPECT_FLOAT_EQ(s.e.Time().FixedDeltaTime(), 0.02f);
}

}  // namespace
}  // namespace tw
