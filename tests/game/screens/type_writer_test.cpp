/*
 * Checks a label that reveals its text one character at a time in game time. Label builds an
 * engine with one text and its writer, and Run() advances it in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "game/screens/TypeWriter.h"
#include "game/screens/home_fixture.h"

namespace tw {
namespace {

struct Label {
  test::ScreensEngine env;
  Ref<Text> text;
  Ref<TypeWriter> writer;

  explicit Label(const std::string& story) {
    env.e.Build([&] {
      GameObject& go = env.e.Create("Story");
      text = &go.AddComponent<Text>();
      // The text must be set before the writer is added, because the writer takes its story and
      // shows the first character on creation.
      text->SetText(story);
      writer = &go.AddComponent<TypeWriter>();
    });
  }
  // Frames of 1/60 s until `seconds` of game time have passed.
  void Run(double seconds) { env.Frames(static_cast<int>(seconds * 60 + 0.5)); }
};

TEST(TypeWriter, RevealsOneCharacterEveryFiveHundredthsOfASecond) {
  Label l("abc");
  EXPECT_EQ(l.writer->story, "abc");
  // The first character comes with the start of the reveal, on creation.
  EXPECT_EQ(l.text->Value(), "a");
  // The repeated "abc" checks that the reveal stops at the end.
  const char* seen[] = {"ab", "abc", "abc"};
  for (const char* want : seen) {
    l.Run(0.05);
    EXPECT_EQ(l.text->Value(), want);
  }
}

TEST(TypeWriter, MultiByteCharactersAppearWhole) {
  // Five bytes in UTF-8 but three steps, so cutting by bytes would split a letter.
  Label l("Жé!");
  EXPECT_EQ(l.text->Value(), "Ж");
  l.Run(0.05);
  EXPECT_EQ(l.text->Value(), "Жé");
  l.Run(0.05);
  EXPECT_EQ(l.text->Value(), "Жé!");
}

TEST(TypeWriter, TheRevealWaitsWhileTimeIsStopped) {
  Label l("abcd");
  l.env.e.Time().SetTimeScale(0);
  l.Run(1);
  EXPECT_EQ(l.text->Value(), "a");
  l.env.e.Time().SetTimeScale(1);
  l.Run(0.05);
  EXPECT_EQ(l.text->Value(), "ab");
}

TEST(TypeWriter, AnEmptyLabelStaysEmpty) {
  Label l("");
  l.Run(0.2);
  EXPECT_EQ(l.text->Value(), "");
}

}  // namespace
}  // namespace tw
