/*
 * Holds the mapping from haptic presets to motor patterns to its rules, for two kinds of motor.
 * RumbleFor gives up to two pulses, each with a low and a high level and a length; VibrationFor
 * gives a list of step lengths in milliseconds. The tests loop over the presets, compare the
 * returned numbers and play nothing, so they need no device.
 */
#include "backend/sdl/Rumble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "backend/sdl/Vibration.h"

namespace tw {
namespace {

// Kept by hand: a preset left out here is skipped by the loops without a failure.
constexpr HapticPreset kAll[] = {
    HapticPreset::Selection,   HapticPreset::Success,     HapticPreset::Warning,
    HapticPreset::Failure,     HapticPreset::LightImpact, HapticPreset::MediumImpact,
    HapticPreset::HeavyImpact, HapticPreset::RigidImpact, HapticPreset::SoftImpact,
};

// Both motors count alike, so levels of 0.2 and 0.3 rank equal to 0.5 and 0.
float Strength(const RumblePulse& p) { return p.low + p.high; }

TEST(Rumble, EveryPresetIsAShortPulseWithinTheMotorsRange) {
  for (HapticPreset p : kAll) {
    SCOPED_TRACE(HapticPresetName(p));
    RumblePattern r = RumbleFor(p);
    EXPECT_GE(r.first.ms, 10);
    EXPECT_LE(r.first.ms, 100);
    // The second pulse's levels must be in range even for presets that have none.
    for (float m : {r.first.low, r.first.high, r.second.low, r.second.high}) {
      EXPECT_GE(m, 0.0f);
      EXPECT_LE(m, 1.0f);
    }
    EXPECT_GT(Strength(r.first), 0.0f);
  }
}

TEST(Rumble, OnlySuccessAndFailureComeAsTwoPulsesWithAGap) {
  for (HapticPreset p : kAll) {
    SCOPED_TRACE(HapticPresetName(p));
    RumblePattern r = RumbleFor(p);
    bool two = p == HapticPreset::Success || p == HapticPreset::Failure;
    // A second length of 0 is what marks a single pulse.
    EXPECT_EQ(r.second.ms > 0, two);
    if (two) {
      EXPECT_GT(r.gapMs, 0);
    }
  }
}

TEST(Rumble, ImpactsGrowStrongerAndLongerFromLightToHeavyAndSelectionIsTheLightest) {
  RumblePattern sel = RumbleFor(HapticPreset::Selection),
                light = RumbleFor(HapticPreset::LightImpact),
                medium = RumbleFor(HapticPreset::MediumImpact),
                heavy = RumbleFor(HapticPreset::HeavyImpact);
  EXPECT_LT(Strength(sel.first), Strength(light.first));
  EXPECT_LT(Strength(light.first), Strength(medium.first));
  EXPECT_LT(Strength(medium.first), Strength(heavy.first));
  EXPECT_LT(sel.first.ms, light.first.ms);
  EXPECT_LT(light.first.ms, medium.first.ms);
  EXPECT_LT(medium.first.ms, heavy.first.ms);
  // Selection meets itself in this loop, so the comparison has to allow equality.
  for (HapticPreset p : kAll)
    EXPECT_LE(Strength(sel.first), Strength(RumbleFor(p).first)) << HapticPresetName(p);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// Unnamed namespaces within one source file are the same one, so this list cannot reuse the name
// kAll.
constexpr HapticPreset kPresets[] = {
    HapticPreset::Selection,   HapticPreset::Success,     HapticPreset::Warning,
    HapticPreset::Failure,     HapticPreset::LightImpact, HapticPreset::MediumImpact,
    HapticPreset::HeavyImpact, HapticPreset::RigidImpact, HapticPreset::SoftImpact,
};

// A phone's motor: each preset a short pattern of its own that starts and
// ends with a buzz, heavier impacts buzzing longer.
TEST(Vibration, EveryPresetIsAShortPatternOfItsOwn) {
  std::vector<std::vector<int>> seen;
  for (HapticPreset p : kPresets) {
    SCOPED_TRACE(HapticPresetName(p));
    VibrationPattern v = VibrationFor(p);
    // Buzzes and pauses alternate, so three steps are buzz, pause, buzz; an even count would end
    // on a pause, and 0 fails too.
    ASSERT_EQ(v.steps % 2, 1);
    int total = 0;
    for (int ms : v.Steps()) {
      EXPECT_GT(ms, 0);
      // Pauses count towards the limit as well.
      total += ms;
    }
    EXPECT_LE(total, 400) << "a pattern never outlasts the moment it marks";
    std::vector<int> steps(v.Steps().begin(), v.Steps().end());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), steps), 0) << "shared with another preset";
    seen.push_back(steps);
  }
  // Compares the opening buzz only; later steps have no part in the ranking.
  const auto buzz = [](HapticPreset p) { return VibrationFor(p).ms[0]; };
  EXPECT_LT(buzz(HapticPreset::Selection), buzz(HapticPreset::LightImpact));
  EXPECT_LT(buzz(HapticPreset::LightImpact), buzz(HapticPreset::MediumImpact));
  EXPECT_LT(buzz(HapticPreset::MediumImpact), buzz(HapticPreset::HeavyImpact));
}

}  // namespace
}  // namespace tw
