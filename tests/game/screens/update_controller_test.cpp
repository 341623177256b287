/*
 * Checks the update prompt from the version comparison to the resumed boot. Each test builds a
 * Prompt with a live version, calls CheckForUpdate or looks at the first state, and then reads the
 * popup and the active scene: "0.Boot" while the boot waits, "1.Loading" once it goes on. A scene
 * change is looked for after a frame.
 */
#include <gtest/gtest.h>

#include "game/screens/UpdateController.h"
#include "game/services/services_fixture.h"

namespace tw::testing {
namespace {

struct Prompt : Services {
  std::vector<std::string> opened;
  explicit Prompt(std::string liveVersion) {
    e.App().SetLinkOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    rd->Live_Version = std::move(liveVersion);
    rd->Update_TitleText = "New version";
    rd->Update_DescriptionText = "Faster walls";
    rd->Update_ButtonText = "Update";
    rd->MyStoreLink = "https://play.google.com/store/apps/details?id=com.twinwalls.game";
  }
  // Advances the game by one frame before looking, so a call also moves the closing timer on.
  bool Continued() {
    Frame();
    return e.Scenes().ActiveName() == "1.Loading";
  }
};

TEST(UpdateController, ThePromptIsHiddenFromTheFirstFrame) {
  Prompt s("9.9.9");
  EXPECT_FALSE(s.popup->ActiveSelf());
  EXPECT_TRUE(UpdateController::Instance == s.uc);
}

TEST(UpdateController, AnyDifferenceInTheVersionShowsThePromptAndTheBootWaits) {
  // The running version is 1.0.0. A higher one, a lower one and one with a trailing space all
  // count as different, so the texts are compared exactly, without order or trimming.
  for (const char* live : {"9.9.9", "0.9.0", "", "1.0.0 "}) {
    SCOPED_TRACE(live);
    Prompt s(live);
    s.uc->CheckForUpdate();
    EXPECT_TRUE(s.popup->ActiveSelf());
    EXPECT_EQ(s.title->Value(), "New version");
    EXPECT_EQ(s.description->Value(), "Faster walls");
    EXPECT_EQ(s.button->Value(), "Update");
    EXPECT_FALSE(s.Continued());
  }
}

TEST(UpdateController, EmptyTextsGiveEmptyLabelsAndThePromptStillShows) {
  Prompt s("2.0.0");
  s.rd->Update_TitleText = s.rd->Update_DescriptionText = s.rd->Update_ButtonText = "";
  // A previous text makes the empty label below prove that CheckForUpdate wrote it.
  s.title->SetText("old");
  s.uc->CheckForUpdate();
  EXPECT_EQ(s.title->Value(), "");
  EXPECT_TRUE(s.popup->ActiveSelf());
}

TEST(UpdateController, TheSameVersionContinuesTheBootAtOnce) {
  Prompt s("1.0.0");
  s.uc->CheckForUpdate();
  EXPECT_FALSE(s.popup->ActiveSelf());
  EXPECT_TRUE(s.Continued());
}

TEST(UpdateController, UpdatingOpensTheStorePageAndLeavesThePromptUp) {
  Prompt s("2.0.0");
  s.uc->CheckForUpdate();
  ASSERT_TRUE(s.uc->Call("UpdateApp"));
  EXPECT_EQ(s.opened, std::vector<std::string>{
                          "https://play.google.com/store/apps/details?id=com.twinwalls.game"});
  EXPECT_TRUE(s.popup->ActiveSelf());
  EXPECT_FALSE(s.Continued());
}

TEST(UpdateController, ClosingPlaysTheClosingAnimationAndContinuesOneSecondLater) {
  Prompt s("2.0.0");
  s.uc->CheckForUpdate();
  ASSERT_TRUE(s.uc->Call("CloseMenu"));
  s.Frame();
  EXPECT_EQ(s.popup->GetComponent<Animator>()->CurrentState(), "Closed");
  s.Frame(57);  // 0.97 s
  EXPECT_TRUE(s.popup->ActiveSelf());
  EXPECT_EQ(s.e.Scenes().ActiveName(), "0.Boot");
  // A frame is 1/60 s: 1 + 57 frames give 0.97 s, and these three bring it to 1.02 s, past the
  // one-second wait.
  s.Frame(3);
  EXPECT_TRUE(s.Continued());
}

}  // namespace
}  // namespace tw::testing
