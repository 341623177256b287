// The web build's window: the browser runs a frame at each display refresh
// (emscripten_set_main_loop on requestAnimationFrame), so RunWindow returns at
// once and the app lives on. Also here: the page's storage after each save
// (src/backend/web/store.pre.js), the tab going to the background and back,
// the sounds made a few per frame (no worker threads), and what the page may
// ask of the game: Module.twProgress/twFirstFrame are told of the start,
// Module.twFrameTimes keeps the last frames' own times (ms), and
// tw_command / tw_scene_dump are exported for the page and its tests.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "app/App.h"
#include "app/StoreNotice.h"
#include "content/sound/SoundKit.h"
#include "game/run/PrefKeys.h"
#include "platform/engine.h"

namespace tw {

namespace {

// What a frame may spend making sounds ahead of need.
constexpr double kSoundSecondsPerFrame = 0.004;

// NOLINTBEGIN: the bodies are JavaScript.
// clang-format off
EM_JS(void, PersistFiles, (), { Module.twPersist && Module.twPersist(); });
EM_JS(void, TellProgress, (float made), { Module.twProgress && Module.twProgress(made); });
EM_JS(void, TellFirstFrame, (), { Module.twFirstFrame && Module.twFirstFrame(); });
// The last frame's own time (logic, drawing, sound made ahead), for the page's
// figures: the browser's frame interval alone hides a frame that fits in it.
EM_JS(void, TellFrameTime, (double ms), {
  var t = Module.twFrameTimes || (Module.twFrameTimes = []);
  if (t.length >= 600) t.shift();
  t.push(ms);
});
EM_JS(void, KeepApp, (void* app), { Module.twApp = app; });
// The page's notice over the home screen ("" takes it away).
EM_JS(void, TellNotice, (const char* text), { Module.twNotice && Module.twNotice(UTF8ToString(text)); });
EM_JS(void*, KeptApp, (), { return Module.twApp || 0; });
// clang-format on
// NOLINTEND

// On the home screen, the player hears of progress that is not being kept.
void ShowStoreNotice(Engine& e, std::string& shown) {
  const bool home = e.Scenes().ActiveName() == "2.Home";
  Prefs& prefs = e.PlayerPrefs();
  const StoreNotice notice = home ? StoreNoticeFor(prefs) : StoreNotice::None;
  const std::string_view text = StoreNoticeText(notice, prefs.GetInt(keys::LanguageInt));
  if (text == shown) return;
  shown.assign(text);
  TellNotice(shown.c_str());
}

}  // namespace

int App::RunWindow() {
  DesktopOptions desktop;
  desktop.fps = options_.fps;
  desktop.renderer = options_.renderer;
  desktop.paced = false;              // requestAnimationFrame paces
  desktop.focusIsForeground = false;  // a tab in sight is in the foreground
  TellProgress(0.9f);                 // the art is made; the window and its first frame are left
  if (!StartWindow(desktop)) return Finish(1);
  inBrowser_ = true;
  KeepApp(this);

  // A hidden tab is an app in the background, as on a phone (the front end
  // sends it there and pauses the sound); what it saved goes to IndexedDB at
  // once, as the tab may never come back.
  emscripten_set_visibilitychange_callback(
      this, false, [](int, const EmscriptenVisibilityChangeEvent* ev, void* data) -> EM_BOOL {
        if (!ev->hidden) return 0;
        static_cast<App*>(data)->engine_->PlayerPrefs().Flush();
        PersistFiles();
        return 0;
      });
  // The page going away (closed, reloaded): the last save, and its write-back.
  emscripten_set_beforeunload_callback(this, [](int, const void*, void* data) -> const char* {
    App& app = *static_cast<App*>(data);
    app.engine_->PlayerPrefs().Flush();
    PersistFiles();
    return nullptr;
  });

  emscripten_set_main_loop_arg(
      [](void* data) {
        App& app = *static_cast<App*>(data);
        const double started = emscripten_get_now();
        if (app.soundsAhead_ && !app.soundsAhead_->MakeFor(kSoundSecondsPerFrame))
          app.soundsAhead_.reset();
        const uint64_t writes = app.engine_->PlayerPrefs().Writes();
        const bool first = !app.shownFirst_;
        const bool more = app.WindowFrame();
        if (first) {
          app.shownFirst_ = true;
          TellProgress(1.0f);
          TellFirstFrame();
        }
        if (app.engine_->PlayerPrefs().Writes() != writes) PersistFiles();
        ShowStoreNotice(*app.engine_, app.storeNotice_);
        TellFrameTime(emscripten_get_now() - started);
        if (!more) {
          emscripten_cancel_main_loop();
          app.Finish(app.EndWindow());
          PersistFiles();
        }
      },
      this, 0, false);
  return 0;
}

}  // namespace tw

// For the page and its tests: one script command, performed from the next
// frame on (0 taken, 2 a bad line, which is logged; 1 before the game runs),
// and the scene as JSON text, as
// --dump writes it ("" before the game runs). The text stays valid until the
// next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE int tw_command(const char* line) {
  auto* app = static_cast<tw::App*>(tw::KeptApp());
  if (!app || !line) return 1;
  std::string error;
  const int code = app->Command(line, error);
  if (code != 0) std::fprintf(stderr, "%s\n", error.c_str());
  return code;
}

EMSCRIPTEN_KEEPALIVE const char* tw_scene_dump() {
  auto* app = static_cast<tw::App*>(tw::KeptApp());
  return app ? app->DumpScene().c_str() : "";
}
}
