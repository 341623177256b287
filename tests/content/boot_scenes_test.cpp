// The boot scenes with the stand-in services: the build order the boot relies
// on, and an advert request going down the waterfall to the network that fills.
#include <gtest/gtest.h>

#include "content/BootScenes.h"
#include "content/RemoteConfigDocument.h"
#include "content/Scenes.h"
#include "game/screens/AListener.h"
#include "game/services/AdsManager.h"
#include "platform/engine.h"
#include "sim/SimServices.h"

namespace tw {
namespace {

TEST(BootScenes, TheBootIsFollowedByTheLoadingScreenThenHomeAndTheRun) {
  Engine e;
  e.Logger().SetStdout(false);
  Content content;
  RegisterScenes(e, content);
  const char* order[] = {"0.Boot", "1.Loading", "2.Home", "3.GamePlay"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(e.Scenes().NameAt(i), order[i]);
}

TEST(BootScenes, EverySceneOfTheGameFallsSilentUnderAnAdvert) {
  for (const char* scene : {"0.Boot", "1.Loading", "2.Home", "3.GamePlay"}) {
    SCOPED_TRACE(scene);
    Engine e;
    e.Logger().SetStdout(false);
    Content content;
    RegisterScenes(e, content);
    // Set before the load, so the scene's own code finds the device offline from its first step.
    e.App().SetReachability(Reachability::NotReachable);
    e.Scenes().LoadScene(scene);
    e.Frame(1.0 / 60);
    AListener* ear = e.FindObjectOfType<AListener>();
    ASSERT_NE(ear, nullptr);
    EXPECT_NE(ear->GetGameObject().GetComponent<AudioListener>(), nullptr);
    AdsManager::IsAdsRunning = true;
    e.Frame(1.0 / 60);
    EXPECT_FALSE(e.ListenerOn());
    AdsManager::IsAdsRunning = false;
    e.Frame(1.0 / 60);
    EXPECT_TRUE(e.ListenerOn());
  }
}

struct BootedGame {
  Engine e{1};
  Content content;
  std::unique_ptr<SimServices> sims;

  explicit BootedGame(const Sandbox& sandbox) {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
    RegisterScenes(e, content);
    sims = std::make_unique<SimServices>(
        e, SimConfig{.bundledDocument = BundledRemoteConfig(), .headless = true}, sandbox);
    e.Scenes().LoadScene(kBootScene);
    // The result is dropped: after 20 s without reaching home the constructor still returns, so a
    // test has to check the active scene itself.
    RunUntil([&] { return e.Scenes().ActiveName() == "2.Home"; }, 20);
  }
  ~BootedGame() { sims.reset(); }

  // Frames of 1/60 s until `done` or `seconds` have passed; whether it came true.
  template <class F>
  bool RunUntil(F done, double seconds) {
    // 0.5 s gives 30 frames. The condition is tested before each frame and once more after the
    // last.
    for (int i = 0; i < seconds * 60; ++i) {
      if (done()) return true;
      e.MainThread().WaitForHolds(10);
      e.Frame(1.0 / 60);
    }
    return done();
  }
  const OverlayCard* Advert() {
    for (const OverlayCard& c : e.Overlays().Cards())
      if (c.kind == OverlayCard::Kind::Advert) return &c;
    return nullptr;
  }
};

TEST(BootScenes, AnInterstitialThatAdMobCannotFillIsShownByUnityWithTheGameFrozen) {
  Sandbox sb;
  sb.admob.latency = sb.unity.latency = 0.1;
  sb.admob.fillInterstitial = 0;
  // Advert() returns the first advert card whatever its format, so an app-open advert from AdMob
  // must not fill either.
  sb.admob.fillAppOpen = 0;
  sb.consent.answer = "consent";
  sb.consent.answerAfter = 0.2;
  sb.viewer.closeAfter = 2;
  BootedGame g(sb);
  ASSERT_EQ(g.e.Scenes().ActiveName(), "2.Home");
  ASSERT_TRUE(AdsManager::Instance);
  ASSERT_TRUE(g.RunUntil(
      [&] { return g.e.Logger().Contains("[info] Unity Interstitial_Android Is Loaded!"); }, 5));
  // Whatever home leads to has settled: a scene's start may set the time scale.
  g.RunUntil([] { return false; }, 0.5);

  // A counter, not a flag, so that a callback run twice fails too.
  int calls = 0;
  AdsManager::Instance->ShowInterAd([&] { ++calls; });
  ASSERT_TRUE(g.RunUntil([&] { return g.Advert() != nullptr; }, 2));
  EXPECT_EQ(g.Advert()->network, "Unity");
  EXPECT_EQ(g.Advert()->format, "interstitial");
  EXPECT_TRUE(g.e.Logger().Contains("[warning] Interstitial ad is not ready yet."));
  EXPECT_EQ(g.e.Time().TimeScale(), 0);
  EXPECT_TRUE(AdsManager::IsAdsRunning);
  EXPECT_EQ(calls, 0) << "the callback waits for the advert to close";

  // The viewer closes the advert after 2 s, well inside this limit.
  ASSERT_TRUE(g.RunUntil([&] { return g.Advert() == nullptr; }, 5));
  g.RunUntil([&] { return calls > 0; }, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(g.e.Time().TimeScale(), 1);
  EXPECT_FALSE(AdsManager::IsAdsRunning);
}

}  // namespace
}  // namespace tw
