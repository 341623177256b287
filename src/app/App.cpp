#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "app/SceneDump.h"
#include "app/Script.h"
#include "backend/Backend.h"
#include "backend/MixerOut.h"
#include "backend/TimedFiles.h"
#include "backend/headless/HeadlessLoop.h"
#include "content/RemoteConfigDocument.h"
#include "content/art/ArtKit.h"
#include "content/sound/SoundKit.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/mixer.h"
#include "platform/wav.h"
#include "sim/SimServices.h"

namespace tw {

namespace {

void PrintError(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// A window makes its music after this many frames (half a second at 60 fps):
// by then a scene's pictures are painted and, after their dozen steady frames,
// in their sized copies, their sources and canvases given back.
constexpr int kMusicAfterFrames = 30;

// The scene dumps of a run (--dump and the script's `dump`): each written
// after the frame it waits for, like a screenshot. One that cannot be written
// is an error line, and the run ends with exit code 1.
class SceneDumps {
 public:
  SceneDumps(Engine& e, std::vector<DumpRequest> timed) : e_(e), timed_(std::move(timed)) {}
  void Request(const std::string& file) { pending_.push_back(file); }
  // Before a frame starting at `now`.
  void Due(double now) { timed_.Due(now, pending_); }
  void Write() {
    for (const std::string& f : pending_) {
      std::string error;
      if (!WriteSceneDump(e_, f, &error)) {
        e_.Logger().Error(error);
        failed_ = true;
      }
    }
    pending_.clear();
  }
  // The run ended at `end`; returns the run's exit code given the loop's.
  int Finish(double end, int code) {
    if (timed_.Missed(e_.Logger(), "the scene dump", "written", end)) failed_ = true;
    return code == 0 && failed_ ? 1 : code;
  }

 private:
  Engine& e_;
  TimedFiles<DumpRequest> timed_;
  std::vector<std::string> pending_;
  bool failed_ = false;
};

}  // namespace

App::App(Options options) : options_(std::move(options)) { content_.autoplay = options_.autoplay; }

App::~App() = default;

int App::Run() {
  if (int code = Prepare(); code >= 0) return code;
  if (options_.headless) return Finish(RunHeadless(runner_.get()));
  return RunWindow();
}

int App::Prepare() {
  // Everything that can be wrong with the command line is found before the
  // game touches the preferences.
  Script script;
  if (!options_.script.empty()) {
    std::string error;
    // A headless screen has its shape from the start; a window may be made as
    // tall as the tallest canvas.
    const float height = options_.headless
                             ? ScreenShape::HeightFor(options_.screenW, options_.screenH)
                             : ScreenShape::kTallest;
    if (!LoadScript(options_.script, script, error, height)) {
      PrintError(error);
      return 2;
    }
  }
  Sandbox sandbox;
  if (!options_.sandbox.empty()) {
    std::string error;
    if (!LoadSandbox(options_.sandbox, sandbox, error)) {
      PrintError(error);
      return 2;
    }
  }

  uint64_t seed = options_.headless || options_.seed ? options_.Seed() : std::random_device{}();
  engine_ = std::make_unique<Engine>(seed);
  Engine& e = *engine_;
  RegisterScenes(e, content_);
  const std::string scene = options_.scene.empty() ? kBootScene : options_.scene;
  if (e.Scenes().IndexOf(scene) < 0) {
    std::string names;
    for (int i = 0; i < e.Scenes().Count(); ++i) names += (i ? ", " : "") + e.Scenes().NameAt(i);
    PrintError("twinwalls: no scene named '" + scene + "'; the scenes are: " + names);
    return 2;
  }

  std::string why;
  if (!options_.log.empty() && !e.Logger().OpenFile(options_.log, &why)) {
    PrintError("twinwalls: " + CannotWrite("the log file", options_.log, why));
    return 1;
  }
  // One game at a time on a store: a second one would write over the first's
  // progress. Checked before the slow part of the start.
  Prefs& prefs = e.PlayerPrefs();
  prefs.Open(options_.prefs.empty() ? Prefs::DefaultPath() : options_.prefs, e.Logger());
  if (prefs.InUse()) {
    PrintError("twinwalls: the game is already running with the preferences file '" + prefs.Path() +
               "'" + (prefs.Holder() ? " (process " + std::to_string(prefs.Holder()) + ")" : "") +
               "; close it first or give another --prefs FILE");
    return 1;
  }

  // No sound is made here: each clip is made when first needed and, where it
  // can be heard, a worker makes them all ahead of that.
  sound_ = std::make_unique<sound::SoundKit>(sound::MakeSoundKit());
  content_.sound = sound_.get();
  if (!options_.headless || !options_.recordAudio.empty())
    soundsAhead_ = std::make_unique<sound::ClipsAhead>(*sound_, !options_.headless);
  art_ = std::make_unique<art::ArtKit>(art::MakeArtKit());
  content_.art = art_.get();

  if (options_.offline) e.App().SetReachability(Reachability::NotReachable);
  if (options_.headless && options_.screenW > 0)
    e.UI().SetScreen({ScreenShape::HeightFor(options_.screenW, options_.screenH)});
  // The outside services; the consent SDK keeps its own small file beside the
  // preferences, as a real one keeps its own storage (in memory when they are).
  SimConfig sims{.remoteSource = options_.remoteConfig,
                 .bundledDocument = BundledRemoteConfig(),
                 .consentStore = prefs.SavedTo().empty() ? "" : prefs.SavedTo() + ".consent.json",
                 .headless = options_.headless};
  sims_ = std::make_unique<SimServices>(e, std::move(sims), sandbox);
  e.Scenes().LoadScene(scene);

  if (!options_.script.empty()) {
    // The loop fills in how screenshots are taken; see RunHeadless and StartWindow.
    runner_ = std::make_unique<ScriptRunner>(e, std::move(script), nullptr);
  }
  return -1;
}

int App::Finish(int code) {
  Engine& e = *engine_;
  Prefs& prefs = e.PlayerPrefs();
  // The loops only run frames; the last save of the preferences is made here,
  // whichever of them ran.
  e.Shutdown();
  if (prefs.SaveFailed()) {
    e.Logger().Error("preferences file \"" + prefs.Path() +
                     "\": the latest progress was not saved (" + prefs.SaveError() + ")");
    if (code == 0) code = 1;
  }
  if (e.Logger().FileFailed() && code == 0) code = 1;  // the log said so, on standard output
  return code;
}

int App::RunHeadless(ScriptRunner* runner) {
  Engine& e = *engine_;
  HeadlessLoop::Config config;
  config.fps = options_.fps;
  config.seconds = options_.seconds;
  config.screenshots = options_.screenshots;

  HeadlessLoop* loop = nullptr;
  SceneDumps dumps(e, options_.dumps);
  config.beforeFrame = [runner, &dumps](HeadlessLoop& l, double now) {
    if (runner) {
      runner->Perform(now);
      if (runner->Finished()) l.Stop(runner->ExitCode());
    }
    dumps.Due(now);
  };
  config.afterFrame = [this, &dumps](HeadlessLoop&) {
    dumps.Write();
    art_->ReleaseCanvases();
  };
  if (runner) {
    runner->SetScreenshotRequest(
        [&loop](const std::string& file) { loop->RequestScreenshot(file); });
    runner->SetDumpRequest([&dumps](const std::string& file) { dumps.Request(file); });
  }
  if (!options_.screenshots.empty() || (runner && runner->WantsScreenshots()))
    config.screenshot = MakeOffscreenScreenshot(e);

  // The recording: the mixer plays what the sound players start, and each
  // frame's share of its sound is kept.
  Mixer mixer;
  MixerOut out(mixer);
  WavRecorder recorder(2, kAudioRate);
  std::vector<float> buffer;
  if (!options_.recordAudio.empty()) {
    e.SetAudio(&out);
    buffer.resize(2 * static_cast<size_t>(kAudioRate / options_.fps + 2));
    config.mixAudio = [&](int frames) {
      while (frames > 0) {
        int n = std::min(frames, static_cast<int>(buffer.size() / 2));
        mixer.Mix(buffer.data(), n);
        recorder.Append(buffer.data(), n);
        frames -= n;
      }
    };
  }

  // No motor here: the presets are kept, as a test on this engine can read them.
  RecordingHaptics haptics;
  e.SetHaptics(&haptics);

  HeadlessLoop headless(e, std::move(config));
  loop = &headless;
  int code = headless.Run();
  // The script's own dumps and screenshots that the run ended before.
  if (runner && runner->Missed(headless.Now()) && code == 0) code = 1;
  code = dumps.Finish(headless.Now(), code);
  e.SetAudio(nullptr);
  e.SetHaptics(nullptr);
  if (!options_.recordAudio.empty()) {
    std::string error;
    if (!recorder.Save(options_.recordAudio, &error)) {
      e.Logger().Error(CannotWrite("the sound recording", options_.recordAudio, error));
      if (code == 0) code = 1;  // what was asked for did not happen
    }
  }
  return code;
}

// The window's loop, a frame at a time, so that either this process (the
// desktop) or the browser (the web build) can drive it.
struct App::Window {
  explicit Window(App& app)
      : e(*app.engine_),
        options(app.options_),
        dumps(e, app.options_.dumps),
        timed(app.options_.screenshots) {}

  Engine& e;
  const Options& options;
  std::unique_ptr<FrontEnd> fe;
  std::vector<std::string> pending;  // screenshots asked for by the script
  SceneDumps dumps;
  TimedFiles<ScreenshotRequest> timed;
  bool shotFailed = false;
  // Real time drives a window; the first frame gets one nominal frame.
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  double lastFrame = 0;
  int frames = 0;  // presented so far, counted up to kMusicAfterFrames
  int code = 0;

  void Shoot() {
    for (const std::string& f : pending) {
      std::string why;
      if (!fe->Screenshot(f, &why)) {
        e.Logger().Error(CannotWrite("the screenshot", f, why));
        shotFailed = true;
      }
    }
    pending.clear();
  }
};

int App::Command(std::string_view line, std::string& error) {
  Script one;
  if (!ParseScript("at 0 " + std::string(line), "command", one, error,
                   engine_->UI().Screen().height))
    return 2;
  auto runner = std::make_unique<ScriptRunner>(*engine_, std::move(one), nullptr);
  if (window_) {
    Window& w = *window_;
    runner->SetScreenshotRequest([&w](const std::string& f) { w.pending.push_back(f); });
    runner->SetDumpRequest([&w](const std::string& f) { w.dumps.Request(f); });
  }
  commands_.push_back(std::move(runner));
  return 0;
}

const std::string& App::DumpScene() {
  dumpText_ = engine_ ? SceneDumpText(*engine_) : std::string();
  return dumpText_;
}

bool App::StartWindow(const DesktopOptions& desktop) {
  window_ = std::make_unique<Window>(*this);
  Window& w = *window_;
  Engine& e = *engine_;
  w.lastFrame = -1.0 / options_.fps;
  w.fe = MakeDesktopFrontEnd(desktop);
  std::string error;
  if (!w.fe || !w.fe->Start(e, &error)) {
    PrintError("twinwalls: cannot open a window: " + error + "; try --headless");
    return false;
  }
  if (runner_) {
    runner_->SetScreenshotRequest([&w](const std::string& f) { w.pending.push_back(f); });
    runner_->SetDumpRequest([&w](const std::string& f) { w.dumps.Request(f); });
  }
  return true;
}

bool App::WindowFrame() {
  Window& w = *window_;
  Engine& e = *engine_;
  if (!w.fe->Pump(e)) return false;
  double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - w.start).count();
  if (runner_) {
    runner_->Perform(now);
    if (runner_->Finished()) {
      w.code = runner_->ExitCode();
      return false;
    }
  }
  for (auto& c : commands_) c->Perform(now);
  std::erase_if(commands_, [](const auto& c) { return c->Done(); });
  w.timed.Due(now, w.pending);
  w.dumps.Due(now);
  if (options_.seconds > 0 && now >= options_.seconds) return false;
  // In the background the game stands still, as on a phone.
  if (!e.App().InBackground()) {
    e.Frame(now - w.lastFrame);
    w.lastFrame = now;
  }
  w.fe->Present(e);
  // The music is made once the first frames have painted the scene's pictures
  // and settled them into their sized copies: its working buffers then no
  // longer come on top of their canvases, sources and new copies.
  if (soundsAhead_ && w.frames < kMusicAfterFrames && ++w.frames == kMusicAfterFrames)
    soundsAhead_->MusicMayStart();
  art_->ReleaseCanvases();  // what the frame painted is painted; its canvases go back
  w.Shoot();
  w.dumps.Write();
  return true;
}

int App::EndWindow() {
  Window& w = *window_;
  Engine& e = *engine_;
  if (!w.fe) return 1;
  w.Shoot();
  w.dumps.Write();
  const double end = w.lastFrame < 0 ? 0 : w.lastFrame;
  if (w.timed.Missed(e.Logger(), "the screenshot", "taken", end)) w.shotFailed = true;
  if (runner_ && runner_->Missed(end) && w.code == 0) w.code = 1;
  int code = w.dumps.Finish(end, w.code);
  w.fe->Stop(e);
  return code == 0 && w.shotFailed ? 1 : code;
}

}  // namespace tw
