/*
 * Checks how the game's data folder is found from the folder the program is in. For each layout
 * the fixture makes a fresh temporary root, the test builds the listed entries under it, and
 * FindDataFolder's answer is compared with the expected folder. The remaining tests check the
 * candidate paths and the missing-folder message as plain text, then run the same search from the
 * real test program's folder.
 */
#include "platform/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "web_support.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// A tree under a temporary folder: entries ending in '/' are folders,
// "name>target" a symbolic link, anything else an empty file.
struct Layout {
  const char* name;
  std::vector<const char*> entries;
  const char* exeFolder;  // relative to the tree
  const char* found;      // relative to the tree; nullptr: none
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class DataFolderLayout : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs this writable string, and root can be taken
    // from it only after the call.
    std::string tmpl = (fs::temp_directory_path() / "tw-data-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed cleanup does not fail the test.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Make(const std::string& entry) {
    // For "usr/share/twinwalls>elsewhere/data" the part before the arrow becomes the link and the
    // part after it the target, both placed under root. An entry must not be empty, since back()
    // below needs a last character.
    if (size_t arrow = entry.find('>'); arrow != std::string::npos) {
      fs::path link = root / entry.substr(0, arrow);
      fs::create_directories(link.parent_path());
      fs::create_directory_symlink(root / entry.substr(arrow + 1), link);
    } else if (entry.back() == '/') {
      fs::create_directories(root / entry);
    } else {
      // An output stream does not create missing folders, so the parents come first.
      fs::create_directories((root / entry).parent_path());
      std::ofstream(root / entry).put('\n');
    }
  }
  fs::path root;
};

TEST_P(DataFolderLayout, FindsTheFolderBesideTheProgram) {
  const Layout& l = GetParam();
  for (const char* e : l.entries) Make(e);
  std::string exe = (root / l.exeFolder).string();
  std::optional<std::string> got = FindDataFolder(exe);
  if (!l.found) {
    // The streamed part is evaluated only when the check fails, which is when got holds a value to
    // dereference.
    EXPECT_FALSE(got) << *got;
    return;
  }
  ASSERT_TRUE(got);
  // Resolving both sides makes different spellings of one folder equal: a trailing slash, a linked
  // temporary folder, or the link in LinkToAFolder, whose expected result is its target.
  EXPECT_EQ(fs::canonical(*got), fs::canonical(root / l.found));
}

// InstalledBeforeBuild has both folders, and the one beside p/bin wins over the one inside it. In
// OnlyOneFolderUp the data lies two levels above usr/bin, so it is not found.
INSTANTIATE_TEST_SUITE_P(
    , DataFolderLayout,
    ::testing::Values(
        Layout{"Installed", {"usr/bin/", "usr/share/twinwalls/"}, "usr/bin", "usr/share/twinwalls"},
        Layout{"BuildFolder", {"build/share/twinwalls/"}, "build", "build/share/twinwalls"},
        Layout{"InstalledBeforeBuild",
               {"p/bin/share/twinwalls/", "p/share/twinwalls/"},
               "p/bin",
               "p/share/twinwalls"},
        Layout{"TrailingSlash",
               {"usr/bin/", "usr/share/twinwalls/"},
               "usr/bin/",
               "usr/share/twinwalls"},
        Layout{"LinkToAFolder",
               {"usr/bin/", "elsewhere/data/", "usr/share/twinwalls>elsewhere/data"},
               "usr/bin",
               "elsewhere/data"},
        Layout{"AFileIsNotTheFolder", {"usr/bin/", "usr/share/twinwalls"}, "usr/bin", nullptr},
        Layout{"OnlyOneFolderUp", {"usr/bin/", "share/twinwalls/"}, "usr/bin", nullptr},
        Layout{"Nothing", {"usr/bin/"}, "usr/bin", nullptr}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST(DataFolder, TheMissingLineNamesEveryPlaceLookedIn) {
  EXPECT_EQ(DataFolderCandidates("/opt/tw/bin"),
            (std::vector<std::string>{"/opt/tw/share/twinwalls", "/opt/tw/bin/share/twinwalls"}));
  // The root has no folder above it, so both places are the same path and it is listed once.
  EXPECT_EQ(DataFolderCandidates("/"), std::vector<std::string>{"/share/twinwalls"});
  EXPECT_TRUE(DataFolderCandidates("").empty());

  EXPECT_EQ(MissingDataFolder("/opt/tw/bin"),
            "the game's data folder is missing: no /opt/tw/share/twinwalls nor "
            "/opt/tw/bin/share/twinwalls");
  // With no program folder known there are no candidates to name, yet the message must still
  // mention share/twinwalls.
  std::string unknown = MissingDataFolder("");
  EXPECT_NE(unknown.find("share/twinwalls"), std::string::npos) << unknown;
  EXPECT_EQ(unknown.find('\n'), std::string::npos) << "one line";
}

TEST(DataFolder, TheProgramsFolderIsWhereThisTestRuns) {
  TW_SKIP_IN_WEB_BUILD("the browser build has no program file of its own");
  std::string exe = ExecutableFolder();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(fs::path(exe).is_absolute()) << exe;
  // Ties the test to its program being called tw_tests; renaming that target breaks this line.
  EXPECT_TRUE(fs::exists(fs::path(exe) / "tw_tests")) << exe;
  // The build folder has the same data folder an installed game has.
  EXPECT_TRUE(FindDataFolder(exe)) << MissingDataFolder(exe);
}

}  // namespace
}  // namespace tw
