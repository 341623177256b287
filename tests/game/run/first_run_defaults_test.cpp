/*
 * Checks that the starting settings are written when the marker under DefaultPref is missing or
 * 10, and that the marker then becomes 100 so later calls leave the player's choices alone. A
 * second group pins the exact key texts, because stored values are found again by those texts.
 * Each case uses its own Prefs, so nothing carries over.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game/run/FirstRunDefaults.h"
#include "game/run/PrefKeys.h"
#include "platform/prefs.h"

namespace tw {
namespace {

TEST(FirstRunDefaults, AFreshInstallGetsSoundMusicHapticsAndBackgroundOne) {
  Prefs p;
  ApplyFirstRunDefaults(p);
  // The fallback is 10, so a marker that was not written would read as 10 and fail here.
  EXPECT_EQ(p.GetInt(keys::DefaultPref, 10), 100);
  EXPECT_EQ(p.GetInt(keys::SoundPref), 1);
  EXPECT_EQ(p.GetInt(keys::MusicPref), 1);
  EXPECT_EQ(p.GetInt(keys::HapticPref), 1);
  EXPECT_EQ(p.GetString(keys::CurrentSelectedBG), "1");
  EXPECT_EQ(p.GetString(keys::UnlockedKey("1")), "true");

  // Everything else is still absent and reads as its default.
  EXPECT_EQ(p.GetInt(keys::Temp_Music, 7), 7);
  // A fallback of -1 tells an absent key from one stored as 0.
  for (const char* key :
       {keys::HighScore, keys::SquirrelLevel, keys::BirdLevel, keys::SpikeLevel, keys::BombLevel,
        keys::FirstPreff11, keys::PlayerSpriteInt, keys::LanguageInt, keys::ReviewInt})
    EXPECT_EQ(p.GetInt(key, -1), -1) << key;
  EXPECT_EQ(p.GetString(keys::PlayerNameText, "absent"), "absent");
  EXPECT_EQ(p.GetString(keys::UnlockedKey("2"), "absent"), "absent");
}

TEST(FirstRunDefaults, ASecondVisitChangesNothingEvenAfterSoundWasSwitchedOff) {
  Prefs p;
  ApplyFirstRunDefaults(p);
  // These values differ from the defaults, so a second write would show up as 1, 1 and "1".
  p.SetInt(keys::SoundPref, 0);
  p.SetInt(keys::MusicPref, 0);
  p.SetString(keys::CurrentSelectedBG, "3");
  ApplyFirstRunDefaults(p);
  EXPECT_EQ(p.GetInt(keys::SoundPref), 0);
  EXPECT_EQ(p.GetInt(keys::MusicPref), 0);
  EXPECT_EQ(p.GetInt(keys::HapticPref), 1);
  EXPECT_EQ(p.GetString(keys::CurrentSelectedBG), "3");
}

TEST(FirstRunDefaults, OnlyAMissingMarkerOrTheValueTenMeansNotYetApplied) {
  struct Case {
    std::optional<int> marker;
    bool applied;
  };
  // The 0 row matters: a stored zero counts as already applied, so it must not be confused with a
  // missing marker.
  const Case cases[] = {{std::nullopt, true}, {10, true}, {100, false}, {0, false}, {11, false}};
  for (const auto& c : cases) {
    Prefs p;
    if (c.marker) p.SetInt(keys::DefaultPref, *c.marker);
    ApplyFirstRunDefaults(p);
    SCOPED_TRACE(c.marker ? std::to_string(*c.marker) : "absent");
    EXPECT_EQ(p.GetInt(keys::SoundPref, -1), c.applied ? 1 : -1);
    // The row without a marker has applied set, so the empty optional is never dereferenced.
    EXPECT_EQ(p.GetInt(keys::DefaultPref), c.applied ? 100 : *c.marker);
  }
}

TEST(PrefKeys, ComposedKeysJoinTheTextsWithoutASeparator) {
  // Changing how the parts are joined would leave values stored under the old key unread.
  EXPECT_EQ(keys::LevelKey("SquirrelLevel"), "LVSquirrelLevel");
  EXPECT_EQ(keys::FillKey("BombLevel"), "BombLevelFill");
  EXPECT_EQ(keys::UnlockedKey("1"), "1IsUnlocked");
  EXPECT_EQ(keys::AdsCountKey("12"), "MyAds12");
}

TEST(PrefKeys, TheBoostBarKeysAreTheBarNames) {
  // The bars read the counters that the boost controller writes, under the
  // bar's own object name.
  EXPECT_STREQ(keys::SquirrelLevel, "SquirrelLevel");
  EXPECT_STREQ(keys::BirdLevel, "BirdLevel");
  EXPECT_STREQ(keys::SpikeLevel, "SpikeLevel");
  EXPECT_STREQ(keys::BombLevel, "BombLevel");
  EXPECT_STREQ(keys::FirstPreff11, "FirstPreff11") << "two f's, as stored on existing installs";
}

}  // namespace
}  // namespace tw
