// The file the preferences are kept in: damaged files, paths that are not a
// plain file, permissions, one process per store, failed writes and crashes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/file_look.h"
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

// Returns the path so the file can be made inside the expression that uses it. fs::resize_file
// needs an existing file, so the write has to come before it.
std::string WriteAndReturn(const std::string& p, const std::string& bytes) {
  WriteBytes(p, bytes);
  return p;
}

// --- Damaged files ------------------------------------------------------------

TEST_F(PrefsFile, DamagedFilesAreReportedOnceKeptAsideUntouchedAndReplacedByAFreshOne) {
  // `bytes` is a std::string because one case holds a zero byte, and a plain C string would end
  // there.
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The garbage case passes its length, 5, because its first byte is zero: without the length the
  // string would be empty and repeat the case above it. The last case is well-formed JSON, 100000
  // lists deep, and still has to count as damaged. The null section sits beside a good `int`
  // section holding HighScore 5, which shows that one bad section rejects the whole file.
  const Case cases[] = {
      {"text that is not JSON", "hello"},
      {"a file cut off mid-write", R"({"int":{"HighScore":12)"},
      {"an empty file", ""},
      {"binary garbage", std::string("\x00\xff\xfe\x01{", 5)},
      {"an array at the top level", "[1,2,3]"},
      {"a number at the top level", "42"},
      {"an int section that is a list", R"({"int":[1,2],"string":{"a":"b"}})"},
      {"a float section that is a number", R"({"float":3})"},
      {"a string section that is null", R"({"int":{"HighScore":5},"string":null})"},
      {"a string that is not UTF-8", "{\"string\":{\"a\":\"\xff\"}}"},
      {"values nested deeper than anything the game writes",
       "{\"extra\":" + std::string(100000, '[') + std::string(100000, ']') + "}"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case works in a numbered folder of its own, so the count of files kept aside below is
    // not raised by the cases before it.
    const fs::path folder = dir / std::to_string(n++);
    fs::create_directory(folder);
    const std::string file = (folder / "prefs.json").string();
    WriteBytes(file, c.bytes);

    QuietLog log;
    Prefs p;
    // Open returns false here although the store stays usable: the SetInt and Flush further down
    // write a new file at the same path.
    EXPECT_FALSE(p.Open(file, log));
    // An ASSERT, since the first line is indexed right after and an empty log would be read out of
    // bounds.
    ASSERT_EQ(log.Lines().size(), 1u) << "one line, and no warning beside it";
    EXPECT_EQ(log.ErrorCount(), 1);
    const std::string& line = log.Lines()[0];
    EXPECT_NE(line.find(file), std::string::npos) << line;

    // The end of the name differs from run to run, so the file is found by its prefix, and its
    // full path must then appear in the logged line.
    const auto aside = FilesStartingWith(folder, "prefs.json.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(line.find(aside[0].string()), std::string::npos)
        << "the line says where the file went: " << line;
    EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
    EXPECT_FALSE(fs::exists(file));

    EXPECT_EQ(p.GetInt("HighScore"), 0) << "nothing of a damaged file is used";
    EXPECT_EQ(p.GetString("a"), "");
    // Moving the damaged file away is not a change to save: the path stays empty until a value is
    // set.
    EXPECT_FALSE(p.Dirty());

    p.SetInt("HighScore", 40);
    p.Flush();
    QuietLog again;
    Prefs reopened;
    // `p` is still open and holds the store, so the check reads through OpenReadOnly; a second
    // Open could be refused as in use.
    EXPECT_TRUE(reopened.OpenReadOnly(file, again));
    EXPECT_TRUE(again.Lines().empty());
    EXPECT_EQ(reopened.GetInt("HighScore"), 40);
    EXPECT_EQ(ReadBytes(aside[0]), c.bytes) << "the damaged copy is never written over";
  }
}

TEST_F(PrefsFile, AFileLargerThanTheLimitIsDamagedAndKeptAside) {
  // Makes the file one byte larger than the limit; the bytes added after "{}" read as zeros.
  fs::resize_file(fs::path(WriteAndReturn(path, "{}")),
                  Prefs::kMaxFileBytes + 1);  // sparse: costs no disk
  QuietLog log;
  Prefs p;
  EXPECT_FALSE(p.Open(path, log));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("is larger than 16 MiB; moved it to"), std::string::npos)
      << log.Lines()[0];
  const auto aside = FilesStartingWith(dir, "prefs.json.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  // Comparing the size is enough to show the file was moved whole, without reading 16 MiB back.
  EXPECT_EQ(fs::file_size(aside[0]), Prefs::kMaxFileBytes + 1);
}

// --- Paths that are not a plain file --------------------------------------------

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator gives names in no set order; sorting lets two listings of one folder be
  // compared with ==.
  std::sort(names.begin(), names.end());
  return names;
}

// A socket file at `p`, made by binding a Unix socket there.
void MakeSocket(const std::string& p) {
  // The ASSERTs in this helper end only the helper, not the test that called it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path is a small fixed array. The strict comparison leaves room for the ending zero, which
  // the copy below includes by taking size() + 1 bytes.
  ASSERT_LT(p.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  // bind is what creates the file. Closing the descriptor afterwards does not remove it, so the
  // socket file is still there when the test opens the path.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  ::close(fd);
}

TEST_F(PrefsFile, WhatIsNotARegularFileIsNeverReadRenamedOrWrittenAndTheStoreLivesInMemory) {
  TW_SKIP_IN_WEB_BUILD("makes a named pipe and a socket, which node's file system cannot");
  ::alarm(20);  // a FIFO opened for reading would wait for a writer for ever
  struct Case {
    const char* what;
    // A function rather than a ready path, because the cases except the device reuse `path`: each
    // is made only when its turn comes, after the one before has been removed.
    std::function<std::string()> make;  // makes it, returns the path to open
    const char* line;                   // the one line, after the file's name
  };
  const std::string inMemory = "; preferences are kept in memory only and not saved";
  const Case cases[] = {
      {"a folder",
       [&] {
         fs::create_directory(path);
         WriteBytes(fs::path(path) / "inside", "keep me");
         return path;
       },
       " is a folder, not a regular file"},
      {"a named pipe",
       [&] {
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       " is a named pipe (FIFO), not a regular file"},
      {"a socket",
       [&] {
         MakeSocket(path);
         return path;
       },
       " is a socket, not a regular file"},
      {"a device", [] { return std::string("/dev/null"); },
       " is a character device, not a regular file"},
      {"a link to a folder",
       [&] {
         fs::create_directory(dir / "elsewhere");
         fs::create_symlink(dir / "elsewhere", path);
         return path;
       },
       " is a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = c.make();
    const fs::path folder = fs::path(file).parent_path();
    // Taken after the case is made and before Open, so any difference found at the end comes from
    // the store.
    const FileLook before(file);
    const std::vector<std::string> beside = Names(folder);

    QuietLog log;
    Prefs p;
    EXPECT_FALSE(p.Open(file, log));
    // Being refused for its kind is not the same as being held by another store, and the two must
    // stay distinguishable.
    EXPECT_FALSE(p.InUse());
    ASSERT_EQ(log.Lines().size(), 1u);
    // For the device the whole line is: [error] preferences file "/dev/null" is a character
    // device, not a regular file; preferences are kept in memory only and not saved.
    std::string expected = "[error] preferences file \"" + file;
    expected.append("\"").append(c.line).append(inMemory);
    EXPECT_EQ(log.Lines()[0], expected);
    p.SetInt("HighScore", 5);
    // Ticks at 0, 0.3, 0.6 and 0.9, then a Flush: both ways of starting a save are tried with a
    // changed value, and neither may touch the path.
    for (int i = 0; i < 4; ++i) p.Tick(i * 0.3);
    p.Flush();
    EXPECT_EQ(p.GetInt("HighScore"), 5) << "the game goes on in memory";
    EXPECT_FALSE(p.SaveFailed()) << "nothing was tried, so nothing failed";
    EXPECT_EQ(log.Lines().size(), 1u);

    EXPECT_TRUE(FileLook(file) == before) << "the path is left exactly as it was";
    EXPECT_EQ(Names(folder), beside) << "nothing renamed, locked or written beside it";
    std::error_code ec;
    // Removes `path`, not `file`, so the device case deletes nothing outside the test's folder.
    // For the link, remove_all takes away the link itself, which is why its target is removed
    // separately. The error code keeps a failed removal from throwing.
    fs::remove_all(dir / "elsewhere", ec);
    fs::remove_all(path, ec);
  }
  ::alarm(0);
}

TEST_F(PrefsFile, ASymbolicLinkIsFollowedItsTargetWrittenAndTheLinkKept) {
  TW_SKIP_IN_WEB_BUILD("needs file locks, which the web build's file system does not keep");
  fs::create_directory(dir / "real");
  const fs::path real = dir / "real" / "prefs.json";
  WriteBytes(real, R"({"int":{"HighScore":7}})");
  // A relative link is resolved from the folder the link is in, not from the working directory, so
  // the store has to follow it that way too.
  fs::create_symlink(fs::path("real") / "prefs.json", path);  // relative, as people make them
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(p.GetInt("HighScore"), 7);
  p.SetInt("HighScore", 8);
  p.Flush();
  // Renaming a new file over `path` would replace the link with a plain file and leave the target
  // at 7; this and the two checks below rule that out.
  ASSERT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(fs::read_symlink(path), fs::path("real") / "prefs.json");
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(real))["int"]["HighScore"], 8);
  EXPECT_TRUE(fs::exists(dir / "real" / "prefs.json.lock"))
      << "the lock sits beside the file it guards";

  // A second store through the link or the file itself is the same store.
  QuietLog other;
  Prefs viaFile;
  // `p` is still open through the link. Both names lead to one lock beside the target, so the
  // second Open is refused.
  EXPECT_FALSE(viaFile.Open(real.string(), other));
  EXPECT_TRUE(viaFile.InUse());

  // A link to a file not made yet: the first write makes the target.
  const fs::path later = dir / "real" / "later.json";
  const std::string link = (dir / "later-link.json").string();
  // Making a link does not need its target to exist, so this one points at nothing until the Flush
  // below.
  fs::create_symlink(later, link);
  Prefs fresh;
  ASSERT_TRUE(fresh.Open(link, log));
  fresh.SetInt("HighScore", 1);
  fresh.Flush();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(later))["int"]["HighScore"], 1);
}

TEST_F(PrefsFile, AReadOnlyFileIsReadWithAWarningAndNeverReplaced) {
  const std::string text = R"({"int":{"HighScore":70},"string":{"CurrentSelectedBG":"2"}})";
  WriteBytes(path, text);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  const FileLook before(path);
  QuietLog log;
  Prefs p;
  // False means only that nothing will be saved. Unlike with a damaged file, the values are read
  // and used, as the checks below show.
  EXPECT_FALSE(p.Open(path, log)) << "it will not be saved";
  EXPECT_EQ(p.GetState(), Prefs::State::Memory);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0],
            "[warning] preferences file \"" + path +
                "\" is read-only: the game reads it, but progress will not be saved");
  EXPECT_EQ(p.GetInt("HighScore"), 70);
  EXPECT_EQ(p.GetString("CurrentSelectedBG"), "2");
  p.SetInt("HighScore", 71);
  p.Flush();
  // Renaming a file over another needs write permission on the folder, not on the file, so the
  // mode alone would not prevent a replacement; the store has to hold back by itself.
  EXPECT_TRUE(FileLook(path) == before) << "not replaced, even by root";
  EXPECT_EQ(Names(dir), std::vector<std::string>{"prefs.json"}) << "no lock, no temporary file";

  // Damaged and read-only: said, and left as it is.
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  WriteBytes(path, "not json");
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
  QuietLog damaged;
  Prefs q;
  EXPECT_FALSE(q.Open(path, damaged));
  ASSERT_EQ(damaged.Lines().size(), 1u);
  EXPECT_NE(damaged.Lines()[0].find("; it is read-only, so it is left as it is"), std::string::npos)
      << damaged.Lines()[0];
  EXPECT_EQ(ReadBytes(path), "not json");
  EXPECT_TRUE(FilesStartingWith(dir, "prefs.json.damaged").empty());
}

TEST_F(PrefsFile, ARewriteKeepsTheFilesPermissionsAndANewFileIsPrivate) {
  QuietLog log;
  {
    // The inner scope ends this store and frees its lock; otherwise the second Open below would
    // find the file in use.
    Prefs p;
    ASSERT_TRUE(p.Open(path, log));
    p.SetInt("a", 1);
    p.Flush();
  }
  // No file existed before, so this is the mode the store picks itself: 0600.
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // 0644, unlike the 0600 of a new file, so a rewrite that did not carry the old mode over would
  // show.
  const auto shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read;
  fs::permissions(path, shared);
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  p.SetInt("a", 2);
  p.Flush();
  EXPECT_EQ(fs::status(path).permissions(), shared);
  EXPECT_TRUE(log.Lines().empty());
}

// --- One process per store ------------------------------------------------------

TEST_F(PrefsFile, ASecondStoreOnAFileInUseReadsAndWritesNothing) {
  TW_SKIP_IN_WEB_BUILD("needs file locks, which the web build's file system does not keep");
  WriteBytes(path, R"({"int":{"HighScore":50}})");
  QuietLog log;
  {
    Prefs first;
    ASSERT_TRUE(first.Open(path, log));
    // The first one's write in progress, as a second start-up would find it.
    WriteBytes(dir / "prefs.json.tmp-Ab12Cd", "half written");
    const std::string before = ReadBytes(path);

    QuietLog secondLog;
    Prefs second;
    EXPECT_FALSE(second.Open(path, secondLog));
    EXPECT_TRUE(second.InUse());
    EXPECT_EQ(second.GetState(), Prefs::State::InUse);
    // Both stores live in this process, so the holder is the test itself. The lock must therefore
    // tell two stores apart within one process; one owned by the process as a whole would let the
    // second in.
    EXPECT_EQ(second.Holder(), ::getpid());
    EXPECT_TRUE(secondLog.Lines().empty()) << "the app says it, in one line of its own";
    // The file holds 50, so 0 can only mean it was not read.
    EXPECT_EQ(second.GetInt("HighScore"), 0) << "nothing read";
    second.SetInt("HighScore", 3);
    second.Flush();
    EXPECT_EQ(ReadBytes(path), before) << "nothing written";
    EXPECT_TRUE(fs::exists(dir / "prefs.json.tmp-Ab12Cd")) << "only the holder clears temporaries";

    first.SetInt("HighScore", 60);
    first.Flush();
    EXPECT_FALSE(first.SaveFailed());
  }
  // The first one is gone: the store is free again, its lock file reused.
  Prefs third;
  // Opening works here because the scope above ended `first` and released the lock.
  ASSERT_TRUE(third.Open(path, log));
  EXPECT_EQ(third.GetInt("HighScore"), 60);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-Ab12Cd"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsFile, AStoreHeldByAnotherProcessIsRefusedUntilThatProcessEnds) {
  TW_SKIP_IN_WEB_BUILD("needs a separate process");
  // `ready` carries one byte from the child once it holds the store; `go` carries none, and its
  // closing tells the child to save and end.
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  // Empties the buffer before the fork, so the child does not inherit pending output that could be
  // printed twice.
  std::fflush(stdout);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    // The child reports through its exit status: 1 for a failed save, 2 for a failed Open, 3 and 4
    // for the pipes. It leaves by _exit, so it does not return into gtest and run TearDown on the
    // shared folder, and the store's destructor does not run either: the lock goes when the
    // process ends.
    Log log;
    log.SetStdout(false);
    Prefs p;
    if (!p.Open(path, log)) ::_exit(2);
    p.SetInt("HighScore", 99);
    char c = 'x';
    if (::write(ready[1], &c, 1) != 1) ::_exit(3);
    // read returns 0 once all write ends are closed. The child closed its own copy of go[1] above;
    // had it kept it, this would wait for ever.
    if (::read(go[0], &c, 1) < 0) ::_exit(4);  // until the parent closes its end
    p.Flush();
    ::_exit(p.SaveFailed() ? 1 : 0);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char c = 0;
  // Waits until the child holds the store. As the parent has closed its copy of ready[1], a child
  // that exits early gives 0 here and fails the test instead of hanging it.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);

  QuietLog log;
  Prefs p;
  EXPECT_FALSE(p.Open(path, log));
  EXPECT_TRUE(p.InUse());
  EXPECT_EQ(p.Holder(), child);
  p.SetInt("HighScore", 1);
  p.Flush();

  ::close(go[1]);
  int status = 0;
  // Waiting for the end, not just for the save, makes sure the lock is gone before the Open below.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(ready[0]);
  Prefs after;
  ASSERT_TRUE(after.Open(path, log));
  EXPECT_EQ(after.GetInt("HighScore"), 99) << "the holder's value, not the refused one's";
}

TEST_F(PrefsFile, AStoreWhoseFolderWasRemovedTakesItsLockAgainBeforeWriting) {
  TW_SKIP_IN_WEB_BUILD("needs file locks, which the web build's file system does not keep");
  // A folder inside the test's own, so it can be removed and made again while `dir` stays.
  const fs::path data = dir / "data";
  const std::string file = (data / "prefs.json").string();
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(file, log));
  p.SetInt("HighScore", 1);
  p.Flush();

  // Removed under a running game: the folder, the file and the lock come back.
  fs::remove_all(data);
  // The lock file went with the folder, so what `p` still holds is no longer reachable by name and
  // would not keep out a newcomer. The new value gives Flush something to write, which brings the
  // lock back.
  p.SetInt("HighScore", 2);
  p.Flush();
  EXPECT_FALSE(p.SaveFailed());
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(file))["int"]["HighScore"], 2);
  QuietLog otherLog;
  Prefs other;
  EXPECT_FALSE(other.Open(file, otherLog));
  EXPECT_TRUE(other.InUse()) << "the new lock holds";

  // Removed, and another instance started on it meanwhile: that one has it now.
  fs::remove_all(data);
  Prefs newcomer;
  // Succeeds because the lock `p` took was removed again with the folder. When `p` next saves it
  // finds the newcomer's lock and has to give up rather than write.
  ASSERT_TRUE(newcomer.Open(file, otherLog));
  p.SetInt("HighScore", 3);
  p.Flush();
  EXPECT_TRUE(p.SaveFailed());
  EXPECT_EQ(p.GetState(), Prefs::State::Lost);
  // This log has served `p` from the start, so a count of 1 also shows that the first removal was
  // recovered without an error.
  ASSERT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains("[error] preferences file \"" + file +
                           "\" was taken by another instance of the game (process " +
                           std::to_string(::getpid()) +
                           "); this one no longer saves its progress"));
  EXPECT_FALSE(fs::exists(file))
      << "the newcomer has written nothing yet, and neither has this one";
}

TEST_F(PrefsFile, DamageFoundTwiceInOneSecondKeepsBothCopies) {
  // Each round leaves `path` empty, because Open moves the damaged file away and nothing is set;
  // the next round can write its own bytes there.
  for (const char* bytes : {"first damage", "second damage", "third damage"}) {
    WriteBytes(path, bytes);
    QuietLog log;
    Prefs p;
    EXPECT_FALSE(p.Open(path, log));
  }
  std::vector<std::string> kept;
  for (const auto& f : FilesStartingWith(dir, "prefs.json.damaged-")) kept.push_back(ReadBytes(f));
  // The folder is listed in no set order, so the contents are sorted before being compared.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first damage", "second damage", "third damage"}));
}

TEST_F(PrefsFile, AFailedWriteIsLoggedOnceKeepsTheValuesAndIsRetriedUntilItWorks) {
  // A plain file where the folder should be makes every write fail, even as root.
  const fs::path blocker = dir / "blocked";
  WriteBytes(blocker, "not a folder");
  const std::string file = (blocker / "prefs.json").string();
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(file, log)) << "no file there yet is a fresh install";
  ASSERT_TRUE(log.Lines().empty());

  p.SetInt("HighScore", 8);
  // Ticks at 1, 4, 7 and so on up to 58, then a Flush, all failing for the same reason.
  for (int i = 0; i < 20; ++i) {
    p.Tick(1.0 + i * 3);
    p.Settle();
  }
  p.Flush();
  EXPECT_EQ(log.ErrorCount(), 1) << "one line, not one per try";
  EXPECT_TRUE(p.Dirty());
  EXPECT_TRUE(p.SaveFailed()) << "what the quit checks";
  EXPECT_EQ(p.GetState(), Prefs::State::Failing);
  EXPECT_NE(p.SaveError().find("blocked"), std::string::npos) << p.SaveError();
  EXPECT_EQ(p.GetInt("HighScore"), 8);

  fs::remove(blocker);
  // No value is set again: the 8 kept from before is enough to make this Tick write. The time is
  // well past the last try at 58, and the store has to make the folder itself, since only the
  // blocking file was removed.
  p.Tick(100.0);
  p.Settle();
  EXPECT_FALSE(p.Dirty());
  EXPECT_EQ(p.GetState(), Prefs::State::Saving);
  EXPECT_FALSE(p.SaveFailed());
  QuietLog readLog;
  Prefs reader;
  ASSERT_TRUE(reader.OpenReadOnly(file, readLog));
  EXPECT_EQ(reader.GetInt("HighScore"), 8);

  // Once a write has worked, the next failure is news again.
  fs::remove_all(blocker);
  WriteBytes(blocker, "not a folder");
  p.SetInt("HighScore", 9);
  // Two failed flushes in a row add one line between them, taking the count from 1 to 2.
  p.Flush();
  p.Flush();
  EXPECT_EQ(log.ErrorCount(), 2);
}

TEST_F(PrefsFile, TemporaryFilesBesideTheStoreAreNeverReadAndAreClearedOnOpen) {
  WriteBytes(path, R"({"int":{"HighScore":5}})");
  // Holds valid text with another score, so reading it by mistake would give 999 instead of 5.
  WriteBytes(dir / "prefs.json.tmp-Ab12Cd", R"({"int":{"HighScore":999}})");
  // The names cleared below end in six characters after ".tmp-", as in Ab12Cd; this one has two
  // and must stay.
  WriteBytes(dir / "prefs.json.tmp-AB", "not ours: wrong length");
  WriteBytes(dir / "other.json.tmp-Ab12Cd", "not ours: another file");
  WriteBytes(dir / "prefs.json.consent.json.tmp-Zz9Yy8", "a side file's, left by a crash");
  // Begins with "prefs.json" too, but goes on with an x instead of a dot, so matching on the bare
  // prefix would delete it wrongly.
  WriteBytes(dir / "prefs.jsonx.tmp-Ab12Cd", "not ours: a name that only starts the same");
  QuietLog log;
  Prefs p;
  ASSERT_TRUE(p.Open(path, log));
  EXPECT_EQ(p.GetInt("HighScore"), 5);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-Ab12Cd"));
  EXPECT_FALSE(fs::exists(dir / "prefs.json.consent.json.tmp-Zz9Yy8"));
  EXPECT_TRUE(fs::exists(dir / "prefs.json.tmp-AB"));
  EXPECT_TRUE(fs::exists(dir / "other.json.tmp-Ab12Cd"));
  EXPECT_TRUE(fs::exists(dir / "prefs.jsonx.tmp-Ab12Cd"));
}

}  // namespace
}  // namespace tw
