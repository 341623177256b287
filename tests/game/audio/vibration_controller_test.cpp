/*
 * Drives the vibration controller inside a real engine whose haptics output is a recorder, so a
 * vibration counts as played when its preset appears in the recorder's list. One fixture holds a
 * single controller and covers presets, the saved preference and start-up order. The other moves
 * between two scenes to show that one controller, reached through the static Instance, carries on
 * with the same pattern player. A vibration needs both a non-zero preference and a first frame
 * already run, because the player is missing until then.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/audio/VibrationController.h"
#include "game/run/PrefKeys.h"

namespace tw {
namespace {

using Entry = void (VibrationController::*)();
// Pairs an entry point, called through a member pointer, with the one preset it must produce. An
// entry point without a row escapes both loops over the table.
struct Mapping {
  const char* name;
  Entry entry;
  HapticPreset preset;
};
const Mapping kMappings[] = {
    {"OnLevelClear", &VibrationController::OnLevelClear, HapticPreset::Success},
    {"OnLevelFailed", &VibrationController::OnLevelFailed, HapticPreset::Failure},
    {"OnHeavyFrequency", &VibrationController::OnHeavyFrequency, HapticPreset::Warning},
    {"Frequency_A", &VibrationController::Frequency_A, HapticPreset::RigidImpact},
    {"Frequency_B", &VibrationController::Frequency_B, HapticPreset::Selection},
    {"Frequency_C", &VibrationController::Frequency_C, HapticPreset::LightImpact},
    {"Frequency_D", &VibrationController::Frequency_D, HapticPreset::MediumImpact},
    {"Frequency_E", &VibrationController::Frequency_E, HapticPreset::SoftImpact},
    {"Frequency_F", &VibrationController::Frequency_F, HapticPreset::HeavyImpact},
};

struct HapticsScene {
  // Declared ahead of the engine, which is handed its address: members are destroyed in reverse
  // order, so the recorder outlives the engine.
  RecordingHaptics rec;
  Engine e;
  VibrationController* vc = nullptr;

  HapticsScene() {
    e.Logger().SetStdout(false);
    e.SetHaptics(&rec);
    e.Build([&] { vc = &e.Create("VibrationController").AddComponent<VibrationController>(); });
  }
};

TEST(VibrationController, EachEntryPlaysItsPresetWheneverHapticPrefIsNotZero) {
  // 2 and -1 stand beside 1 because the rule is "not zero", neither "equal to one" nor "positive".
  for (int pref : {1, 2, -1}) {
    HapticsScene s;
    s.e.PlayerPrefs().SetInt(keys::HapticPref, pref);
    s.e.Frame(0.02);
    for (const Mapping& m : kMappings) {
      // Emptied before each entry, so the size check below sees that call alone.
      s.rec.played.clear();
      (s.vc->*m.entry)();
      ASSERT_EQ(s.rec.played.size(), 1u) << m.name << " with HapticPref " << pref;
      EXPECT_EQ(s.rec.played[0], m.preset) << m.name;
    }
  }
}

TEST(VibrationController, NothingVibratesWhileHapticPrefIsZeroOrNeverWritten) {
  for (bool written : {true, false}) {
    HapticsScene s;
    // The second pass leaves the key unwritten: a missing preference has to count as off.
    if (written) s.e.PlayerPrefs().SetInt(keys::HapticPref, 0);
    s.e.Frame(0.02);
    for (const Mapping& m : kMappings) (s.vc->*m.entry)();
    EXPECT_TRUE(s.rec.played.empty());
    // The preference is read on every call.
    s.e.PlayerPrefs().SetInt(keys::HapticPref, 1);
    // No frame runs between the write and this call, so a value cached at start-up would fail
    // here.
    s.vc->Frequency_B();
    EXPECT_EQ(s.rec.played.size(), 1u);
  }
}

TEST(VibrationController, ThePatternPlayerArrivesBeforeTheFirstFrameOnTheControllersObject) {
  HapticsScene s;
  s.e.PlayerPrefs().SetInt(keys::HapticPref, 1);
  EXPECT_FALSE(s.vc->DemoManager);
  s.vc->Frequency_A();  // too early: nothing, and no fault
  EXPECT_TRUE(s.rec.played.empty());
  s.e.Frame(0.02);
  ASSERT_TRUE(s.vc->DemoManager);
  EXPECT_EQ(&s.vc->DemoManager->GetGameObject(), &s.vc->GetGameObject());
  EXPECT_TRUE(VibrationController::Instance == s.vc);
}

// "2.Home" and "3.GamePlay", both built by `scene`, haptics on; "2.Home" loaded.
struct TwoScenes {
  RecordingHaptics rec;
  Engine e;
  explicit TwoScenes(const std::function<void(Engine&)>& scene) {
    e.Logger().SetStdout(false);
    e.SetHaptics(&rec);
    e.PlayerPrefs().SetInt(keys::HapticPref, 1);
    e.Scenes().Add("2.Home", scene);
    e.Scenes().Add("3.GamePlay", scene);
    e.Scenes().LoadScene("2.Home");
    e.Frame(0.02);
  }
};

TEST(VibrationController, TheFirstControllerSurvivesSceneLoadsAndDuplicatesGo) {
  TwoScenes s([](Engine& en) {
    en.Create("VibrationController").AddComponent<VibrationController>();
    en.Create("SceneStuff");
  });
  Engine& e = s.e;
  RecordingHaptics& rec = s.rec;
  // A Ref rather than a raw pointer, so the loop can ask whether the object still lives.
  Ref<VibrationController> first = VibrationController::Instance;
  ASSERT_TRUE(first);
  Ref<RegularPresetsDemoManager> player = first->DemoManager;
  ASSERT_TRUE(player);

  // The builder adds another controller on each load, the reload of the open scene included, and
  // each pass must end with the first one alone.
  for (const char* next : {"3.GamePlay", "3.GamePlay", "2.Home"}) {
    e.Scenes().LoadScene(next);
    e.Frame(0.02);
    e.Frame(0.02);
    EXPECT_TRUE(first) << next;
    EXPECT_TRUE(VibrationController::Instance == first) << next;
    EXPECT_TRUE(first->DemoManager == player) << next;
    std::vector<VibrationController*> all;
    e.FindObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u) << next;
    // Players are counted as well, since a discarded duplicate must not leave a second one behind.
    std::vector<RegularPresetsDemoManager*> players;
    e.FindObjectsOfType(players);
    EXPECT_EQ(players.size(), 1u) << next;
  }
  rec.played.clear();
  VibrationController::Instance->Frequency_C();
  ASSERT_EQ(rec.played.size(), 1u);
  EXPECT_EQ(rec.played[0], HapticPreset::LightImpact);
}

TEST(VibrationController, EnsureCreatesTheControllerOnlyWhenNoneLives) {
  // Whichever scene opens first brings the controller; later ones reuse it.
  TwoScenes s([](Engine& en) {
    EnsureVibrationController(en);
    en.Create("SceneStuff");
  });
  Engine& e = s.e;
  RecordingHaptics& rec = s.rec;
  Ref<VibrationController> first = VibrationController::Instance;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetGameObject().Name(), "VibrationController");
  ASSERT_TRUE(first->DemoManager);  // ready from the first scene's first frame
  first->Frequency_A();
  EXPECT_EQ(rec.played.size(), 1u);

  for (const char* next : {"3.GamePlay", "2.Home"}) {
    e.Scenes().LoadScene(next);
    e.Frame(0.02);
    EXPECT_TRUE(VibrationController::Instance == first) << next;
    // Called once more outside scene building, it must hand back the living controller, and the
    // count below shows that nothing was added.
    EXPECT_EQ(&EnsureVibrationController(e), first.Get()) << next;
    std::vector<VibrationController*> all;
    e.FindObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u) << next;
  }
}

}  // namespace
}  // namespace tw
