// How often ten minutes of play write the preferences to disk: the store is
// flushed to the device at most every five seconds while the score rises, and
// at the moments that matter, not every frame. Counted as the system sees it:
// every fsync and fdatasync this test binary makes goes through the counter
// below.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gameplay_fixture.h"
#include "web_support.h"

namespace {

std::atomic<long> syncs{0};

}  // namespace

// The web build's C library is linked in whole and has no dlsym: there the
// test skips and its own calls go straight to the library.
#ifndef __EMSCRIPTEN__
namespace {

template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// In front of the C library's, for every caller in this binary.
extern "C" int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  ++syncs;
  return real(fd);
}
extern "C" int fdatasync(int fd) {
  static const auto real = Real<int (*)(int)>("fdatasync");
  ++syncs;
  return real(fd);
}
#endif

namespace tw::test {
namespace {

namespace fs = std::filesystem;

TEST(StoreWrites, TenMinutesOfAutoplaySyncTheStoreAtMostThreeHundredTimes) {
  TW_SKIP_IN_WEB_BUILD("counts the system's calls");
  std::string folder = (fs::temp_directory_path() / "tw-store-writes-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string file = folder + "/prefs.json";
  long during = 0;
  uint64_t writes = 0;
  int best = 0;
  {
    const long before = syncs;
    GamePlay g(1, true, false, 60, file, [](GamePlay& p) { p.Offline(); });
    // Each frame waits for the writer, as real time would: frames are 16 ms
    // apart and a write takes a few, so no two saves are merged into one.
    for (int frame = 0; frame < 600 * 60; ++frame) {
      g.Frame();
      g.e.PlayerPrefs().Settle();
    }
    g.e.Shutdown();  // the quit's save
    during = syncs - before;
    writes = g.e.PlayerPrefs().Writes();
    best = g.e.PlayerPrefs().GetInt("HighScore");
    EXPECT_TRUE(g.e.Logger().Lines().empty() || g.e.Logger().ErrorCount() == 0);
  }
  RecordProperty("syncs", static_cast<int>(during));
  RecordProperty("writes", static_cast<int>(writes));
  EXPECT_GT(best, 0) << "the autoplay climbed";
  EXPECT_GT(writes, 10u) << "the best score and the runs' ends were written";
  EXPECT_LE(during, 300) << writes << " writes";
  EXPECT_EQ(during, static_cast<long>(writes) * 2) << "one write is the file and its folder";
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace tw::test
