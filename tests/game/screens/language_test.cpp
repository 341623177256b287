/*
 * Checks how a chosen language travels from a button to the labels through one stored index,
 * LanguageInt. A tapped button stores its position and the pictures change at once, while labels
 * read the index as frames run and show the string at that place in their own list. The fixture
 * builds buttons, home controller and labels together, and tests set the index before or after the
 * build to tell starting up from later changes.
 */
#include <gtest/gtest.h>

#include "game/run/PrefKeys.h"
#include "game/screens/HomeController.h"
#include "game/screens/LangButton.h"
#include "game/screens/LanguageController.h"
#include "game/screens/home_fixture.h"

namespace tw {
namespace {

using test::Pic;

// The order matters twice: entry i is the text for stored index i, and the length sets how many
// buttons are built.
const std::vector<const char*> kPlay = {"Play", "Jugar", "Jouer", "Spielen", "Jogar", "Играть"};

// Six language buttons under one parent, a home controller that lists them,
// and two localised labels, one of them with a short list.
class LanguageTest : public ::testing::Test {
 protected:
  test::ScreensEngine env;
  Engine& e = env.e;
  SpriteRef selected = Pic("Selected"), unselected = Pic("UnSelected");
  std::vector<Ref<LangButton>> buttons;
  Ref<Text> play, shortLabel;

  void Build() {
    e.Build([&] {
      auto& home = e.Create("HomeController").AddComponent<HomeController>();
      GameObject& panel = e.Create("LanguagePopUp");
      for (size_t i = 0; i < kPlay.size(); ++i) {
        // Creation order under the panel gives each button its position, so button i stands for
        // language i.
        GameObject& go = e.Create("Lang" + std::to_string(i), &panel);
        go.AddComponent<UiImage>();
        go.AddComponent<Button>();
        auto& lang = go.AddComponent<LangButton>();
        lang.SelectedBtn = selected;
        lang.UnSelectedBtn = unselected;
        buttons.push_back(&lang);
        // The controller needs every button in its list for a choice to switch off the picture of
        // the previous one.
        home.AllLanguageButtons.push_back(&go);
      }
      play = Label("PlayLabel", kPlay);
      shortLabel = Label("ShortLabel", {"Best", "Mejor"});
    });
  }
  // Creates objects, so call it inside a build. It fills only as many entries as it is given,
  // which is how the short label ends up with two.
  Ref<Text> Label(const char* name, const std::vector<const char*>& strings) {
    GameObject& go = e.Create(name);
    auto& text = go.AddComponent<Text>();
    auto& lc = go.AddComponent<LanguageController>();
    for (size_t i = 0; i < strings.size(); ++i) lc.MyStrings[i] = strings[i];
    return &text;
  }
  const SpriteRef& Picture(size_t i) {
    return buttons[i]->GetGameObject().GetComponent<UiImage>()->sprite;
  }
  // Checks every button, so a second one left lit fails as well.
  void ExpectHighlighted(size_t chosen) {
    for (size_t i = 0; i < buttons.size(); ++i)
      EXPECT_EQ(Picture(i), i == chosen ? selected : unselected) << "button " << i;
  }
};

TEST_F(LanguageTest, WithNoStoredIndexTheFirstButtonIsLitAndLabelsShowEntryZero) {
  Build();
  env.Frames(1);
  ExpectHighlighted(0);
  EXPECT_EQ(play->Value(), "Play");
  EXPECT_EQ(shortLabel->Value(), "Best");
}

TEST_F(LanguageTest, AStoredIndexLightsItsButtonWhenTheButtonsStart) {
  // Stored before the build, because this test is about what the buttons read when they start.
  e.PlayerPrefs().SetInt(keys::LanguageInt, 4);
  Build();
  env.Frames(1);
  ExpectHighlighted(4);
  EXPECT_EQ(play->Value(), "Jogar");
}

TEST_F(LanguageTest, ChoosingAButtonStoresItsPositionLightsOnlyItAndEveryLabelFollows) {
  Build();
  env.Frames(1);
  // Ends on 0, so going back to the first language is covered as well as moving away from it.
  for (size_t chosen : {2u, 5u, 0u}) {
    EXPECT_TRUE(buttons[chosen]->Call("OnLanguageSelect"));
    EXPECT_EQ(e.PlayerPrefs().GetInt(keys::LanguageInt), static_cast<int>(chosen));
    ExpectHighlighted(chosen);
    // The pictures are right straight after the call, but the labels need a frame to pick up the
    // new index.
    env.Frames(1);
    EXPECT_EQ(play->Value(), kPlay[chosen]) << chosen;
  }
  EXPECT_TRUE(env.haptics.played.empty());  // no button feedback
}

TEST_F(LanguageTest, AnIndexPastALabelsListShowsItsFirstEntry) {
  Build();
  env.Frames(1);
  // The short list holds two entries, so 2 is the first index past its end; a negative index falls
  // back in the same way.
  for (int stored : {2, 5, 40, -3}) {
    e.PlayerPrefs().SetInt(keys::LanguageInt, stored);
    env.Frames(1);
    EXPECT_EQ(shortLabel->Value(), "Best") << stored;
  }
  e.PlayerPrefs().SetInt(keys::LanguageInt, 1);
  env.Frames(1);
  EXPECT_EQ(shortLabel->Value(), "Mejor");
}

TEST_F(LanguageTest, ALabelShownLaterShowsTheChosenLanguageFromItsFirstFrame) {
  Build();
  env.Frames(1);
  buttons[3]->OnLanguageSelect();
  Ref<Text> late;
  e.Build([&] {
    late = Label("LateLabel", kPlay);
    // Hidden before it has run a frame, so it cannot have picked up the language earlier.
    late->GetGameObject().SetActive(false);
  });
  env.Frames(1);
  late->GetGameObject().SetActive(true);
  env.Frames(1);
  EXPECT_EQ(late->Value(), "Spielen");
}

TEST_F(LanguageTest, AButtonWithoutTheHomeScreenStillStoresItsIndex) {
  e.Build([&] {
    GameObject& panel = e.Create("LanguagePopUp");
    // Lang0 has no LangButton, yet the expected index is 1: the index comes from the place under
    // the parent, not from a count of language buttons.
    e.Create("Lang0", &panel);
    auto& lang = e.Create("Lang1", &panel).AddComponent<LangButton>();
    buttons.push_back(&lang);
  });
  env.Frames(1);
  buttons[0]->OnLanguageSelect();
  EXPECT_EQ(e.PlayerPrefs().GetInt(keys::LanguageInt), 1);
}

}  // namespace
}  // namespace tw
