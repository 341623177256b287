// The renderer: draws one frame of what an Engine shows onto an SDL renderer,
// either the desktop window's or an off-screen 720 x 1280 picture (taller for a
// taller screen, see UiSystem::Screen) that needs
// no display (headless screenshots, tests, benchmarks).
//   auto r = Renderer::MakeOffscreen(&error);   // null with `error` set on failure
//   r->Draw(engine);  r->ReadPixels(image, &error);  // or r->Screenshot(engine, "a.png", &error)
// The window's renderer comes from SdlRenderer.h, private to src/backend/sdl/.
//
// What it draws, in order:
//   - the main camera's clear colour (black without a camera, and no world then);
//   - world: every active, enabled SpriteRenderer and every ParticleSystem's live
//     particles, by sortingOrder, ties in creation order; through the orthographic
//     camera (orthographicSize is half the view's height in world units); tint,
//     rotation about z, scale and mirroring (a negative determinant of the world
//     matrix, or flipX) come from the object; particles are their sprite or a soft
//     dot, shrinking by endSizeFactor and fading when the effect says so;
//   - UI canvases on top, in UiSystem::CollectWidgets order: Text (DejaVu Sans,
//     bold or regular, centred vertically; wider than its rect, it wraps at word
//     boundaries if the lines fit the rect's height, else shrinks onto one line
//     to fit the width), UiImage (sprite or solid colour, tint, Horizontal,
//     Vertical and Radial360 fills), a Button's own graphics darkened while
//     pressed and greyed when not interactable, InputField text or placeholder
//     with a blinking caret (unscaled time) while focused, Scrollbar handles,
//     and ScrollRect clipping of everything below it.
// Not supported: rotated UI, shear from non-uniform scale under rotation (the
// sprite keeps its axes), rich text, per-canvas scaling modes.
#pragma once
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Rect;

namespace tw {

class Engine;
class Text;
struct Image;

class Renderer {
 public:
  struct Stats {
    long spriteTextures = 0;  // sprite pictures uploaded so far
    long textTextures = 0;    // label textures drawn so far (one per text change)
    long sizedCopies = 0;     // software path: pictures pre-sized to how they are drawn
    long copyBytes = 0;       // software path: bytes of copies, baked tints and runs held now
    int cachedLabels = 0;     // label textures held after the last Draw
    int quads = 0;            // sprites and particles drawn by the last Draw
    int labels = 0;           // texts drawn by the last Draw
    long stillFrames = 0;     // software path: frames whose first draws were laid as one picture
    int stillDraws = 0;       // ... how many draws the last of them stood for
    // The smallest text of the last Draw as drawn, once shrunk to fit its
    // rect, in canvas units (0: none), and its label.
    float smallestText = 0;
    const Text* smallestLabel = nullptr;
  };
  struct Impl;  // SDL state, in Renderer.cpp

  explicit Renderer(std::unique_ptr<Impl> impl);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // A software renderer over its own 720 x 1280 picture (up to 720 x 1680 for
  // a taller screen). Needs no display and no SDL video subsystem.
  static std::unique_ptr<Renderer> MakeOffscreen(std::string* error, int height = 1280);

  // Draws the engine's current state. Logs (once) and skips text when no font
  // can be loaded.
  void Draw(Engine& engine);
  // The rects of the picture the last Draw changed, disjoint (target
  // pixels): none when the frame looks like the one before. An off-screen
  // renderer walks each frame first to see what moved and redraws only that;
  // a window's GPU renderer redraws, and reports, the whole screen.
  const std::vector<SDL_Rect>& Damage() const;
  // Off-screen renderers: with `on` false every Draw redraws the whole
  // picture (the default is on); either way the next Draw redraws it all.
  void TrackDamage(bool on);
  // Off-screen renderers: turned pictures drawn by SDL each time (`on`)
  // instead of from the pictures SDL turned once per angle, and mirrored ones
  // stretched as they are drawn by SDL instead of the compositor, to compare.
  void TurnWithSdl(bool on);
  // Off-screen renderers only: the last drawn picture, opaque RGBA.
  bool ReadPixels(Image& out, std::string* error) const;
  // Off-screen renderers only: the ARGB8888 surface drawn on, for a window to
  // show as it is (null for a window's renderer); its first Height() rows are
  // the last frame.
  SDL_Surface* Picture() const;
  // The last frame's height in pixels: 1280, or more on a taller screen.
  int Height() const;
  // Draw, then write the picture as a PNG. Off-screen renderers only.
  bool Screenshot(Engine& engine, const std::string& file, std::string* error);

  const Stats& GetStats() const;

 private:
  std::unique_ptr<Impl> impl_;
};

// A one-off off-screen screenshot of the engine's current state.
bool Screenshot(Engine& engine, const std::string& file, std::string* error);

}  // namespace tw
