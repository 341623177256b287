// The desktop front end over SDL2: a resizable portrait window with the
// 720 x 1280 canvas letterboxed into it, the audio device, input, focus and
// gamepad rumble. All SDL state lives in DesktopFrontEnd.
//
// Supports: mouse and touch as the one primary pointer (touch-made mouse events
// are dropped so a finger is not seen twice); Space and Up tap the play area
// (Space types into a focused input field instead); Escape is Back; Backspace,
// Enter, Left and Right are keys; typed text; a gamepad's A taps and B is Back;
// F11 toggles desktop fullscreen; focus lost (unless the options say focus does
// not count, as in a browser tab) or the window out of sight sends the game
// to the background, out of sight at once and with its sound paused; focus
// gained or the window back in sight brings it back; a 48 kHz float stereo
// audio device pulls the mixer; haptic presets rumble the pad last used.
// Drawing: through SDL's GPU renderer, paced by vsync (held near the display's
// rate when vsync does not wait); where the GL draws on the processor (Mesa's
// llvmpipe under Xvfb or in a VM) or there is none, the game's own software
// path draws the frame and SDL only scales it into the window, paced to
// DesktopOptions::fps with a sleep, and a frame like the one on screen is not
// shown again. DesktopOptions::renderer picks either way by hand; on auto no
// GL is started where it can be told beforehand that it would be a software
// one. ALSA's own messages on standard error are silenced (the game says in
// one warning when there is no sound device); SDL is shut down as a whole on
// Stop.
// Leaves out: several pointers at once (other fingers are ignored), key repeat
// for taps, rumble on the triggers.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "backend/Backend.h"
#include "backend/MixerOut.h"
#include "backend/sdl/AlsaQuiet.h"
#include "backend/sdl/GlProbe.h"
#include "backend/sdl/Pads.h"
#include "backend/sdl/Renderer.h"
#include "backend/sdl/SdlRenderer.h"
#include "backend/sdl/WindowPicture.h"
#include "platform/engine.h"
#include "platform/memory.h"
#include "platform/mixer.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace tw {

namespace {

constexpr int kWindowW = 540, kWindowH = 960;  // default, in screen points
constexpr int kMinWindowW = 270, kMinWindowH = 480;
constexpr int kCanvasW = static_cast<int>(kCanvasWidth), kCanvasH = static_cast<int>(kCanvasHeight);
// With vsync, frames come no faster than this share above the display's rate:
// a vsync that waits sets the pace itself, one that does not (some
// compositors, Xvfb) cannot spin.
constexpr double kVsyncSlack = 1.25;
constexpr int kUnknownRefreshHz = 60;
constexpr double kBackgroundFps = 20;    // a hidden window needs few frames
constexpr int kAudioBufferFrames = 512;  // about 11 ms at 48 kHz

void MixCallback(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                  bytes / static_cast<int>(2 * sizeof(float)));
}

// What the system libraries allocate while SDL brings them up (D-Bus, udev)
// they keep for the life of the process, and SDL_Quit unloads some of them,
// which hides their pointers from the leak checker of a sanitizer build: it
// looks away while the window opens.
struct SystemLibraryStart {
#ifdef __SANITIZE_ADDRESS__
  SystemLibraryStart() { __lsan_disable(); }
  ~SystemLibraryStart() { __lsan_enable(); }
#endif
};

class DesktopFrontEnd final : public FrontEnd {
 public:
  explicit DesktopFrontEnd(DesktopOptions options) : options_(std::move(options)) {}
  ~DesktopFrontEnd() override { Close(); }

  bool Start(Engine& engine, std::string* error) override {
    [[maybe_unused]] SystemLibraryStart systemLibraries;
    alsa_.Quiet();
    sdl_ = true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail(error);
    video_ = true;
    if (!ShowsOnScreen()) {
      SDL_SetError("No available video device");
      return Fail(error);
    }
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kWindowW, kWindowH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return Fail(error);
    SDL_SetWindowMinimumSize(window_, kMinWindowW, kMinWindowH);
    // A renderer asked for by name (SDL_RENDER_DRIVER) is kept whatever it costs.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool automatic = options_.renderer == RendererChoice::Auto && !(asked && *asked);
    const bool software =
        options_.renderer == RendererChoice::Software || (automatic && OnlySoftwareGl(window_));
    if (!software) {
      renderer_ =
          SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!renderer_ && options_.renderer == RendererChoice::Gpu)
        engine.Logger().Warning(std::string("no GPU renderer (") + SDL_GetError() +
                                "); drawing in software");
    }
    if (renderer_ && automatic && DrawsOnTheProcessor(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    if (!renderer_) {
      // The window's own framebuffer (X11 shared memory), not one more texture on that GL.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) return Fail(error);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_RenderSetLogicalSize(renderer_, kCanvasW, kCanvasH);
    ReadRefreshRate();
    if (info.flags & SDL_RENDERER_SOFTWARE) {
      // The game's software path draws the canvas straight into the pixels of
      // the texture the window shows, scaled.
      frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kCanvasW, kCanvasH);
      if (!frame_) return Fail(error);
      SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
      SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);  // opaque: nothing to blend
      // A software texture's pixels stay where they are for its life; locking
      // only tells where.
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0) return Fail(error);
      SDL_UnlockTexture(frame_);
      view_ = MakeRendererInto(pixels, pitch, error);
      if (!view_) return FailWith(error);
    } else {
      view_ = MakeRendererOn(renderer_);
    }

    engine_ = &engine;
    engine.SetRenderer([this] {
      view_->Draw(*engine_);
      drawn_ = true;
    });
    // The sound device and the pads open once the first frame is on screen
    // (see Pump); what the first frame plays waits in the mixer.
    engine.SetAudio(&out_);
    mixer_.SetWaitForClips(false);  // the callback never waits for a clip still being made
    engine.SetHaptics(&pads_);
    engine.App().SetLinkOpener(OpenWithDesktop);
    SDL_StartTextInput();
    // Told the moment it happens, not at the next frame: a browser runs no
    // frames for a hidden tab, and its sound would play on meanwhile.
    SDL_AddEventWatch(WatchVisibility, this);
    watching_ = true;
    // What start-up freed (the art and sound made on worker threads) goes back
    // to the system before the first frame; glibc would keep it in those
    // threads' arenas for the life of the window.
    ReturnFreedMemory();
    return true;
  }

  bool Pump(Engine& engine) override {
    if (shown_ && !settled_) {
      settled_ = true;
      OpenAudio(engine);
      if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) padsUp_ = true;  // pads arrive as events
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT:
          OnWindow(engine, ev.window);
          break;
        // With a logical size set, SDL hands mouse positions over in canvas pixels.
        case SDL_MOUSEBUTTONDOWN:
          if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
            Press(engine, Source::Mouse, static_cast<float>(ev.button.x),
                  static_cast<float>(ev.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (ev.motion.which != SDL_TOUCH_MOUSEID && held_ == Source::Mouse)
            Move(engine, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT &&
              held_ == Source::Mouse)
            Release(engine, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
          break;
        // Fingers come normalised to the letterboxed view (0..1 across it).
        case SDL_FINGERDOWN:
          if (held_ == Source::None) {
            finger_ = ev.tfinger.fingerId;
            Press(engine, Source::Finger, ev.tfinger.x * kCanvasW, ev.tfinger.y * kCanvasH);
          }
          break;
        case SDL_FINGERMOTION:
          if (held_ == Source::Finger && ev.tfinger.fingerId == finger_)
            Move(engine, ev.tfinger.x * kCanvasW, ev.tfinger.y * kCanvasH);
          break;
        case SDL_FINGERUP:
          if (held_ == Source::Finger && ev.tfinger.fingerId == finger_)
            Release(engine, ev.tfinger.x * kCanvasW, ev.tfinger.y * kCanvasH);
          break;
        case SDL_KEYDOWN:
          OnKey(engine, ev.key);
          break;
        case SDL_TEXTINPUT: {
          InputEvent e{};
          e.kind = InputEvent::Kind::Text;
          e.text = ev.text.text;
          engine.Input().Push(std::move(e));
          break;
        }
        case SDL_CONTROLLERDEVICEADDED:
          pads_.Added(ev.cdevice.which);
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          pads_.Removed(ev.cdevice.which);
          break;
        case SDL_CONTROLLERBUTTONDOWN:
          pads_.Pressed(ev.cbutton.which);
          if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_A) Tap(engine);
          if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_B) KeyDown(engine, Key::Back);
          break;
        default:
          break;
      }
    }
    pads_.Tick();
    return !quit_;
  }

  void Present(Engine& engine) override {
    // No frame ran (in the background): the software path's picture still
    // holds the last state; a GPU's target has to be drawn again.
    if (!drawn_ && (!frame_ || !shown_)) {
      view_->Draw(engine);
      drawn_ = true;
    }
    const bool fresh = drawn_;
    drawn_ = false;
    if (frame_) {
      // Only what changed is scaled into the window and sent to it; a frame
      // like the one on screen is neither drawn nor shown.
      const std::vector<SDL_Rect>& changed = view_->Damage();
      if ((fresh && !changed.empty()) || exposed_) {
        if (!shownPicture_.Show(window_, renderer_, view_->Picture(), changed, exposed_)) {
          SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
          SDL_RenderClear(renderer_);
          SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
          SDL_RenderPresent(renderer_);
        }
        exposed_ = false;
      }
    } else {
      SDL_RenderPresent(renderer_);
    }
    shown_ = true;
    if (options_.paced) Pace(engine.App().InBackground());
  }

  bool Screenshot(const std::string& file, std::string* error) override {
    if (!engine_) {
      if (error) *error = "the window is not open";
      return false;
    }
    // The same 720 x 1280 picture a headless run saves, whatever the window's size.
    if (frame_) return view_->Screenshot(*engine_, file, error);
    if (!offscreen_) offscreen_ = Renderer::MakeOffscreen(error);
    return offscreen_ && offscreen_->Screenshot(*engine_, file, error);
  }

  void Stop(Engine& engine) override {
    engine.SetRenderer(nullptr);
    engine.SetAudio(nullptr);
    if (&engine.GetHaptics() == &pads_) engine.SetHaptics(nullptr);
    engine.App().SetLinkOpener(nullptr);
    Close();
  }

 private:
  enum class Source { None, Mouse, Finger };

  // With no display SDL falls back to drivers that draw nowhere; a window
  // nobody sees is only wanted when asked for by name (SDL_VIDEODRIVER).
  static bool ShowsOnScreen() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && *asked) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* blind : {"offscreen", "dummy", "evdev"})
      if (driver && SDL_strcmp(driver, blind) == 0) return false;
    return true;
  }

  bool Fail(std::string* error) {
    if (error) *error = SDL_GetError();
    return FailWith(error);
  }
  // `error` already says why.
  bool FailWith(std::string*) {
    Close();
    return false;
  }

  void ReadRefreshRate() {
    SDL_DisplayMode mode{};
    refreshHz_ = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0
                     ? mode.refresh_rate
                     : kUnknownRefreshHz;
  }

  void OpenAudio(Engine& engine) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return PlaySilently(engine);
    audioUp_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kAudioBufferFrames;
    want.callback = MixCallback;
    want.userdata = &mixer_;
    // No changes allowed: SDL converts if the hardware wants something else.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_) return PlaySilently(engine);
    SDL_PauseAudioDevice(audio_, hidden_ ? 1 : 0);
  }

  // No sound device: one warning saying why, and no sound at all.
  static void PlaySilently(Engine& engine) {
    engine.SetAudio(nullptr);
    engine.Logger().Warning(std::string("no sound device (") + SDL_GetError() +
                            "); the game plays silently");
  }

  void Close() {
    if (watching_) SDL_DelEventWatch(WatchVisibility, this);
    watching_ = false;
    if (audio_) SDL_CloseAudioDevice(audio_);  // stops the callback before the mixer goes
    audio_ = 0;
    offscreen_.reset();
    view_.reset();  // its textures belong to renderer_
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    pads_.CloseAll();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (padsUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Then the rest of SDL (its D-Bus connection, udev), so that none of it outlives the window.
    if (sdl_) SDL_Quit();
    alsa_.Unquiet();
    padsUp_ = audioUp_ = video_ = sdl_ = shown_ = settled_ = false;
    engine_ = nullptr;
  }

  void Pointer(Engine& engine, InputEvent::Kind kind, float px, float py) {
    Vec3 p = InputState::FromPixels(px, py);
    last_ = {px, py, 0};
    InputEvent e{};
    e.kind = kind;
    e.x = p.x;
    e.y = p.y;
    engine.Input().Push(std::move(e));
  }
  void Press(Engine& engine, Source s, float px, float py) {
    if (held_ != Source::None) return;  // one pointer at a time
    held_ = s;
    Pointer(engine, InputEvent::Kind::PointerDown, px, py);
  }
  void Move(Engine& engine, float px, float py) {
    Pointer(engine, InputEvent::Kind::PointerMove, px, py);
  }
  void Release(Engine& engine, float px, float py) {
    held_ = Source::None;
    Pointer(engine, InputEvent::Kind::PointerUp, px, py);
  }
  void Tap(Engine& engine) {
    InputEvent e{};
    e.kind = InputEvent::Kind::Tap;
    engine.Input().Push(std::move(e));
  }
  void KeyDown(Engine& engine, Key k) {
    InputEvent e{};
    e.kind = InputEvent::Kind::KeyDown;
    e.key = k;
    engine.Input().Push(std::move(e));
  }

  static bool Typing(Engine& engine) {
    GameObject* sel = engine.UI().Selected();
    return sel && sel->GetComponent<InputField>();
  }

  void OnKey(Engine& engine, const SDL_KeyboardEvent& k) {
    switch (k.keysym.sym) {
      case SDLK_SPACE:
        if (!k.repeat && !Typing(engine)) Tap(engine);  // a focused field takes the space as text
        break;
      case SDLK_UP:
        if (!k.repeat) Tap(engine);
        break;
      case SDLK_ESCAPE:
      case SDLK_AC_BACK:
        if (!k.repeat) KeyDown(engine, Key::Back);
        break;
      case SDLK_BACKSPACE:
        KeyDown(engine, Key::Backspace);
        break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        if (!k.repeat) KeyDown(engine, Key::Enter);
        break;
      case SDLK_LEFT:
        KeyDown(engine, Key::Left);
        break;
      case SDLK_RIGHT:
        KeyDown(engine, Key::Right);
        break;
      case SDLK_F11:
        if (!k.repeat) {
          bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        break;
      default:
        break;
    }
  }

  // A window out of sight (minimised, or a hidden browser tab) is the app in
  // the background, as on a phone: no frames and no sound until it is back.
  static int WatchVisibility(void* self, SDL_Event* ev) {
    auto& fe = *static_cast<DesktopFrontEnd*>(self);
    if (ev->type != SDL_WINDOWEVENT || !fe.engine_) return 1;
    const Uint8 what = ev->window.event;
    if (what == SDL_WINDOWEVENT_HIDDEN || what == SDL_WINDOWEVENT_MINIMIZED)
      fe.OutOfSight(*fe.engine_, true);
    else if (what == SDL_WINDOWEVENT_SHOWN || what == SDL_WINDOWEVENT_RESTORED)
      fe.OutOfSight(*fe.engine_, false);
    return 1;
  }

  void OutOfSight(Engine& engine, bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (audio_) SDL_PauseAudioDevice(audio_, hidden ? 1 : 0);
    if (hidden && held_ != Source::None) Release(engine, last_.x, last_.y);
    engine.SetBackground(hidden);
  }

  void OnWindow(Engine& engine, const SDL_WindowEvent& w) {
    if (!options_.focusIsForeground &&
        (w.event == SDL_WINDOWEVENT_FOCUS_LOST || w.event == SDL_WINDOWEVENT_FOCUS_GAINED))
      return;  // only sight counts (WatchVisibility)
    switch (w.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:  // minimised: WatchVisibility, at once
        // A press the window will not see released must not stay held.
        if (held_ != Source::None) Release(engine, last_.x, last_.y);
        engine.SetBackground(true);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_RESTORED:
        engine.SetBackground(false);
        break;
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        ReadRefreshRate();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        exposed_ = true;  // the window's pixels are gone or stale: show the frame again
        break;
      default:
        break;
    }
  }

  // Waits out the rest of the frame's slot on a timeline (no busy waiting):
  // vsync paces by itself, held near the display's rate; without it, options_.fps.
  void Pace(bool background) {
    double fps = background ? kBackgroundFps
                 : vsync_   ? kVsyncSlack * refreshHz_
                            : std::max(1, options_.fps);
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 interval = static_cast<Uint64>(static_cast<double>(freq) / fps);
    Uint64 now = SDL_GetPerformanceCounter();
    if (next_ == 0 || now > next_ + interval)
      next_ = now;  // first frame, or fell behind: start afresh
    next_ += interval;
    if (now < next_) {
      Uint32 ms = static_cast<Uint32>((next_ - now) * 1000 / freq);
      if (ms > 0) SDL_Delay(ms);
    }
  }

  DesktopOptions options_;
  Engine* engine_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Renderer> view_, offscreen_;
  SDL_Texture* frame_ = nullptr;  // software path: view_'s picture, scaled into the window
  int refreshHz_ = kUnknownRefreshHz;
  AlsaQuiet alsa_;  // ALSA's messages dropped while the window is up
  bool sdl_ = false, video_ = false, audioUp_ = false, padsUp_ = false;
  bool shown_ = false;    // a frame has been presented
  bool settled_ = false;  // the sound device and the pads are open (after the first frame)
  bool vsync_ = false, drawn_ = false, quit_ = false;
  bool watching_ = false;            // WatchVisibility is installed
  bool hidden_ = false;              // out of sight: in the background, its sound paused
  bool exposed_ = true;              // software path: the window must be shown the frame again
  sdl::WindowPicture shownPicture_;  // software path: the canvas scaled into the window
  Uint64 next_ = 0;                  // performance counter at which the next frame's slot starts

  Source held_ = Source::None;
  SDL_FingerID finger_ = 0;
  Vec3 last_;  // canvas pixels of the last pointer event

  SDL_AudioDeviceID audio_ = 0;
  Mixer mixer_;
  MixerOut out_{mixer_};

  Pads pads_;  // also the haptics
};

}  // namespace

std::unique_ptr<FrontEnd> MakeDesktopFrontEnd(const DesktopOptions& options) {
  return std::make_unique<DesktopFrontEnd>(options);
}

}  // namespace tw
