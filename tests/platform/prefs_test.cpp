// The preferences themselves: values in memory, their round trips through one
// file and its text, and where that file lives.
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "prefs_fixture.h"
#include "web_support.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

using test::FilesStartingWith;
using test::PrefsFile;
using test::QuietLog;
using test::ReadBytes;
using test::WriteBytes;

// "f0", "f1", ...
std::string Numbered(char kind, size_t i) {
  std::string key(1, kind);
  key += std::to_string(i);
  return key;
}

// Copies the float's bytes into an integer of the same size. Reading the float through a uint32_t
// pointer instead would break the language's aliasing rule.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
// Stricter than ==, which takes -0.0f and 0.0f as equal: their sign bits differ, so a sign lost on
// the way through the file shows.
bool SameBits(float a, float b) { return Bits(a) == Bits(b); }

// --- In memory ----------------------------------------------------------------

TEST(Prefs, AbsentKeysReadAsZeroEmptyOrTheDefaultPassed) {
  Prefs p;
  EXPECT_EQ(p.GetInt("HighScore"), 0);
  EXPECT_EQ(p.GetFloat("SquirrelLevelFill"), 0.0f);
  EXPECT_EQ(p.GetString("PlayerNameText"), "");
  EXPECT_EQ(p.GetInt("DefaultPref", 10), 10);
  EXPECT_EQ(p.GetFloat("f", 2.5f), 2.5f);
  EXPECT_EQ(p.GetString("s", "fallback"), "fallback");
}

TEST(Prefs, AWrittenValueIsReadBackAndReplacesTheOldOne) {
  Prefs p;
  p.SetInt("HighScore", 12);
  p.SetFloat("BirdLevelFill", 0.4f);
  p.SetString("CurrentSelectedBG", "3");
  EXPECT_EQ(p.GetInt("HighScore", 99), 12);
  EXPECT_EQ(p.GetFloat("BirdLevelFill", 9), 0.4f);
  EXPECT_EQ(p.GetString("CurrentSelectedBG", "x"), "3");
  p.SetInt("HighScore", -7);
  p.SetString("CurrentSelectedBG", "");
  EXPECT_EQ(p.GetInt("HighScore"), -7);
  EXPECT_EQ(p.GetString("CurrentSelectedBG", "x"), "")
      << "an empty string is a value, not an absent key";
}

TEST(Prefs, AValueOfAnotherKindUnderTheSameKeyReadsAsAbsent) {
  Prefs p;
  // Only the int exists at first. The getters must not convert it to 5.0 or "5", so the two other
  // kinds give their defaults.
  p.SetInt("k", 5);
  EXPECT_EQ(p.GetFloat("k"), 0.0f);
  EXPECT_EQ(p.GetFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(p.GetString("k", "none"), "none");

  // Each kind keeps its own value under the key.
  p.SetFloat("k", 0.25f);
  p.SetString("k", "text");
  EXPECT_EQ(p.GetInt("k"), 5);
  EXPECT_EQ(p.GetFloat("k"), 0.25f);
  EXPECT_EQ(p.GetString("k"), "text");
}

TEST(Prefs, KeysAreCaseSensitive) {
  Prefs p;
  p.SetInt("SoundPref", 1);
  EXPECT_EQ(p.GetInt("soundpref", 7), 7);
  EXPECT_EQ(p.GetInt("SoundPref", 7), 1);
}

TEST(Prefs, AStoreThatWasNeverOpenedKeepsItsValuesAndFlushesNothing) {
  Prefs p;
  p.SetInt("a", 1);
  // With no path there is nowhere to write, so Flush and Tick must return without marking the
  // change as saved.
  p.Flush();
  p.Tick(100.0);
  EXPECT_TRUE(p.Path().empty());
  EXPECT_TRUE(p.Dirty()) << "nothing was written, so the change is still unsaved";
  EXPECT_EQ(p.GetInt("a"), 1);
}

// --- One file -----------------------------------------------------------------

TEST_F(PrefsFile, AFreshInstallOpensEmptyQuietlyAndWritesNoFileUntilAValueIsSet) {
  QuietLog log;
  Prefs p;
  EXPECT_TRUE(p.Open(path, log));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(p.GetInt("HighScore"), 0);
  // Nothing has been set, so this Flush finds a clean store and must not leave an empty file
  // behind.
  p.Flush();
  EXPECT_FALSE(fs::exists(path));
  p.SetInt("HighScore", 3);
  p.Flush();
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(p.Dirty());
}

TEST_F(PrefsFile, EveryValueSurvivesExactlyIntoTheNextStoreOnTheSameFile) {
  // Each value is a way to lose something in text: the sign of zero, the smallest positive float
  // (1e-45f), the largest one, and the infinities, which a JSON number cannot hold. The index
  // makes the key, so -0.0f is "f1" both when written and when read.
  const std::vector<float> floats = {0.2f,
                                     -0.0f,
                                     1.0f,
                                     1e-45f,
                                     std::numeric_limits<float>::max(),
                                     -123.456f,
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  // "1" and "true" must stay strings, quotes and line breaks need escaping, and the fifth holds
  // UTF-8 characters of three and four bytes.
  const std::vector<std::string> strings = {"",
                                            "1",
                                            "quote \" backslash \\ slash /",
                                            "line\nbreak\ttab",
                                            "Ninja \xE5\xBF\x8D\xE8\x80\x85 \xF0\x9F\xA5\xB7",
                                            "true"};
  {
    // The first store lives in its own scope, so it is gone before the second opens and the values
    // read below can come only from the file.
    QuietLog log;
    Prefs p;
    ASSERT_TRUE(p.Open(path, log));
    p.SetInt("max", std::numeric_limits<int32_t>::max());
    p.SetInt("min", std::numeric_limits<int32_t>::min());
    p.SetInt("zero", 0);
    for (size_t i = 0; i < floats.size(); ++i) p.SetFloat(Numbered('f', i), floats[i]);
    // Kept out of the list because NaN is checked with isnan, which does not ask for the same bits
    // back.
    p.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    for (size_t i = 0; i < strings.size(); ++i) p.SetString(Numbered('s', i), strings[i]);
    p.Flush();
  }
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(p.GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(p.GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(p.GetInt("zero", 5), 0) << "a stored zero is not an absent key";
  // The default of 7 is none of the stored floats, so a key that went missing cannot pass.
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_TRUE(SameBits(p.GetFloat(Numbered('f', i), 7), floats[i])) << "float " << floats[i];
  EXPECT_TRUE(std::isnan(p.GetFloat("nan")));
  for (size_t i = 0; i < strings.size(); ++i)
    EXPECT_EQ(p.GetString(Numbered('s', i), "absent"), strings[i]);
}

TEST_F(PrefsFile, TheFileIsPlainJsonWithOneObjectPerKind) {
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  p.SetInt("HighScore", 12);
  p.SetFloat("SpikeLevelFill", 0.2f);
  p.SetString("CurrentSelectedBG", "2");
  p.Flush();

  const std::string text = ReadBytes(path);
  // The last argument turns exceptions off: text that does not parse gives a discarded value, and
  // the assertion can then print the text.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << text;
  // Comparing parsed documents ignores spacing and key order but still fails on a missing or
  // additional section. The parser reads 0.2 as a double, so the file has to say 0.2 and not the
  // widened float.
  EXPECT_EQ(doc, nlohmann::json::parse(R"({"int":{"HighScore":12},"float":{"SpikeLevelFill":0.2},
                                            "string":{"CurrentSelectedBG":"2"}})"));
  // Widened to a double, 0.2f prints as 0.20000000298023224, which contains the text searched for
  // here.
  EXPECT_EQ(text.find("0.2000"), std::string::npos)
      << "floats are written in their short form: " << text;
}

TEST_F(PrefsFile, ParentFoldersAreCreatedOnTheFirstWrite) {
  const std::string nested = (dir / "a" / "b" / "prefs.json").string();
  QuietLog log;
  Prefs p;
  // Neither "a" nor "b" exists yet. Open still has to succeed, as for a fresh install, and leave
  // the folders to the first write.
  ASSERT_TRUE(p.Open(nested, log));
  p.SetInt("x", 1);
  p.Flush();
  EXPECT_TRUE(log.Lines().empty());
  Prefs again;
  ASSERT_TRUE(again.OpenReadOnly(nested, log));
  EXPECT_EQ(again.GetInt("x"), 1);
}

TEST_F(PrefsFile, WritingTheValueAKeyAlreadyHoldsLeavesTheStoreClean) {
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  p.SetInt("i", 4);
  p.SetFloat("f", 0.5f);
  p.SetString("s", "on");
  p.Flush();
  ASSERT_FALSE(p.Dirty());

  p.SetInt("i", 4);
  p.SetFloat("f", 0.5f);
  p.SetString("s", "on");
  EXPECT_FALSE(p.Dirty());

  struct Change {
    const char* what;
    void (*apply)(Prefs&);
  };
  // The changes run in this order on one store, so each must differ from what the earlier ones
  // left: "f" goes from 0.5 to 0.75, then to 0 and to -0. Lambdas without captures convert to the
  // plain function pointer in Change.
  const Change changes[] = {
      {"a new int", [](Prefs& q) { q.SetInt("i", 5); }},
      {"a new float", [](Prefs& q) { q.SetFloat("f", 0.75f); }},
      {"zero turned negative zero",
       [](Prefs& q) {
         // Zero is stored and flushed first, so that only the sign changes afterwards. A setter
         // comparing with == would see no change and leave the store clean.
         q.SetFloat("f", 0.0f);
         q.Flush();
         q.SetFloat("f", -0.0f);
       }},
      {"a new string", [](Prefs& q) { q.SetString("s", "off"); }},
      {"a new key holding zero", [](Prefs& q) { q.SetInt("fresh", 0); }},
  };
  for (const auto& c : changes) {
    // Saves the previous case's change, so a dirty store after apply can come only from this one.
    p.Flush();
    ASSERT_FALSE(p.Dirty());
    c.apply(p);
    EXPECT_TRUE(p.Dirty()) << c.what;
  }
}

TEST_F(PrefsFile, TickSavesAChangeAtMostOnceEveryFiveSeconds) {
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  // Reads through a second store, because p would answer from memory whether or not the value had
  // reached the file.
  auto stored = [&] {
    p.Settle();  // what was handed to the writer is on disk
    QuietLog readLog;
    Prefs reader;
    reader.OpenReadOnly(path, readLog);
    return reader.GetInt("HighScore");
  };

  // A tick that writes nothing does not start the five seconds either: the change set next is
  // written at the same time, 10.0.
  p.Tick(10.0);
  EXPECT_FALSE(fs::exists(path)) << "a clean store does not write";
  p.SetInt("HighScore", 1);
  p.Tick(10.0);
  EXPECT_EQ(stored(), 1) << "the first change is written at once";
  // Quarter seconds are exact in binary, so t runs from 10.0 to 14.75 without rounding. The last
  // score set is 14.75 * 4 = 59, and that tick comes 4.75 seconds after the write.
  for (double t = 10.0; t < 15.0; t += 0.25) {
    p.SetInt("HighScore", static_cast<int>(t * 4));
    p.Tick(t);
  }
  EXPECT_EQ(stored(), 1) << "less than five seconds after the last write";
  EXPECT_EQ(p.Writes(), 1u);
  // Exactly five seconds after the write at 10.0, so the limit itself is enough. The scores before
  // 59 never reach the file.
  p.Tick(15.0);
  EXPECT_EQ(stored(), 59) << "the latest value, in one write";
  EXPECT_EQ(p.Writes(), 2u);
  EXPECT_FALSE(p.Dirty());
}

TEST_F(PrefsFile, AnExplicitSaveCountsAsTheLastWriteForTick) {
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  // Save takes no time of its own, so this tick supplies the moment it counts from. With Save at
  // 5.0, the tick at 9.9 is 4.9 seconds later and must wait, while the one at 10.0 may write. If
  // Save did not count, the tick at 9.9 would write at once.
  p.Tick(5.0);
  p.SetInt("a", 1);
  p.Save();  // a moment that matters: the end of a run
  p.SetInt("a", 2);
  p.Tick(9.9);
  // With no write left under way, a store that is still dirty is so because of the 2 set after
  // Save.
  p.Settle();
  EXPECT_TRUE(p.Dirty());
  p.Tick(10.0);
  p.Settle();
  EXPECT_FALSE(p.Dirty());
}

TEST_F(PrefsFile, AValueFlushedByAnotherProcessIsReadHere) {
  TW_SKIP_IN_WEB_BUILD("needs a separate process");
  // Empties stdout's buffer before the fork, or the child would hold a copy of pending text and
  // could print it a second time.
  std::fflush(stdout);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit status, 0 if the flush left the store clean. It leaves by
  // _exit, so it never runs on into the parent's checks, and no destructor runs: what the parent
  // reads was written by Flush.
  if (child == 0) {
    Log log;
    log.SetStdout(false);
    Prefs p;
    p.Open(path, log);
    p.SetInt("HighScore", 321);
    p.SetFloat("BombLevelFill", 0.6f);
    p.SetString("PlayerNameText", "Kage");
    p.Flush();
    ::_exit(p.Dirty() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  EXPECT_EQ(p.GetInt("HighScore"), 321);
  EXPECT_EQ(p.GetFloat("BombLevelFill"), 0.6f);
  EXPECT_EQ(p.GetString("PlayerNameText"), "Kage");
}

TEST_F(PrefsFile, WhatTheGameDoesNotUseIsWrittenBackAsReadUntilTheGameSetsThatKey) {
  // Eleven odd things: four ints ("HighScore", "fraction", "tooBig", "list"), two floats ("text",
  // "huge"), three strings ("number", "flag", "null") and the sections "extra" and "version".
  // "tooBig" is one above the largest int32_t and 1e300 is beyond a float, while "nan" is read as
  // a value.
  WriteBytes(path, R"({
    "int": {"HighScore": "999", "kept": 2, "fraction": 1.5, "tooBig": 2147483648,
            "max": 2147483647, "min": -2147483648, "list": [1, {"a": null}]},
    "float": {"text": "no", "half": 0.5, "whole": 3, "huge": 1e300, "nan": "nan"},
    "string": {"number": 5, "ok": "yes", "flag": true, "null": null},
    "extra": {"a": 1, "nested": {"deep": [true, false, "x", 1.25]}},
    "version": 3
  })");
  QuietLog log;
  Prefs p;
  EXPECT_TRUE(p.Open(path, log)) << "odd entries do not make a file damaged";
  EXPECT_EQ(log.ErrorCount(), 0);
  // Eleven things kept: a line for each of the first five, then one for the rest.
  ASSERT_EQ(log.Lines().size(), 6u);
  for (const std::string& l : log.Lines())
    EXPECT_TRUE(l.starts_with("[warning] preferences file \"" + path + "\": ")) << l;
  EXPECT_TRUE(log.Contains("[warning] preferences file \"" + path +
                           "\": section \"extra\" is not one this game uses; kept as it is"));
  EXPECT_TRUE(log.Contains(
      "[warning] preferences file \"" + path +
      "\": int \"HighScore\" holds a string, not an int; kept as it is and read as absent"));
  EXPECT_EQ(log.Lines().back(), "[warning] preferences file \"" + path +
                                    "\": 6 more entries this game does not use kept as they are");
  EXPECT_TRUE(FilesStartingWith(dir, "prefs.json.damaged").empty());

  // Meanwhile they read as absent, and the rest as usual.
  EXPECT_EQ(p.GetInt("HighScore", 7), 7);
  for (const char* key : {"fraction", "tooBig", "list"}) EXPECT_EQ(p.GetInt(key, 9), 9) << key;
  EXPECT_EQ(p.GetInt("kept"), 2);
  EXPECT_EQ(p.GetInt("max"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
  // have a wider type.
  EXPECT_EQ(p.GetInt("min"), -2147483647 - 1);
  EXPECT_EQ(p.GetFloat("text", 9), 9.0f);
  EXPECT_EQ(p.GetFloat("huge", 9), 9.0f);
  EXPECT_EQ(p.GetFloat("half"), 0.5f);
  EXPECT_EQ(p.GetFloat("whole"), 3.0f) << "a whole number is a float too";
  EXPECT_TRUE(std::isnan(p.GetFloat("nan")));
  EXPECT_EQ(p.GetString("number", "absent"), "absent");
  EXPECT_EQ(p.GetString("ok"), "yes");

  // A write of something else keeps every one of them as it was.
  p.SetInt("kept", 3);
  p.SetString("new", "x");
  p.Flush();
  using nlohmann::json;
  json doc = json::parse(ReadBytes(path));
  EXPECT_EQ(doc["extra"], json::parse(R"({"a": 1, "nested": {"deep": [true, false, "x", 1.25]}})"));
  EXPECT_EQ(doc["version"], 3);
  EXPECT_EQ(doc["int"],
            json::parse(R"({"HighScore": "999", "kept": 3, "fraction": 1.5, "tooBig": 2147483648,
                                        "max": 2147483647, "min": -2147483648, "list": [1, {"a": null}]})"));
  // The file had "whole" as 3 and this expects 3.0; the JSON library compares numbers by value
  // across integer and float, so either spelling passes.
  EXPECT_EQ(
      doc["float"],
      json::parse(R"({"text": "no", "half": 0.5, "whole": 3.0, "huge": 1e300, "nan": "nan"})"));
  EXPECT_EQ(doc["string"],
            json::parse(R"({"number": 5, "ok": "yes", "flag": true, "null": null, "new": "x"})"));

  // Once the game sets such a key, its value is the one kept.
  p.SetInt("HighScore", 12);
  p.SetFloat("text", 0.25f);
  p.SetString("flag", "on");
  p.Flush();
  doc = json::parse(ReadBytes(path));
  EXPECT_EQ(doc["int"]["HighScore"], 12);
  EXPECT_EQ(doc["float"]["text"], 0.25);
  EXPECT_EQ(doc["string"]["flag"], "on");
  EXPECT_EQ(doc["int"]["list"], json::parse(R"([1, {"a": null}])")) << "the others stay";
  EXPECT_EQ(doc["extra"]["a"], 1);

  QuietLog again;
  Prefs reopened;
  ASSERT_TRUE(reopened.OpenReadOnly(path, again));
  EXPECT_EQ(reopened.GetInt("HighScore"), 12);
  // Three of the eleven were set, which leaves eight: five with a line each, then one line for the
  // other three.
  EXPECT_EQ(again.Lines().size(), 6u) << "the ones set are no longer odd";
  EXPECT_EQ(again.Lines().back(), "[warning] preferences file \"" + path +
                                      "\": 3 more entries this game does not use kept as they are");
}

TEST(PrefsText, WritingWhatWasReadAndReadingItAgainChangesNothing) {
  const char* texts[] = {
      R"({"int":{"a":1,"b":"x"},"float":{"f":0.1,"g":"inf","h":-0.0,"i":1e300},"string":{"s":"\u00e9"},"z":[{}]})",
      R"({"other":null,"int":{},"float":{"whole":7}})",
      R"({})",
  };
  for (const char* text : texts) {
    Prefs once, twice;
    std::string error;
    ASSERT_TRUE(once.Parse(text, error)) << error;
    // The written text is compared with the next one written, not with the input, whose spacing,
    // order and spelling may differ. What must hold is that a second pass alters nothing.
    const std::string written = once.ToText();
    ASSERT_TRUE(twice.Parse(written, error)) << error;
    EXPECT_EQ(twice.ToText(), written) << text;
  }
}

// --- Where the file lives -----------------------------------------------------

// Sets or unsets an environment variable for one scope.
class EnvOverride {
 public:
  // A null value means unset, which is not the same as empty. The old value is copied into a
  // string because the setenv or unsetenv below may invalidate the pointer getenv returned.
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // An empty old_ means the variable was not set before, so it is removed again rather than left
  // as an empty string.
  ~EnvOverride() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Held as a bare pointer, so the name must outlive the object; the uses below pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrefsDefaultPath, FollowsXdgDataHomeThenTheHomeFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // A trailing slash must not be doubled. An unset, empty or relative XDG_DATA_HOME falls back to
  // the home folder, and with neither variable the path is empty.
  const Case cases[] = {
      {"/data/me", "/home/me", "/data/me/twinwalls/prefs.json"},
      {"/data/me/", "/home/me", "/data/me/twinwalls/prefs.json"},
      {nullptr, "/home/me", "/home/me/.local/share/twinwalls/prefs.json"},
      {"", "/home/me", "/home/me/.local/share/twinwalls/prefs.json"},
      {"relative/dir", "/home/me", "/home/me/.local/share/twinwalls/prefs.json"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    // Both overrides end with the loop's body, so each case starts from the environment the test
    // was run in.
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(Prefs::DefaultPath(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace tw
