#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/hazards/FirstRewardOption.h"
#include "game/services/AdsManager.h"
#include "hazard_fixture.h"

namespace tw {
namespace {

using hazard_test::HazardScene;

// The offer panel, hidden, with the offer under it and four icons of
// different sizes; the run controller holds the panel as its offer and an
// advert service takes the reward requests. Real frames of 0.02 s.
struct OfferScene : HazardScene {
  GameObject* panel = nullptr;
  FirstRewardOption* offer = nullptr;
  UiImage* icon = nullptr;
  AdsManager* ads = nullptr;
  GameObject* topper = nullptr;

  explicit OfferScene(uint64_t seed = 1) {
    e.Rand().Seed(seed);
    e.Build([&] {
      ads = &e.Create("AdsManager").AddComponent<AdsManager>();
      topper = &e.Create("Topper");
      topper->SetActive(false);
      panel = &e.Create("FirstRewardOptionObj");
      GameObject& go = e.Create("FirstRewardOption", panel);
      offer = &go.AddComponent<FirstRewardOption>();
      icon = &e.Create("Icon", &go).AddComponent<UiImage>();
      offer->MyImg = icon;
      for (int k = 0; k < 4; ++k)
        offer->AllBoosters.push_back(MakeSprite("icon" + std::to_string(k), Image(10 + k, 20 + k)));
      panel->SetActive(false);
    });
    run->FirstRewardOptionObj = panel;
    run->Topper = topper;
  }
  // What the run controller does 0.25 s after the countdown, online.
  void Show() { run->EnableFirstRewardOption(); }
  // The hit sounds played so far, by boost index (0 bomb .. 3 squirrel).
  int HitSounds(int kind) const {
    const int counts[] = {sound->BombInt, sound->spikeInt, sound->BirdInt, sound->sqInt};
    return counts[kind];
  }
};

TEST(FirstRewardOption, EveryBoostCanBeOfferedWithItsIconAndHitSound) {
  std::set<int> offered;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    OfferScene s(seed);
    s.Show();
    const int k = s.offer->RandomInt;
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 4);
    offered.insert(k);
    EXPECT_EQ(s.icon->sprite, s.offer->AllBoosters[static_cast<size_t>(k)]);
    EXPECT_TRUE(s.icon->size == Vec3(static_cast<float>(10 + k), static_cast<float>(20 + k), 0));
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(s.HitSounds(kind), kind == k ? 1 : 0) << seed;
  }
  EXPECT_EQ(offered, (std::set<int>{0, 1, 2, 3}));
}

TEST(FirstRewardOption, TheOfferSlowsTheGameAndShortensThePhysicsStep) {
  OfferScene s;
  s.Show();
  EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 0.15f);
  EXPECT_FLOAT_EQ(s.e.Time().FixedDeltaTime(), 0.02f * 0.15f);
  const double fixedBefore = s.e.Time().FixedTime();
  s.Frames(50);  // one real second
  // The physics steps keep their real-time rate: about 50 a real second.
  EXPECT_NEAR((s.e.Time().FixedTime() - fixedBefore) / (0.02 * 0.15), 50, 1.5);
  EXPECT_FALSE(s.run->CanJump);
}

TEST(FirstRewardOption, AnOfferLeftAloneEndsAfterPointSevenSecondsOfGameTime) {
  for (float found : {1.0f, 0.8f}) {
    OfferScene s;
    s.e.Time().SetTimeScale(found);
    s.Show();
    Ref<GameObject> panel = s.panel;
    const int frames = static_cast<int>(0.7 / (0.02 * 0.15));  // 233 real frames
    s.Frames(frames - 3);
    ASSERT_TRUE(panel) << found;
    EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 0.15f);
    s.Frames(6);
    EXPECT_FALSE(panel) << found;
    EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), found);
    EXPECT_FLOAT_EQ(s.e.Time().FixedDeltaTime(), 0.02f);
    EXPECT_TRUE(s.run->CanJump);
    EXPECT_TRUE(s.topper->ActiveSelf());
    EXPECT_FALSE(s.boost->IsBoosted);
  }
}

TEST(FirstRewardOption, ATakenOfferStartsTheOfferedBoostOnceTheAdvertPaysOut) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    OfferScene s(seed);
    s.Show();
    const int k = s.offer->RandomInt;
    s.Frames(20);
    s.offer->ShowRewardAd();
    ASSERT_TRUE(s.ads->m_methodToCall);
    AdsManager::IsAdsRunning = true;  // the advert holds the game
    s.e.Time().SetTimeScale(0);
    s.Frames(1000);
    ASSERT_TRUE(s.panel) << "the panel's wait stands still";
    ASSERT_TRUE(s.offer->GetGameObject().ActiveSelf()) << "the offer waits for its advert";
    s.ads->AfterRV();  // the advert pays out and ends
    EXPECT_TRUE(s.boost->IsBoosted) << seed;
    const int counts[] = {s.boost->BombInt, s.boost->SpikeInt, s.boost->BirdInt,
                          s.boost->SquirrelInt};
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(counts[kind], kind == k ? 3 : 0) << seed;
    EXPECT_EQ(s.HitSounds(k), 2) << "shown and granted";
    EXPECT_FALSE(s.offer->GetGameObject().ActiveSelf());
    EXPECT_TRUE(s.run->CanJump);
    EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(s.e.Time().FixedDeltaTime(), 0.02f);
  }
}

// An advert that ends without paying (refused at once, no fill, skipped)
// ends the offer: normal speed with the normal physics step, so the spawner
// does not count steps several times as fast.
TEST(FirstRewardOption, AnAdvertThatDoesNotPayEndsTheOfferWithTheNormalSpeedAndStep) {
  for (bool atOnce : {true, false}) {
    SCOPED_TRACE(atOnce ? "refused at once" : "unpaid after playing");
    OfferScene s;
    s.Show();
    s.Frames(20);
    s.offer->ShowRewardAd();  // the service is off: it refuses at once
    if (!atOnce) {
      AdsManager::IsAdsRunning = true;
      s.e.Time().SetTimeScale(0);
      s.Frames(100);
      EXPECT_TRUE(s.offer->GetGameObject().ActiveSelf());
      s.ads->StartSound();  // closed without the reward
    }
    s.Frames(1);
    EXPECT_FALSE(s.offer->GetGameObject().ActiveSelf());
    EXPECT_FALSE(s.boost->IsBoosted);
    EXPECT_TRUE(s.run->CanJump);
    EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(s.e.Time().FixedDeltaTime(), 0.02f);
    const double fixedBefore = s.e.Time().FixedTime();
    s.Frames(50);  // one real second: 50 steps of 0.02
    EXPECT_NEAR((s.e.Time().FixedTime() - fixedBefore) / 0.02, 50, 1.5);
  }
}

TEST(FirstRewardOption, OfflineTheRunOpensPlayWithoutAnOffer) {
  OfferScene s;
  s.e.App().SetReachability(Reachability::NotReachable);
  s.Show();
  EXPECT_FALSE(s.panel->ActiveSelf());
  EXPECT_TRUE(s.run->CanJump);
  EXPECT_FLOAT_EQ(s.e.Time().TimeScale(), 1.0f);
}

}  // namespace
}  // namespace tw
