// Writing a whole file: a reader sees the old or the new one, nothing planted
// beside it is opened, and only a regular file is ever replaced.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/file_look.h"
#include "prefs_fixture.h"
#include "web_support.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::FilesStartingWith;
using test::PrefsFile;
using test::ReadBytes;
using test::WriteBytes;

using Files = PrefsFile;  // a folder of its own for each test

TEST_F(Files, AWholeFileReplacesTheOldOneKeepsItsPermissionsAndLeavesNoTemporary) {
  const WriteResult fresh = WriteWholeFile(path, "first", {.newMode = 0640});
  ASSERT_TRUE(fresh) << fresh.why;
  EXPECT_EQ(ReadBytes(path), "first");
  // 0640 means read and write for the owner and read for the group.
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(fresh.written == StampOf(path)) << "the stamp is the new file's";

  // Changing the mode to 0600 between the writes shows that the second one takes its permissions
  // from the file being replaced, not from the 0640 of the first.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  const WriteResult again = WriteWholeFile(path, "second", {.durable = true});
  ASSERT_TRUE(again) << again.why;
  EXPECT_EQ(ReadBytes(path), "second");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write)
      << "a file replaced keeps its own permissions";
  EXPECT_FALSE(again.written == fresh.written);
  EXPECT_TRUE(FilesStartingWith(dir, "prefs.json.tmp").empty());
}

TEST_F(Files, ALinkPlantedWhereATemporaryFileMightGoIsNeverFollowed) {
  // Every name an old fixed-name writer used, and a few of the writer's own shape.
  const fs::path victim = dir / "victim";
  WriteBytes(victim, "precious");
  // All three links lead to victim, so a writer that opened one of these names for its temporary
  // file would overwrite the victim's text.
  for (const char* name : {"prefs.json.tmp", "prefs.json.tmp-XXXXXX", "prefs.json.tmp-000000"})
    fs::create_symlink(victim, dir / name);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(WriteWholeFile(path, std::to_string(i)));
  EXPECT_EQ(ReadBytes(victim), "precious");
  // symlink_status looks at path itself, so this would fail if a planted link had been renamed
  // into place.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  for (const char* name : {"prefs.json.tmp", "prefs.json.tmp-XXXXXX", "prefs.json.tmp-000000"})
    EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
}

// Each case puts something other than a plain file at path and expects a refusal with the exact
// reason. If a write blocks on the pipe, the alarm ends the whole test process after 20 seconds;
// the last line cancels it so that it cannot hit a later test.
TEST_F(Files, WhatIsNotARegularFileIsLeftAsItIsAndSaidInWords) {
  TW_SKIP_IN_WEB_BUILD("makes a named pipe, which node's file system cannot");
  ::alarm(20);  // a FIFO opened for writing would wait for a reader for ever
  struct Case {
    const char* what;
    std::function<void()> make;
    bool followLinks;
    const char* why;
  };
  const fs::path victim = dir / "victim";
  const Case cases[] = {
      {"a folder", [&] { fs::create_directory(path); }, false, "is a folder, not a regular file"},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, false,
       "is a named pipe (FIFO), not a regular file"},
      {"a link, not followed",
       [&] {
         // The target is a regular file, so the refusal here can only come from the link itself.
         WriteBytes(victim, "precious");
         fs::create_symlink(victim, path);
       },
       false, "is a symbolic link, not a regular file"},
      {"a link to a folder, followed",
       [&] {
         // Once the link is followed, the reason describes what it leads to: a folder, not a
         // symbolic link.
         fs::create_directory(victim);
         fs::create_symlink(victim, path);
       },
       true, "is a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    // Both ends are recorded after make() and before the write. A victim that does not exist is
    // recorded as absent, so creating one would also be noticed. The inode is part of the
    // comparison, so even an identical copy put in its place would show.
    const FileLook before(path), victimBefore(victim);
    const WriteResult r = WriteWholeFile(path, "new", {.followLinks = c.followLinks});
    EXPECT_EQ(r.failedAt, WriteStep::NotRegular);
    EXPECT_EQ(r.why, c.why);
    EXPECT_TRUE(FileLook(path) == before);
    EXPECT_TRUE(FileLook(victim) == victimBefore);
    EXPECT_TRUE(FilesStartingWith(dir, "prefs.json.tmp").empty());
    std::error_code ec;
    // Removing a link does not remove its target, so victim is removed separately. Both names must
    // be free for the next case, since create_symlink throws if its name is taken.
    fs::remove_all(path, ec);
    fs::remove_all(victim, ec);
  }
  const WriteResult device = WriteWholeFile("/dev/null", "new");
  EXPECT_EQ(device.failedAt, WriteStep::NotRegular);
  EXPECT_EQ(device.why, "is a character device, not a regular file");
  ::alarm(0);
}

TEST_F(Files, AFollowedLinkHasItsTargetReplacedAndStays) {
  const fs::path real = dir / "real.json";
  fs::create_symlink("real.json", path);  // relative, and nothing there yet
  // The link's text is relative to the folder holding it, so this write has to create
  // dir/real.json, not a file in the working directory. The second write then replaces an existing
  // target.
  ASSERT_TRUE(WriteWholeFile(path, "one", {.followLinks = true}));
  ASSERT_TRUE(WriteWholeFile(path, "two", {.followLinks = true}));
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(ReadBytes(real), "two");
}

// The missing parent folders are not created on the caller's behalf. The reason is the system's
// own text for the error, and the stamp of a failed write says that no file exists.
TEST_F(Files, AFolderThatIsNotThereFailsAtTheTemporaryFileAndWritesNothing) {
  const std::string missing = (dir / "no" / "such" / "file").string();
  const WriteResult r = WriteWholeFile(missing, "x");
  EXPECT_EQ(r.failedAt, WriteStep::Create);
  EXPECT_EQ(r.why, "No such file or directory");
  EXPECT_FALSE(r.written.exists);
}

TEST_F(Files, MovingAsideNeverReplacesAnything) {
  WriteBytes(path, "a");
  // Moving the file frees path, so the next WriteBytes makes a new file there and leaves the copy
  // holding "a" alone. Both moves use the same label, which is what could make their names
  // collide.
  const std::string first = MoveAside(path, "changed");
  WriteBytes(path, "b");
  const std::string second = MoveAside(path, "changed");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_TRUE(first.starts_with(path + ".changed-")) << first;
  EXPECT_TRUE(second.starts_with(path + ".changed-")) << second;
  EXPECT_NE(second, first) << "within one second, the second copy is numbered";
  EXPECT_EQ(ReadBytes(first), "a");
  EXPECT_EQ(ReadBytes(second), "b");
  EXPECT_FALSE(fs::exists(path));
  // An empty name is how MoveAside reports that it moved nothing, so callers have to check for it
  // before using the result as a path.
  EXPECT_EQ(MoveAside(path, "changed"), "") << "nothing there to move";
}

}  // namespace
}  // namespace tw
