// The web page's notice on the home screen: said when the player's progress
// is not being kept or was set aside, and never when all is well.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/StoreNotice.h"
#include "platform/prefs.h"
#include "platform/prefs_fixture.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::PrefsFile;
using test::QuietLog;
using test::WriteBytes;

using StoreNoticeTest = PrefsFile;

// The cases differ only in how the store is brought to its state; the check after them is the
// same.
TEST_F(StoreNoticeTest, ProgressAtRiskIsNoticedAndAStoreThatWorksIsNot) {
  struct Case {
    const char* what;
    std::function<void(const std::string& file, Prefs& p, Log& log)> open;
    StoreNotice notice;
  };
  const Case cases[] = {
      {"never opened (tests, tools)", [](const std::string&, Prefs&, Log&) {}, StoreNotice::None},
      {"a fresh install", [](const std::string& f, Prefs& p, Log& log) { p.Open(f, log); },
       StoreNotice::None},
      {"a store that was read",
       [](const std::string& f, Prefs& p, Log& log) {
         WriteBytes(f, R"({"int":{"HighScore":3}})");
         p.Open(f, log);
       },
       StoreNotice::None},
      {"a folder in the store's place",
       [](const std::string& f, Prefs& p, Log& log) {
         // A folder can be neither read nor written as a file, so opening must be enough to give
         // the notice: nothing is set or flushed here.
         fs::create_directory(f);
         p.Open(f, log);
       },
       StoreNotice::NotSaved},
      {"a damaged store, set aside",
       [](const std::string& f, Prefs& p, Log& log) {
         WriteBytes(f, "not json");
         p.Open(f, log);
       },
       StoreNotice::SetAside},
      {"a write that fails",
       [](const std::string& f, Prefs& p, Log& log) {
         p.Open(f, log);
         // The order matters: the store opens with nothing at its path, and only then does the
         // folder block it. Made before the open, it would repeat the case of the folder in the
         // store's place.
         fs::create_directory(f);  // the store's entry made a folder under the game
         // The changed value gives the flush something to write, and so something to fail at.
         p.SetInt("HighScore", 4);
         p.Flush();
       },
       StoreNotice::NotSaved},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own path, so a folder or bad text left by one can't be what the next one
    // opens.
    const std::string file = (dir / std::to_string(n++)).string();
    QuietLog log;
    Prefs p;
    c.open(file, p, log);
    EXPECT_EQ(StoreNoticeFor(p), c.notice);
  }
}

TEST(StoreNoticeText, EachNoticeHasItsOwnShortTextInEveryLanguage) {
  // The set holds views, not copies, so the texts must outlive the calls that return them.
  std::set<std::string_view> texts;
  for (int language = 0; language < 6; ++language) {
    for (StoreNotice notice : {StoreNotice::NotSaved, StoreNotice::SetAside}) {
      const std::string_view text = StoreNoticeText(notice, language);
      EXPECT_FALSE(text.empty());
      size_t letters = 0;  // UTF-8: every byte but the continuation bytes starts one
      // For example é is the bytes C3 A9: C3 masks to C0 and counts, A9 masks to 80 and doesn't,
      // which makes one letter.
      for (char ch : text) letters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
      EXPECT_LE(letters, 90u) << text << ": short enough for two lines on a phone";
      texts.insert(text);
    }
    EXPECT_EQ(StoreNoticeText(StoreNotice::None, language), "");
  }
  // Six languages by two notices make 12; a text used twice would leave the set smaller.
  EXPECT_EQ(texts.size(), 12u) << "no text repeated across languages or notices";
  EXPECT_EQ(StoreNoticeText(StoreNotice::NotSaved, 99), StoreNoticeText(StoreNotice::NotSaved, 0))
      << "a language outside the list reads English";
}

}  // namespace
}  // namespace tw
