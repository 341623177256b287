// The app run in process: what it does around the loop it runs.
#include "app/App.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/prefs.h"

namespace tw {
namespace {

// The store saves at most every quarter second while the game runs; the sound
// switch is flipped a moment after the haptics one was saved, and the run
// ends before the next timed save, so only the save at the end keeps it.
TEST(App, TheEndOfAHeadlessRunSavesWhatItsLastFramesChanged) {
  const std::string dir = ::testing::TempDir() + "/app_end_of_run";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/script.txt") << "at 0.05 press OpenSetting\n"
                                        "at 0.3 press OnHapticTap\n"
                                        "at 0.35 press OnSoundTap\n";
  Options o;
  o.headless = true;
  o.seconds = 0.4;
  o.scene = "2.Home";
  o.script = dir + "/script.txt";
  o.prefs = dir + "/prefs.json";
  o.log = dir + "/run.log";
  ASSERT_EQ(App(o).Run(), 0);
  Log quiet;
  quiet.SetStdout(false);
  Prefs reread;
  ASSERT_TRUE(reread.OpenReadOnly(o.prefs, quiet));
  EXPECT_EQ(reread.GetInt("HapticPref"), 0) << "saved while the run went on";
  EXPECT_EQ(reread.GetInt("SoundPref"), 0) << "saved at the end";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tw
