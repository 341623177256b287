/*
 * Checks the loading screen: a bar that fills towards a goal, a percentage label, a spinner and
 * the delayed move to the home scene. Time passes only through Frame calls of a sixtieth of a
 * second, so speeds and delays can be worked out from the number of frames. The last test covers
 * the audio listener, which follows the static AdsManager flag instead of the loader.
 */
#include "game/screens/Loader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/screens/AListener.h"
#include "game/screens/LoadingVectorRotator.h"
#include "game/services/AdsManager.h"

namespace tw {
namespace {

constexpr double kFrame = 1 / 60.0;

// The loading screen alone in "1.Loading", with "2.Home" after it.
struct LoadingScreen {
  Engine e{5};
  // These point into the loading scene, so they may be used only until the home scene replaces it;
  // check Home() first in longer runs.
  Loader* loader = nullptr;
  UiImage* fill = nullptr;
  Text* label = nullptr;
  LoadingVectorRotator* spinner = nullptr;

  LoadingScreen() {
    e.Logger().KeepLines(true);
    e.Logger().SetStdout(false);
    e.Scenes().Add("1.Loading", [this](Engine& en) {
      GameObject& bar = en.Create("Bar");
      fill = &bar.AddComponent<UiImage>();
      fill->SetFillAmount(0.3f);  // the loader starts it from 0 itself
      loader = &bar.AddComponent<Loader>();
      label = &en.Create("Indicator").AddComponent<Text>();
      loader->Indicator = label;
      spinner = &en.Create("Spinner").AddComponent<LoadingVectorRotator>();
    });
    e.Scenes().Add("2.Home", [](Engine& en) { en.Create("Home"); });
    e.Scenes().LoadScene("1.Loading");
    // The load is applied in a frame, which is when the pointers above get their values.
    e.Frame(kFrame);
  }
  // Scenes are numbered in the order they were added, so "2.Home" has index 1.
  bool Home() { return e.Scenes().ActiveIndex() == 1; }
};

// The prefix is 11 characters long and the percent sign is one more. "Loading... 25%" has 14
// characters, so the 2 characters from position 11 are taken, giving 25.
int Percent(std::string_view label) {
  EXPECT_EQ(label.rfind("Loading... ", 0), 0u) << label;
  EXPECT_EQ(label.back(), '%') << label;
  return std::stoi(std::string(label.substr(11, label.size() - 12)));
}

TEST(Loader, TheLabelClimbsFromZeroToExactlyOneHundredAndNeverDrops) {
  LoadingScreen s;
  EXPECT_EQ(s.label->Value(), "Loading... 0%");
  int last = 0;
  double fullAt = -1;
  float heading = 0;  // the loader's goal, read while the loader is still there
  // Stops after 30 seconds of game time, so a bar that never fills fails the checks below instead
  // of looping forever.
  for (int i = 0; i < 60 * 30 && !s.Home(); ++i) {
    s.e.Frame(kFrame);
    // Leaves before the loader, label and fill are read, as they went away with their scene.
    if (s.Home()) break;
    heading = s.loader->incrFloat;
    const int p = Percent(s.label->Value());
    EXPECT_GE(p, last);
    EXPECT_LE(p, 100);
    last = p;
    if (fullAt < 0 && s.fill->FillAmount() == 1.0f) fullAt = s.e.Time().Time();
  }
  EXPECT_EQ(last, 100);
  EXPECT_GT(heading, 1.0f);  // not capped: the fill's clamp stops the bar
  ASSERT_GE(fullAt, 0);
  ASSERT_TRUE(s.Home());
  // The home scene opens 0.4 to 1.5 s after the bar is full (plus the frame that applies it).
  const double delay = s.e.Time().Time() - fullAt;
  EXPECT_GE(delay, 0.4);
  // Two frames are allowed on top because the end of the delay and the scene change are only seen
  // at frame steps.
  EXPECT_LE(delay, 1.5 + 2 * kFrame);
  EXPECT_EQ(std::count(s.e.Logger().Lines().begin(), s.e.Logger().Lines().end(),
                       "[info] loaded scene \"2.Home\""),
            1);
}

TEST(Loader, TheBarMovesAtMostHalfItsLengthASecond) {
  LoadingScreen s;
  // A goal far past the end leaves the speed limit as the only brake: 30 frames are half a second,
  // so the bar reaches 0.25.
  s.loader->incrFloat = 5;
  for (int i = 0; i < 30; ++i) s.e.Frame(kFrame);
  EXPECT_NEAR(s.fill->FillAmount(), 0.25f, 0.01f);
  EXPECT_EQ(s.label->Value(), "Loading... 25%");
}

TEST(Loader, TheSceneLoadIsScheduledOnceTheBarIsFull) {
  LoadingScreen s;
  s.loader->incrFloat = 1.0f;
  // At half a length a second the bar needs 2 seconds, or 120 frames. 125 frames leave a few spare
  // but stay well inside the shortest delay of 0.4 seconds.
  for (int i = 0; i < 125; ++i) s.e.Frame(kFrame);
  EXPECT_TRUE(s.loader->loopOnce);
  EXPECT_TRUE(s.loader->IsInvoking("sceneLoad") || s.Home());
}

TEST(Loader, AtTimeScaleZeroTheBarTheTimersAndTheSpinnerStandStill) {
  LoadingScreen s;
  s.loader->incrFloat = 0.5f;
  // Gets everything moving first, so that standing still afterwards is due to the time scale.
  for (int i = 0; i < 10; ++i) s.e.Frame(kFrame);
  s.e.Time().SetTimeScale(0);
  const float fill = s.fill->FillAmount();
  const float incr = s.loader->incrFloat;
  const float turn = s.spinner->GetTransform().LocalEulerAngles().z;
  // Ten seconds' worth of frames, far longer than filling the bar and waiting out the delay would
  // take at normal speed.
  for (int i = 0; i < 600; ++i) s.e.Frame(kFrame);
  EXPECT_EQ(s.fill->FillAmount(), fill);
  EXPECT_EQ(s.loader->incrFloat, incr);
  EXPECT_NEAR(s.spinner->GetTransform().LocalEulerAngles().z, turn, 1e-3);
  EXPECT_FALSE(s.Home());
}

TEST(LoadingVectorRotator, TurnsAboutZByItsSpeedInGameTime) {
  LoadingScreen s;
  EXPECT_FLOAT_EQ(LoadingVectorRotator().RotateSpeed, 0.5f);
  s.spinner->RotateSpeed = 90;
  const float z0 = s.spinner->GetTransform().LocalEulerAngles().z;
  for (int i = 0; i < 30; ++i) s.e.Frame(kFrame);
  // 90 degrees a second for 30 frames of a sixtieth gives 45 degrees.
  EXPECT_NEAR(s.spinner->GetTransform().LocalEulerAngles().z - z0, 45, 0.1);
}

TEST(AListener, TheListenerIsOffWhileAnAdvertRunsAndBackTheFrameAfter) {
  Engine e;
  e.Logger().SetStdout(false);
  // The flag is static and shared by the whole test program, so it is set to a known value before
  // the scene is built.
  AdsManager::IsAdsRunning = false;
  AudioListener* listener = nullptr;
  e.Build([&] {
    GameObject& cam = e.Create("Main Camera");
    listener = &cam.AddComponent<AudioListener>();
    cam.AddComponent<AListener>();
  });
  e.Frame(kFrame);
  EXPECT_TRUE(listener->Enabled());
  AdsManager::IsAdsRunning = true;
  e.Frame(kFrame);
  EXPECT_FALSE(listener->Enabled());
  // Checked on the engine as well as on the component, since the engine's own answer has to follow
  // the switch.
  EXPECT_FALSE(e.ListenerOn());
  AdsManager::IsAdsRunning = false;
  e.Frame(kFrame);
  EXPECT_TRUE(listener->Enabled());
  EXPECT_TRUE(e.ListenerOn());
}

}  // namespace
}  // namespace tw
