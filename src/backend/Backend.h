// What the app needs from a front end, without any SDL type in sight.
// The desktop front end (src/backend/sdl/) opens the window and the audio
// device and turns window events into engine input; the app's window loop is
//   auto fe = MakeDesktopFrontEnd(opts);  if (!fe || !fe->Start(engine, &err)) fail;
//   while (fe->Pump(engine)) { engine.Frame(dt); fe->Present(engine); }
//   fe->Stop(engine);  engine.Shutdown();
// Headless runs use no front end; they take an off-screen screenshot hook
// from MakeOffscreenScreenshot instead.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tw {

class Engine;

// What a window draws with. Auto takes the GPU, except where the GL would
// draw on the processor (Mesa's llvmpipe, softpipe or swrast, as under Xvfb):
// there the game's own software path is cheaper, and no GL is started at all
// when that can be told beforehand.
enum class RendererChoice { Auto, Gpu, Software };

struct DesktopOptions {
  std::string title = "Twin Walls";  // window title
  int fps = 60;                      // frame rate to pace to when vsync is unavailable
  RendererChoice renderer = RendererChoice::Auto;
  // False where the host calls each frame at the display's rate itself (the
  // browser's animation frames): Present then never waits.
  bool paced = true;
  // False where losing focus leaves the game in sight (a browser tab): then
  // only being hidden sends it to the background.
  bool focusIsForeground = true;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Opens the window and the audio device and hooks them into the engine
  // (engine.SetRenderer, engine.SetAudio, engine.App().SetLinkOpener).
  // False with `error` set to a short reason ("No available video device")
  // when no window can be opened; the app then prints
  // "twinwalls: cannot open a window: <reason>; try --headless" and exits 1.
  virtual bool Start(Engine& engine, std::string* error) = 0;
  // Drains the window's events into engine.Input() (pointer, keys, text) and
  // focus changes into engine.SetBackground (a window going out of sight is
  // sent to the background at once, its sound paused). False once the user quits.
  virtual bool Pump(Engine& engine) = 0;
  // Draws the frame the engine has just run and shows it, pacing the loop
  // (vsync, or a sleep to DesktopOptions::fps).
  virtual void Present(Engine& engine) = 0;
  // Saves a PNG of what the window shows now (the script's screenshot and
  // --screenshot in window mode). False with `error` set on failure.
  virtual bool Screenshot(const std::string& file, std::string* error) = 0;
  // Unhooks from the engine and closes the window and the audio device.
  // Called before engine.Shutdown().
  virtual void Stop(Engine& engine) = 0;
};

// The SDL front end. Never returns null in a build with SDL; Start reports
// a missing display.
std::unique_ptr<FrontEnd> MakeDesktopFrontEnd(const DesktopOptions& options);

// Saves a PNG (720 x 1280) of what the screen would show now. False with
// `error` set when the image cannot be drawn or written.
using ScreenshotHook = std::function<bool(const std::string& file, std::string* error)>;

// An off-screen renderer for headless runs, drawing `engine`'s current state;
// it must not outlive the engine. Empty when this build has none, in which
// case headless runs warn "screenshots are not available in this build".
ScreenshotHook MakeOffscreenScreenshot(Engine& engine);

}  // namespace tw
