// Scene loading: at the start of the next frame, survivors kept with their
// children, everything else torn down, a reload building fresh objects.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine.h"

namespace tw {
namespace {

using test::Count;
using test::Journal;
using test::QuietEngine;
using test::Recorder;

// Drives an engine frame by frame through a small set of scenes and checks what each load builds,
// keeps and tears down. A load is only queued when asked for, so the tests follow it with a frame
// before looking at the result. Recorder components write their lifecycle calls into a shared
// journal, and the tests compare its entries or count them to prove both order and number.
constexpr double kFrame = 1 / 60.0;

// "0.Boot" holds an ad manager that survives (with a child) and a local
// object; "2.Home" and "3.GamePlay" hold one object each.
struct ThreeScenes {
  // Declared before the engine so that it is destroyed after it: the recorders inside the engine
  // write here. The scene builders capture this, so the object must stay where it was constructed.
  Journal j;
  QuietEngine e;
  ThreeScenes() {
    e.Scenes().Add("0.Boot", [this](Engine& en) {
      auto& ads = en.Create("AdsManager");
      ads.AddComponent<Recorder>(j, "Ads");
      en.Create("Banner", &ads).AddComponent<Recorder>(j, "Banner");
      // Only the root is marked. Its child gets no call of its own and has to survive through its
      // parent.
      en.DontDestroyOnLoad(ads);
      en.Create("RemoteData").AddComponent<Recorder>(j, "Remote");
    });
    e.Scenes().Add("2.Home", [this](Engine& en) {
      en.Create("HomeController").AddComponent<Recorder>(j, "Home");
    });
    e.Scenes().Add("3.GamePlay", [this](Engine& en) {
      en.Create("GameManager").AddComponent<Recorder>(j, "Game");
    });
  }
};

TEST(Scenes, ALoadHappensAtTheStartOfTheNextFrameAndTheActiveIndexReadsTheOldValueUntilThen) {
  ThreeScenes s;
  // No scene is active before the first load, shown as -1.
  EXPECT_EQ(s.e.Scenes().ActiveIndex(), -1);
  ASSERT_TRUE(s.e.Scenes().LoadScene("0.Boot"));
  EXPECT_TRUE(s.j.empty());
  s.e.Frame(kFrame);
  EXPECT_EQ(s.e.Scenes().ActiveIndex(), 0);
  EXPECT_EQ(s.e.Scenes().ActiveName(), "0.Boot");
  // Built and started within the same frame.
  EXPECT_EQ(Count(s.j, "Remote.Start"), 1);

  ASSERT_TRUE(s.e.Scenes().LoadScene(2));
  EXPECT_EQ(s.e.Scenes().ActiveIndex(), 0);
  EXPECT_TRUE(s.e.Scenes().LoadPending());
  // The old scene's objects are still there while the load is pending; they go only in the next
  // frame.
  EXPECT_NE(s.e.Find("RemoteData"), nullptr);
  s.e.Frame(kFrame);
  EXPECT_EQ(s.e.Scenes().ActiveIndex(), 2);
  EXPECT_FALSE(s.e.Scenes().LoadPending());
}

TEST(Scenes, ASurvivingRootKeepsItsChildrenWhileTheRestIsTornDown) {
  ThreeScenes s;
  s.e.Scenes().LoadScene("0.Boot");
  s.e.Frame(kFrame);
  // A Ref tests false once its object is gone, so these three can be checked after the load where
  // a raw pointer would dangle.
  Ref<GameObject> ads = s.e.Find("AdsManager");
  Ref<GameObject> banner = s.e.Find("Banner");
  Ref<GameObject> remote = s.e.Find("RemoteData");
  // Drops the entries of the first load, so the exact comparison below covers the second alone.
  s.j.clear();
  s.e.Scenes().LoadScene("3.GamePlay");
  s.e.Frame(kFrame);
  EXPECT_TRUE(ads);
  EXPECT_TRUE(banner);
  EXPECT_EQ(banner->GetTransform().Parent(), &ads->GetTransform());
  EXPECT_FALSE(remote);
  // The old object is taken down completely before the new one awakes. The absence of any Ads or
  // Banner entry shows that the survivors were not touched.
  EXPECT_EQ(s.j, (Journal{"Remote.OnDisable", "Remote.OnDestroy", "Game.Awake", "Game.OnEnable",
                          "Game.Start"}));
  // Survivors keep running: no second Awake or Start.
  EXPECT_EQ(s.e.Find("AdsManager"), ads.Get());
}

TEST(Scenes, LoadingTheSameSceneAgainBuildsFreshObjectsThatAwakeAgain) {
  ThreeScenes s;
  s.e.Scenes().LoadScene("3.GamePlay");
  s.e.Frame(kFrame);
  Ref<GameObject> first = s.e.Find("GameManager");
  s.e.Scenes().LoadScene("3.GamePlay");
  s.e.Frame(kFrame);
  EXPECT_FALSE(first);
  EXPECT_NE(s.e.Find("GameManager"), nullptr);
  EXPECT_EQ(Count(s.j, "Game.Awake"), 2);
  EXPECT_EQ(Count(s.j, "Game.Start"), 2);
  EXPECT_EQ(Count(s.j, "Game.OnDestroy"), 1);
}

TEST(Scenes, AnObjectDestroyedInTheFrameBeforeALoadIsGoneAndDestroyedOnlyOnce) {
  ThreeScenes s;
  s.e.Scenes().LoadScene("2.Home");
  s.e.Frame(kFrame);
  // The object is now marked for removal, and it also belongs to the scene about to be torn down.
  // Two paths could therefore destroy it, and only one may report it.
  s.e.Destroy(*s.e.Find("HomeController"));
  s.e.Scenes().LoadScene("3.GamePlay");
  s.e.Frame(kFrame);
  // One more frame gives a late second removal the chance to show up in the count.
  s.e.Frame(kFrame);
  EXPECT_EQ(Count(s.j, "Home.OnDestroy"), 1);
}

TEST(Scenes, AnUnknownSceneIsReportedAndNothingIsQueued) {
  ThreeScenes s;
  EXPECT_FALSE(s.e.Scenes().LoadScene("9.Nowhere"));
  EXPECT_FALSE(s.e.Scenes().LoadScene(7));
  EXPECT_FALSE(s.e.Scenes().LoadPending());
  EXPECT_TRUE(s.e.Logger().Contains("[error] no scene named \"9.Nowhere\" in the build list"));
  EXPECT_TRUE(s.e.Logger().Contains("[error] no scene at build position 7"));
}

TEST(Scenes, TheOldSceneRunsNoUpdateInTheFrameOfTheLoad) {
  ThreeScenes s;
  s.e.Scenes().LoadScene("2.Home");
  s.e.Frame(kFrame);
  auto* home = s.e.Find("HomeController")->GetComponent<Recorder>();
  int updatesAfterLoad = 0;
  // Counts any update the old object still gets. Its scene must be gone before updates run, so the
  // load frame leaves the counter at 0.
  home->onUpdate = [&] { ++updatesAfterLoad; };
  s.e.Scenes().LoadScene("3.GamePlay");
  updatesAfterLoad = 0;
  s.e.Frame(kFrame);
  EXPECT_EQ(updatesAfterLoad, 0);
}

}  // namespace
}  // namespace tw
