// The app: wires the engine, the preferences, the scenes and a front end
// together from the command line, and runs the game to its end.
//   ParseResult r = ParseOptions(args);  ...  return App(r.options).Run();
// Headless runs use the fixed-rate loop of src/backend/headless; window runs
// the desktop front end of src/backend/sdl. Usage problems found here (a
// script with a bad line, an unknown scene) print one line on standard error
// and give exit code 2 before the game starts; so does, with exit code 1, a
// preferences file another instance of the game is using.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"
#include "backend/Backend.h"
#include "content/Scenes.h"

namespace tw {

class Engine;
class ScriptRunner;
class SimServices;
namespace art {
struct ArtKit;
}
namespace sound {
struct SoundKit;
class ClipsAhead;
}  // namespace sound

class App {
 public:
  explicit App(Options options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the game; returns the process exit code: 0 a finished run; 1 a
  // failed script, no window, the preferences in use by another instance, an
  // output file (log, screenshot, recording) that could not be written, or
  // a last save of the preferences that failed; 2 bad usage.
  int Run();
  // The web build's browser drives the window's frames after Run has
  // returned; the app must then live on.
  bool Running() const { return inBrowser_; }
  // One script command ("press ConsentYes", "tap 360 660") from outside the
  // script, performed from the next frame of a window on: 0 taken, 2 a bad
  // line (with `error` set). A command that then fails logs an error, as in a
  // script, but does not end the run.
  int Command(std::string_view line, std::string& error);
  // The scene as JSON text, as --dump writes it; valid until the next call.
  const std::string& DumpScene();

 private:
  struct Window;
  // Everything before the first frame; the exit code when the run ends
  // there (bad usage, the preferences in use), else -1.
  int Prepare();
  // Shuts the engine down (the last save) and gives the exit code.
  int Finish(int code);
  int RunHeadless(ScriptRunner* runner);
  // The window: its loop in this process (App_native.cpp), or handed to the
  // browser (App_web.cpp), over the frame-at-a-time pieces below.
  int RunWindow();
  bool StartWindow(const DesktopOptions& desktop);
  bool WindowFrame();  // false once the run is over
  int EndWindow();     // the window's exit code

  Options options_;
  // The kits are made once, after the command line has been checked; the
  // engine goes first on the way out, as its scenes hold on to them.
  std::unique_ptr<art::ArtKit> art_;
  std::unique_ptr<sound::SoundKit> sound_;
  std::unique_ptr<sound::ClipsAhead> soundsAhead_;  // stopped at the end, made or not
  Content content_;
  std::unique_ptr<Engine> engine_;
  // Gone before the engine, which then finds no SDK to unhook its behaviours from.
  std::unique_ptr<SimServices> sims_;
  std::unique_ptr<ScriptRunner> runner_;
  std::vector<std::unique_ptr<ScriptRunner>> commands_;  // from Command, until done
  std::unique_ptr<Window> window_;
  bool inBrowser_ = false;
  bool shownFirst_ = false;  // the window has shown a frame
  std::string storeNotice_;  // the web page's notice over the home screen, as shown
  std::string dumpText_;     // DumpScene's
};

}  // namespace tw
