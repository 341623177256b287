/*
 * Pins down how a boost-level bar turns a stored boost count into a fill, a level and a label. A
 * test seeds the store, builds the bar, then steps frames and reads back the fill, the label and
 * the saved keys. The bar aims at a fifth per boost, waits a second, then slides; a count above
 * five raises the level and clears the count, either at that timed refresh or when the bar is
 * hidden.
 */
#include <gtest/gtest.h>

#include "game/hazards/BoostLevels.h"
#include "game/run/PrefKeys.h"

namespace tw {
namespace {

// A home screen with one boost-level bar; `seed` fills the store before the
// bar is first shown.
struct BarScene {
  Engine e;
  BoostLevels* bar = nullptr;
  Text* label = nullptr;
  UiImage* fill = nullptr;

  explicit BarScene(const std::function<void(Prefs&)>& seed = {}) {
    e.Logger().SetStdout(false);
    if (seed) seed(e.PlayerPrefs());
    e.Build([&] {
      GameObject& canvas = e.Create("Canvas");
      canvas.AddComponent<Canvas>();
      // The object carries the same name that the tests pass to LevelKey and FillKey.
      GameObject& root = e.Create("SquirrelLevel", &canvas);
      label = &e.Create("Level", &root).AddComponent<Text>();
      fill = &e.Create("Fill", &root).AddComponent<UiImage>();
      fill->fill = UiImage::Fill::Horizontal;
      bar = &root.AddComponent<BoostLevels>();
      bar->lvText = label;
      bar->FillImg = fill;
    });
  }
  // Rounds to the nearest whole frame of 0.02 s, so float error cannot drop one: 0.96 s gives 48
  // frames.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 50 + 0.5f); ++i) e.Frame(0.02);
  }
  int Count() { return e.PlayerPrefs().GetInt(keys::SquirrelLevel); }
  int Level() { return e.PlayerPrefs().GetInt(keys::LevelKey("SquirrelLevel")); }
  float Aim() { return e.PlayerPrefs().GetFloat(keys::FillKey("SquirrelLevel")); }
};

TEST(BoostLevels, ABarShownForTheFirstTimeShowsLevel1AndIsEmpty) {
  BarScene s;
  EXPECT_EQ(s.Level(), 1);
  EXPECT_EQ(s.label->Value(), "1");
  EXPECT_EQ(s.fill->FillAmount(), 0);
  EXPECT_EQ(s.Aim(), 0);
  EXPECT_EQ(s.bar->MyLvInt, 0);
  s.Seconds(3);
  EXPECT_EQ(s.fill->FillAmount(), 0);
}

TEST(BoostLevels, EachBoostAimsTheBarAFifthFurther) {
  struct Case {
    int count;
    float aim;
  };
  // The aim is count times 0.2 and is not capped at a full bar: 6 boosts store 1.2. It is read
  // with no frame stepped, so building the bar is enough to save it.
  for (Case c : {Case{0, 0}, Case{1, 0.2f}, Case{2, 0.4f}, Case{3, 0.6f}, Case{5, 1.0f},
                 Case{6, 1.2f}, Case{7, 1.4f}}) {
    BarScene s([&](Prefs& p) { p.SetInt(keys::SquirrelLevel, c.count); });
    EXPECT_FLOAT_EQ(s.Aim(), c.aim) << c.count << " boosts";
    EXPECT_EQ(s.bar->MyLvInt, c.count);
  }
}

TEST(BoostLevels, TheBarHoldsOneSecondThenSlidesAt0Point75PerSecond) {
  BarScene s([](Prefs& p) {
    p.SetInt(keys::LevelKey("SquirrelLevel"), 2);
    p.SetFloat(keys::FillKey("SquirrelLevel"), 0.2f);  // where the last visit aimed
    p.SetInt(keys::SquirrelLevel, 2);
  });
  EXPECT_EQ(s.label->Value(), "2");
  EXPECT_FLOAT_EQ(s.fill->FillAmount(), 0.2f);  // starts where the last visit aimed
  EXPECT_FALSE(s.bar->CanBehave);
  s.Seconds(0.96f);
  EXPECT_FLOAT_EQ(s.fill->FillAmount(), 0.2f);
  // Sliding for 0.2 s at 0.75 per second adds 0.15, giving 0.35; the tolerance is about one frame
  // of sliding, 0.015.
  s.Seconds(0.24f);  // 1.2 s: about 0.2 s of sliding
  EXPECT_NEAR(s.fill->FillAmount(), 0.2f + 0.15f, 0.016f);
  // The remaining distance takes well under a second, so a slide that did not stop at 2 x 0.2
  // would overshoot here.
  s.Seconds(1);
  EXPECT_FLOAT_EQ(s.fill->FillAmount(), 0.4f);  // rests at the aim
  EXPECT_EQ(s.Level(), 2);
}

TEST(BoostLevels, FiveBoostsKeepTheBarFull) {
  BarScene s([](Prefs& p) {
    p.SetInt(keys::SquirrelLevel, 5);
    p.SetFloat(keys::FillKey("SquirrelLevel"), 1.0f);
  });
  s.Seconds(4);
  EXPECT_EQ(s.fill->FillAmount(), 1.0f);
  EXPECT_EQ(s.Count(), 5);
  EXPECT_EQ(s.Level(), 1);
}

TEST(BoostLevels, TheSixthBoostRaisesTheLevelAndRestartsTheCount) {
  BarScene s([](Prefs& p) {
    p.SetInt(keys::LevelKey("SquirrelLevel"), 3);
    p.SetInt(keys::SquirrelLevel, 6);
    p.SetFloat(keys::FillKey("SquirrelLevel"), 1.0f);
  });
  EXPECT_EQ(s.label->Value(), "3");
  s.Seconds(1.1f);  // the full bar refreshes after its hold
  EXPECT_EQ(s.Level(), 4);
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.label->Value(), "4");
  s.Seconds(1.2f);  // and empties at the refresh after that
  EXPECT_EQ(s.fill->FillAmount(), 0);
  s.Seconds(2);
  EXPECT_EQ(s.fill->FillAmount(), 0);
  EXPECT_EQ(s.Level(), 4);
}

TEST(BoostLevels, HidingTheBarDoesTheLevelBookkeepingOnce) {
  struct Case {
    int count;
    int level;  // after hiding, from level 1
    int countAfter;
  };
  for (Case c : {Case{5, 1, 5}, Case{6, 2, 0}, Case{8, 2, 0}}) {
    BarScene s([&](Prefs& p) { p.SetInt(keys::SquirrelLevel, c.count); });
    // No frame runs first, so the timed refresh plays no part. From 8 boosts the level rises by
    // one and the surplus is dropped rather than carried over.
    s.bar->GetGameObject().SetActive(false);
    EXPECT_EQ(s.Level(), c.level) << c.count << " boosts";
    EXPECT_EQ(s.Count(), c.countAfter) << c.count << " boosts";
  }
}

}  // namespace
}  // namespace tw
