/*
 * Drives a small shop through its public calls and checks what the player would see and what is
 * stored in the prefs. Item state moves in a loop: a press asks AdsManager for an advert, the test
 * fires the kept reward callback by hand, and the item then updates its prefs count and its three
 * buttons. The prefs are the state shared between items, so putting one item in use also changes
 * what another shows. The fixture must build the scene, run a frame and open the panel, in that
 * order, before a state is read.
 */
#include <gtest/gtest.h>

#include "game/run/PrefKeys.h"
#include "game/screens/HomeController.h"
#include "game/screens/ShopItem.h"
#include "game/screens/home_fixture.h"
#include "game/services/AdsManager.h"

namespace tw {
namespace {

// Which one of an item's three buttons is on: SelectedButton, UseButton or AdButton.
enum class Shows { InUse, Use, Ad };

// The home controller, the advert service and a hidden shop of six items,
// "1" to "6"; item "6" needs 3 adverts, the others the initial 5.
class ShopItemTest : public ::testing::Test {
 protected:
  // Declared first because the references below bind to it, and members are initialised in
  // declaration order.
  test::ScreensEngine env;
  Engine& e = env.e;
  Prefs& prefs = e.PlayerPrefs();
  Ref<GameObject> shop;
  std::vector<Ref<ShopItem>> items;  // items[0] is "1"
  // Counts requests that AdsManager took, whether or not they were paid.
  int adverts = 0;                   // rewarded adverts asked for

  void SetUp() override {
    e.Build([&] {
      e.Create("HomeController").AddComponent<HomeController>();
      EnsureVibrationController(e);
      e.Create("AdsManager").AddComponent<AdsManager>();
      GameObject& panel = e.Create("ShopPanel");
      // Switched off before the items are added, so their fields are all wired by the time the
      // panel is opened and the items check their state.
      panel.SetActive(false);
      shop = &panel;
      for (int n = 1; n <= 6; ++n) {
        GameObject& go = e.Create(std::to_string(n), &panel);
        auto& item = go.AddComponent<ShopItem>();
        item.AdStatusText = &e.Create("AdStatusText", &go).AddComponent<Text>();
        item.SelectedButton = &e.Create("SelectHere", &go);
        item.UseButton = &e.Create("UsHere", &go);
        item.AdButton = &e.Create("ShowAdToUnlock", &go);
        if (n == 6) item.AdsCounts = 3;
        items.push_back(&item);
      }
    });
    env.Frames(1);  // the first-run defaults
    shop->SetActive(true);
  }
  ShopItem& Item(int n) { return *items[static_cast<size_t>(n - 1)]; }
  // Adding the three flags catches an item that shows no button or two at once; such an item fails
  // here, whatever state the caller expected.
  Shows State(int n) {
    ShopItem& it = Item(n);
    int shown =
        it.SelectedButton->ActiveSelf() + it.UseButton->ActiveSelf() + it.AdButton->ActiveSelf();
    EXPECT_EQ(shown, 1) << "item " << n;
    return it.SelectedButton->ActiveSelf() ? Shows::InUse
                                           : (it.UseButton->ActiveSelf() ? Shows::Use : Shows::Ad);
  }
  std::string Progress(int n) { return std::string(Item(n).AdStatusText->Value()); }
  // Presses the item's advert button; AdsManager keeps the reward callback
  // of every request it takes (adverts are off here, so none pays by itself).
  void AskFor(int n) {
    // Emptied first, so a callback found after the press must come from this press and not from an
    // earlier request.
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->m_methodToCall = nullptr;
    Item(n).ShowAdToUnlock();
    if (AdsManager* ads = AdsManager::Instance.Get(); ads && ads->m_methodToCall) ++adverts;
  }
  // Stands for an advert watched to its end. Unlike AskFor it needs a live AdsManager that
  // accepted the request.
  void WatchAdFor(int n) {
    AskFor(n);
    AdsManager::Instance->m_methodToCall();
  }
};

TEST_F(ShopItemTest, ANewInstallShowsItemOneInUseAndTheRestLockedAtZero) {
  EXPECT_EQ(State(1), Shows::InUse);
  for (int n = 2; n <= 5; ++n) {
    EXPECT_EQ(State(n), Shows::Ad) << n;
    EXPECT_EQ(Progress(n), "(0/5)") << n;
  }
  EXPECT_EQ(Progress(6), "(0/3)");
}

TEST_F(ShopItemTest, RewardedAdvertsCountUpAndTheLastOneUnlocks) {
  const char* progress[] = {"(1/5)", "(2/5)", "(3/5)", "(4/5)"};
  for (int watched = 1; watched <= 4; ++watched) {
    WatchAdFor(3);
    EXPECT_EQ(prefs.GetInt("MyAds3"), watched);
    EXPECT_EQ(State(3), Shows::Ad);
    EXPECT_EQ(Progress(3), progress[watched - 1]);
  }
  // Four of five adverts paid: the count is stored, but the unlock key is not written yet.
  EXPECT_EQ(prefs.GetString("3IsUnlocked"), "");
  WatchAdFor(3);
  EXPECT_EQ(prefs.GetString("3IsUnlocked"), "true");
  EXPECT_EQ(State(3), Shows::Use);  // unlocked, not yet in use
  EXPECT_EQ(prefs.GetString(keys::CurrentSelectedBG), "1");
  EXPECT_EQ(adverts, 5);
}

TEST_F(ShopItemTest, AnItemsOwnCountDecidesWhenItUnlocks) {
  // Item 6 has AdsCounts 3, so the third reward unlocks it, while item 5 would still need five.
  for (int i = 0; i < 3; ++i) WatchAdFor(6);
  EXPECT_EQ(State(6), Shows::Use);
  EXPECT_EQ(prefs.GetInt("MyAds6"), 3);
  EXPECT_EQ(State(5), Shows::Ad);  // others untouched
  EXPECT_EQ(prefs.GetInt("MyAds5"), 0);
}

TEST_F(ShopItemTest, NoAdvertMeansNothingIsCounted) {
  AskFor(4);  // the advert never pays
  EXPECT_EQ(adverts, 1);
  EXPECT_EQ(prefs.GetInt("MyAds4"), 0);
  EXPECT_EQ(Progress(4), "(0/5)");
  e.Destroy(*e.Find("AdsManager"));  // no advert service at all
  // The destroyed service is gone after a frame, which the assertion below confirms before the
  // button is pressed again.
  env.Frames(1);
  ASSERT_FALSE(AdsManager::Instance);
  Item(4).ShowAdToUnlock();
  EXPECT_EQ(prefs.GetInt("MyAds4"), 0);
}

TEST_F(ShopItemTest, UsingAnItemPutsItInUseAndTheOldOneBackToUse) {
  // Unlocks item 3 without five adverts. CheckMyStatus then makes the item read the key again.
  prefs.SetString("3IsUnlocked", "true");
  Item(3).CheckMyStatus();
  // Cleared so that the count at the end covers the one press of UsHere.
  env.haptics.played.clear();
  Item(3).UsHere();
  EXPECT_EQ(prefs.GetString(keys::CurrentSelectedBG), "3");
  EXPECT_EQ(State(3), Shows::InUse);
  EXPECT_EQ(State(1), Shows::Use);
  EXPECT_EQ(State(2), Shows::Ad);
  EXPECT_EQ(env.haptics.played.size(), 1u);  // the button feedback
}

TEST_F(ShopItemTest, TheInUseButtonGivesOnlyTheFeedback) {
  env.haptics.played.clear();
  // A stopped clock makes it visible that the press sets the time scale back to 1.
  e.Time().SetTimeScale(0);
  EXPECT_TRUE(Item(1).Call("SelectHere"));
  EXPECT_EQ(env.haptics.played.size(), 1u);
  EXPECT_FLOAT_EQ(e.Time().TimeScale(), 1.0f);
  EXPECT_EQ(State(1), Shows::InUse);
  EXPECT_EQ(prefs.GetString(keys::CurrentSelectedBG), "1");
}

TEST_F(ShopItemTest, AnItemInUseShowsTheInUseButtonWhateverItsUnlockKeySays) {
  // Item 5 has no unlock key here, so being the selected one has to win over being locked.
  prefs.SetString(keys::CurrentSelectedBG, "5");
  shop->SetActive(false);
  shop->SetActive(true);  // every item checks again on activation
  EXPECT_EQ(State(5), Shows::InUse);
  EXPECT_EQ(State(1), Shows::Use);
}

TEST_F(ShopItemTest, ARewardArrivingAfterTheShopIsGoneIsDropped) {
  AskFor(2);
  // A copy taken before the shop goes, as an advert still playing would hold it. Calling it later
  // must neither touch the destroyed item nor store a count.
  AdsManager::RewardAfter_Method late = AdsManager::Instance->m_methodToCall;
  e.Destroy(*shop);
  env.Frames(1);
  late();
  EXPECT_EQ(prefs.GetInt("MyAds2"), 0);
}

}  // namespace
}  // namespace tw
