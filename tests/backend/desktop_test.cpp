// The desktop front end's life with the engine, on SDL drivers named through
// the environment: a driver that does not exist (no window), and the
// off-screen video driver with the dummy audio driver (a window and a sound
// device that need no display and no sound card).
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "platform/engine.h"
#include "web_support.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace tw {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// The system's graphics libraries keep a few allocations for the life of the
// process once SDL has made a renderer; the leak checker is told to look away
// while a window is open (memory errors are still caught).
struct SystemLibraryAllocations {
#ifdef __SANITIZE_ADDRESS__
  SystemLibraryAllocations() { __lsan_disable(); }
  ~SystemLibraryAllocations() { __lsan_enable(); }
#endif
};

struct QuietEngine : Engine {
  QuietEngine() {
    Logger().SetStdout(false);
    Logger().KeepLines(true);
  }
};

TEST(DesktopFrontEnd, AWindowThatCannotOpenSaysWhyAndLeavesTheEngineAlone) {
  ScopedEnv video("SDL_VIDEODRIVER", "no-such-driver");
  QuietEngine e;
  std::unique_ptr<FrontEnd> fe = MakeDesktopFrontEnd({});
  ASSERT_TRUE(fe);
  std::string error;
  EXPECT_FALSE(fe->Start(e, &error));
  EXPECT_NE(error.find("no-such-driver"), std::string::npos) << error;
  EXPECT_EQ(e.Audio(), nullptr);
  EXPECT_NE(dynamic_cast<NoHaptics*>(&e.GetHaptics()), nullptr);
}

TEST(DesktopFrontEnd, OnTheOffscreenDriverItRunsFramesSavesScreenshotsAndUnhooksOnStop) {
  TW_SKIP_IN_WEB_BUILD("opens a window, and node has no screen");
  ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  [[maybe_unused]] SystemLibraryAllocations ignored;
  QuietEngine e;
  e.Build([&] { e.Create("Main Camera").AddComponent<Camera>().clearColor = {0, 0, 1, 1}; });
  std::unique_ptr<FrontEnd> fe = MakeDesktopFrontEnd({});
  std::string error;
  if (!fe->Start(e, &error)) GTEST_SKIP() << "this SDL has no off-screen video driver: " << error;
  EXPECT_NE(e.Audio(), nullptr);
  EXPECT_EQ(dynamic_cast<NoHaptics*>(&e.GetHaptics()), nullptr);

  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(fe->Pump(e));
    e.Frame(1 / 60.0);
    fe->Present(e);
  }
  const std::string file =
      (std::filesystem::temp_directory_path() / "tw_desktop_test.png").string();
  ASSERT_TRUE(fe->Screenshot(file, &error)) << error;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, file.c_str())) << png.message;
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) << png.message;
  std::remove(file.c_str());
  EXPECT_EQ(png.width, 720u);
  EXPECT_EQ(png.height, 1280u);
  EXPECT_EQ(rgb[2], 255);  // the camera's blue

  fe->Stop(e);
  EXPECT_EQ(e.Audio(), nullptr);
  EXPECT_NE(dynamic_cast<NoHaptics*>(&e.GetHaptics()), nullptr);
  EXPECT_FALSE(fe->Screenshot(file, &error));
  e.Frame(1 / 60.0);  // no renderer hook is left behind
}

// Out of sight is the background at once, before any frame runs (a browser
// runs none for a hidden tab); focus counts only where the options say so.
TEST(DesktopFrontEnd, AWindowOutOfSightIsInTheBackgroundAtOnceAndFocusCountsWhereAsked) {
  TW_SKIP_IN_WEB_BUILD("opens a window, and node has no screen");
  ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  [[maybe_unused]] SystemLibraryAllocations ignored;
  auto send = [](Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    SDL_PushEvent(&ev);
  };
  for (bool focusCounts : {true, false}) {
    SCOPED_TRACE(focusCounts ? "focus counts" : "only sight counts");
    QuietEngine e;
    DesktopOptions options;
    options.focusIsForeground = focusCounts;
    std::unique_ptr<FrontEnd> fe = MakeDesktopFrontEnd(options);
    std::string error;
    if (!fe->Start(e, &error)) GTEST_SKIP() << "this SDL has no off-screen video driver: " << error;
    ASSERT_TRUE(fe->Pump(e));
    send(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_TRUE(e.App().InBackground());  // no Pump in between
    send(SDL_WINDOWEVENT_SHOWN);
    EXPECT_FALSE(e.App().InBackground());
    send(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(fe->Pump(e));
    EXPECT_EQ(e.App().InBackground(), focusCounts);
    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(fe->Pump(e));
    EXPECT_FALSE(e.App().InBackground());
    fe->Stop(e);
  }
}

}  // namespace
}  // namespace tw
