// Saving the store: what is written always reads back, another program's file
// is kept aside, and a crash loses no more than the last few seconds of a
// rising score.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/prefs.h"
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

// --- What is written reads back ---------------------------------------------------

// The text of `entries` strings "k<i>", each `length` long.
std::string Filler(int i, size_t length) {
  return std::string(length, static_cast<char>('a' + i % 26));
}

// A store file of close to `bytes`, laid out as an older game wrote it
// (indented), with `entries` strings "k<i>" beside a few ints.
std::string IndentedStore(size_t bytes, int entries, size_t& length) {
  length = bytes / static_cast<size_t>(entries) - 24;
  nlohmann::json doc = {{"int", {{"HighScore", 120}, {"SoundPref", 1}}},
                        {"float", nlohmann::json::object()},
                        {"string", nlohmann::json::object()}};
  char key[16];  // g++ 12 warns (wrongly) about "k" + std::to_string(i) here
  for (int i = 0; i < entries; ++i) {
    std::snprintf(key, sizeof key, "k%d", i);
    doc["string"][key] = Filler(i, length);
  }
  return doc.dump(2) + "\n";
}

// Enough entries that the web build's writer makes the text over several
// slices, picking up where it stopped.
constexpr int kManyEntries = 20000;

TEST_F(PrefsFile, AStoreNearTheLimitIsKeptOverARewriteAndReadsBack) {
  size_t length = 0;
  const std::string old = IndentedStore(Prefs::kMaxFileBytes - 4096, kManyEntries, length);
  ASSERT_LE(old.size(), Prefs::kMaxFileBytes);
  ASSERT_GT(old.size(), Prefs::kMaxFileBytes - 256 * 1024);
  WriteBytes(path, old);
  {
    QuietLog log;
    Prefs p;
    ASSERT_TRUE(p.Open(path, log));
    p.SetInt("SoundPref", 0);  // a settings toggle
    p.Flush();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(p.SaveFailed());
  }
  EXPECT_LE(fs::file_size(path), old.size()) << "never larger than what was read";
  QuietLog log;
  Prefs again;
  ASSERT_TRUE(again.Open(path, log)) << "the game reads back what it wrote";
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(again.GetInt("SoundPref", 7), 0);
  EXPECT_EQ(again.GetInt("HighScore"), 120);
  char key[16];
  for (int i = 0; i < kManyEntries; ++i) {
    std::snprintf(key, sizeof key, "k%d", i);
    ASSERT_EQ(again.GetString(key), Filler(i, length)) << key;
  }
  EXPECT_TRUE(FilesStartingWith(dir, "prefs.json.damaged").empty());
}

TEST_F(PrefsFile, AStoreThatWouldGrowPastTheLimitIsRefusedInOneLineAndTheOldFileKept) {
  size_t length = 0;
  WriteBytes(path, IndentedStore(Prefs::kMaxFileBytes - 4096, 2000, length));
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  p.SetInt("HighScore", 121);
  p.Flush();
  const std::string compact = ReadBytes(path);  // now as the game writes it
  ASSERT_EQ(nlohmann::json::parse(compact)["int"]["HighScore"], 121);

  const size_t room = Prefs::kMaxFileBytes - compact.size();
  p.SetString("grown", std::string(room, 'z'));  // one byte more than fits, with its key
  p.Flush();
  p.SetInt("HighScore", 122);
  p.Flush();
  EXPECT_TRUE(p.SaveFailed());
  ASSERT_EQ(log.Lines().size(), 1u) << "said once, not at every try";
  EXPECT_EQ(log.Lines()[0].rfind("[error] cannot save preferences to \"" + path +
                                     "\": the preferences would take 16.0 MiB, more than the 16 "
                                     "MiB the game reads back, so the file is left as it was",
                                 0),
            0u)
      << log.Lines()[0];
  EXPECT_EQ(ReadBytes(path), compact) << "the old file is kept, untouched";
  EXPECT_EQ(p.GetInt("HighScore"), 122) << "the game goes on in memory";

  // Once it fits again, the latest state is written.
  p.SetString("grown", "small");
  p.Flush();
  EXPECT_FALSE(p.SaveFailed());
  QuietLog readLog;
  Prefs reader;
  ASSERT_TRUE(reader.OpenReadOnly(path, readLog));
  EXPECT_EQ(reader.GetInt("HighScore"), 122);
  EXPECT_EQ(reader.GetString("grown"), "small");
}

// --- Another writer -------------------------------------------------------------

TEST_F(PrefsFile, AnotherProgramsFileInTheStoresPlaceIsKeptAsideAndTheGamesOwnWritten) {
  struct Case {
    const char* what;
    bool inPlace;  // written over the same file rather than renamed over it
  };
  const std::string theirs = R"({"int":{"HighScore":999999999,"Extra":1},"cloud":{"token":"abc"}})";
  for (const Case c : {Case{"a newer file renamed over the store", false},
                       Case{"the store written over in place", true}}) {
    SCOPED_TRACE(c.what);
    QuietLog log;
    Prefs p;
    ASSERT_TRUE(p.Open(path, log));
    p.SetInt("HighScore", 50433);
    p.Flush();
    p.SetInt("HighScore", 50434);
    p.Flush();  // its own writes are never taken for another program's
    ASSERT_TRUE(FilesStartingWith(dir, "prefs.json.changed-").empty());

    if (c.inPlace) {
      WriteBytes(path, theirs);
    } else {
      WriteBytes(dir / "newer.json", theirs);
      fs::rename(dir / "newer.json", path);
    }
    p.SetInt("HighScore", 50500);
    p.Flush();

    const auto aside = FilesStartingWith(dir, "prefs.json.changed-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), theirs) << "nothing of theirs is lost";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "[warning] preferences file \"" + path +
                                  "\" was changed by another program while the game ran; kept "
                                  "that file as \"" +
                                  aside[0].string() + "\" and saved the game's own progress");
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(path))["int"]["HighScore"], 50500)
        << "nor anything of the game's";
    EXPECT_FALSE(p.SaveFailed());
    fs::remove(aside[0]);
  }
}

TEST_F(PrefsFile, AFileMadeWhereThereWasNoneIsAnotherProgramsToo) {
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));  // a fresh install
  WriteBytes(path, R"({"int":{"HighScore":7}})");
  p.SetInt("SoundPref", 1);
  p.Flush();
  const auto aside = FilesStartingWith(dir, "prefs.json.changed-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), R"({"int":{"HighScore":7}})");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].rfind("[warning] ", 0), 0u) << log.Lines()[0];
}

// --- Crashes ------------------------------------------------------------------

// What the writer stores with counter n, large enough that a torn write would
// show: every value must agree with the counter.
std::string Echo(int n) {
  return std::string(3000, static_cast<char>('a' + n % 26)) + std::to_string(n);
}

TEST_F(PrefsFile, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFileNeverGarbage) {
  TW_SKIP_IN_WEB_BUILD("needs a separate process");
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  int lastSeen = 0;
  int killsDuringAWrite = 0;
  for (int round = 0; round < 50; ++round) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log log;
      log.SetStdout(false);
      Prefs p;
      p.Open(path, log);
      for (int n = p.GetInt("counter");;) {
        ++n;
        p.SetInt("counter", n);
        p.SetFloat("half", n * 0.5f);
        p.SetString("echo", Echo(n));
        p.SetString("echo2", Echo(n + 1));
        p.Flush();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    SCOPED_TRACE("round " + std::to_string(round));

    if (!FilesStartingWith(dir, "prefs.json.tmp-").empty()) ++killsDuringAWrite;
    if (!fs::exists(path)) {
      ASSERT_EQ(lastSeen, 0) << "once written, the file is never missing";
      continue;
    }
    const std::string text = ReadBytes(path);
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "the file must always parse";

    QuietLog log;
    Prefs p;
    ASSERT_TRUE(p.Open(path, log));
    ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0];
    const int n = p.GetInt("counter");
    ASSERT_GE(n, lastSeen) << "an old or a new value, never an older one";
    ASSERT_EQ(p.GetFloat("half"), n * 0.5f);
    ASSERT_EQ(p.GetString("echo"), Echo(n));
    ASSERT_EQ(p.GetString("echo2"), Echo(n + 1));
    EXPECT_TRUE(FilesStartingWith(dir, "prefs.json.tmp-").empty())
        << "left-over temporaries are cleared";
    lastSeen = n;
  }
  EXPECT_GT(lastSeen, 0) << "the writer never got a single write done";
  RecordProperty("kills_during_a_write", killsDuringAWrite);
  RecordProperty("last_counter", lastSeen);
}

// A player whose score rises without end, killed at a random moment: what the
// file holds is at most the last five seconds (and the write then under way)
// behind, and every moment that was saved (a settings change, say) is there.
// The clock runs ten times faster than the wall's, so that many kills fit in a
// few seconds; the writer's time counts ten times as much.
TEST_F(PrefsFile, AKillLosesAtMostTheLastFiveSecondsOfARisingScoreAndNoSavedMoment) {
  TW_SKIP_IN_WEB_BUILD("needs a separate process");
  constexpr double kSpeed = 10;         // simulated seconds a real second
  constexpr int kSlackMs = 1500;        // simulated: the write under way, a busy machine
  constexpr double kMomentEvery = 7.5;  // simulated seconds between saved moments
  struct Shared {
    std::atomic<int> score{0};  // the latest score the player reached
    std::atomic<int> saved{0};  // the latest moment whose save has finished
  };
  void* mem =
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  Shared* shared = new (mem) Shared;
  std::mt19937 rng(20270103);
  std::uniform_int_distribution<int> lifeMs(150, 1300);
  int worstLossMs = 0;
  for (int round = 0; round < 16; ++round) {
    std::error_code ec;
    fs::remove(path, ec);
    shared->score = shared->saved = 0;
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log log;
      log.SetStdout(false);
      Prefs p;
      p.Open(path, log);
      const auto start = std::chrono::steady_clock::now();
      double nextMoment = kMomentEvery;
      for (int moment = 0;;) {
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() *
            kSpeed;
        const int score = static_cast<int>(now * 1000);
        p.SetInt("HighScore", score);
        shared->score = score;
        if (now >= nextMoment) {
          ++moment;
          p.SetInt("Moment", moment);
          p.SetString("echo", Echo(moment));
          p.Flush();  // the moment is saved at once; known to be once this returns
          shared->saved = moment;
          nextMoment += kMomentEvery;
        }
        p.Tick(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    SCOPED_TRACE("round " + std::to_string(round));

    QuietLog log;
    Prefs p;
    ASSERT_TRUE(p.Open(path, log));
    ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0];
    const int lost = shared->score - p.GetInt("HighScore");
    EXPECT_LE(lost, 5000 + kSlackMs) << "of " << shared->score;
    worstLossMs = std::max(worstLossMs, lost);
    EXPECT_GE(p.GetInt("Moment"), shared->saved.load());
    EXPECT_EQ(p.GetString("echo"), p.GetInt("Moment") ? Echo(p.GetInt("Moment")) : "");
  }
  ::munmap(mem, sizeof(Shared));
  RecordProperty("worst_loss_simulated_ms", worstLossMs);
}

}  // namespace
}  // namespace tw
