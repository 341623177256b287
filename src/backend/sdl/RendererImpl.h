// Private to src/backend/sdl/: the renderer's state, shared by its parts.
//   Renderer.cpp          the frame: clear, world, UI, overlays, sweeps; the public calls
//   RendererTextures.cpp  sprite textures and the software path's pre-sized copies
//   RendererWorld.cpp     sprites and particles through the camera
//   RendererText.cpp      fonts and label textures
//   RendererUi.cpp        widgets, clipping and the overlay cards
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backend/sdl/Compositor.h"
#include "backend/sdl/Damage.h"
#include "backend/sdl/Renderer.h"
#include "platform/engine.h"

namespace tw {

namespace sdl {

constexpr int kW = static_cast<int>(kCanvasWidth), kH = static_cast<int>(kCanvasHeight);
// The tallest picture: a 9:21 screen. A taller one keeps bars above and below.
constexpr int kMaxH = kW * 21 / 9;
constexpr float kPi = 3.14159265358979f;
constexpr const char* kBoldFont = "DejaVuSans-Bold.ttf";  // in FontFolder()
constexpr const char* kRegularFont = "DejaVuSans.ttf";
constexpr size_t kMaxFonts = 32;          // sizes kept open; a window resize drags through many
constexpr long kSpriteSweepFrames = 300;  // how often textures of dead sprites are let go
// Pre-sized copies (software path): kept while drawn in the last kCopyKeepFrames
// frames; none bigger than two screens.
constexpr long kCopyKeepFrames = 120;
constexpr long kCopySweepFrames = 60;
constexpr int kMaxCopyPixels = 2 * 720 * 1280;
// A world picture at least this big gives its own pixels back once every draw
// of it comes from its sized copies (it is painted again if ever needed): the
// backgrounds would otherwise be held twice.
constexpr size_t kDropSourceBytes = 256 * 1024;
// Freeing a block at least this big gives malloc's free pages back at once.
constexpr size_t kTrimBytes = 256 * 1024;
// Stretched pictures at least this big are never held stretched, only
// stretched as they are laid down: the backgrounds are stretched only in their
// first frames, and a held one would be a second screenful beside its source.
constexpr long kLargeStretchPixels = 128 * 1024;
// Pictures at least this big, the interface's (hidden widgets' too) and the
// world's, are painted at the first frame of their scene, the largest first:
// painting one takes several times its size in canvases, which should come
// while little else is held, not on top of all a frame in play holds.
constexpr size_t kPaintAheadBytes = 1 << 20;

// Input-field look: dark ink on the light field its own image paints.
constexpr Color kFieldInk{0.12f, 0.12f, 0.16f, 1};
constexpr Color kPlaceholderInk{0.45f, 0.45f, 0.5f, 0.8f};
constexpr float kFieldPadding = 14;   // canvas units from the field's left edge
constexpr double kCaretPeriod = 1.0;  // seconds of unscaled time; shown for the first half

inline Uint8 Byte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

inline SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// The whole pixels a draw into `d` may touch, with one to spare on each side
// (SDL and the compositor each round its corner their own way).
inline SDL_Rect Outward(const SDL_FRect& d) {
  const int x0 = static_cast<int>(std::floor(d.x)) - 1, y0 = static_cast<int>(std::floor(d.y)) - 1;
  const int x1 = static_cast<int>(std::ceil(d.x + d.w)) + 1;
  const int y1 = static_cast<int>(std::ceil(d.y + d.h)) + 1;
  return {x0, y0, x1 - x0, y1 - y0};
}

// The same for `d` turned by `degrees` clockwise about `pivot` (relative to d).
inline SDL_Rect TurnedOutward(const SDL_FRect& d, float degrees, SDL_FPoint pivot) {
  const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  const float px = d.x + pivot.x, py = d.y + pivot.y;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (float u : {d.x, d.x + d.w})
    for (float v : {d.y, d.y + d.h}) {
      const float x = px + (u - px) * c - (v - py) * s, y = py + (u - px) * s + (v - py) * c;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  SDL_Rect b = Outward({x0, y0, x1 - x0, y1 - y0});
  return {b.x - 1, b.y - 1, b.w + 2, b.h + 2};
}

inline uint64_t ColorKey(Color c) {
  return static_cast<uint64_t>(Byte(c.r)) << 24 | Byte(c.g) << 16 | Byte(c.b) << 8 | Byte(c.a);
}

// A picture with the tint it has been drawn in for a while baked in; a tint
// that changes from frame to frame is worked out per pixel instead.
struct Tinted {
  Baked baked;
  uint32_t tint = 0;   // what `baked` holds, when it holds anything
  uint32_t asked = 0;  // the tint of the current run of draws
  long since = 0, last = -2;
};

// A sprite's picture as SDL draws it. The software path uploads it only when
// SDL itself must draw it (turned, stretched, or in a changing size or tint)
// and lets the texture go once it has not been drawn for a while.
struct SpriteTexture {
  SDL_Texture* tex = nullptr;
  uint64_t key = 0;
  uint64_t serial = 0;                // this picture among every one the renderer has held
  std::weak_ptr<const Sprite> owner;  // let go when the sprite is gone
  bool opaque = false;                // every pixel opaque: blending can be skipped
  SDL_Rect core{};                    // software path: a rect of the picture all opaque
  long used = 0;                      // frame the texture was last drawn
  Layout layout;                      // the picture's runs, once the compositor drew it
  Tinted tinted;
  SDL_Surface* wrap = nullptr;  // the picture's own pixels, for SDL to stretch from
  // The last size it was stretched to, kept while that size holds: a
  // picture that breathes keeps each size for a few frames.
  SDL_Surface* stretched = nullptr;
  int stretchedW = 0, stretchedH = 0;
  Layout stretchedLayout;
  long stretchedUsed = 0;
  int lastStretchW = 0, lastStretchH = 0;  // the size it was last asked to stretch to, and when
  long lastStretch = -2;
  long sourceUsed = 0;           // frame the picture's own pixels were last read
  bool dropSource = false;       // the pixels can go once a frame drew without them
  long drawnIn = 0;              // the frame of `draws`
  int draws = 0, lastDraws = 0;  // blits in that frame and in the one before

  // Gives back what SDL holds for it, before the entry goes.
  void Release() {
    if (tex) SDL_DestroyTexture(tex);
    if (wrap) SDL_FreeSurface(wrap);
    if (stretched) SDL_FreeSurface(stretched);
    tex = nullptr;
    wrap = stretched = nullptr;
  }
};

// A label texture: white text, tinted when drawn.
struct LabelTexture {
  SDL_Texture* tex = nullptr;
  uint64_t serial = 0;  // new with every texture made
  int w = 0, h = 0;     // pixels, at the renderer's text scale
  int fontPx = 0, wrapPx = 0, heightPx = 0;
  int drawnPx = 0;  // the size it was rasterised at: fontPx, or less to fit its width
  float fit = 1;    // drawn at this share of its size: the last bit of shrinking to fit its rect
  bool bold = true;
};

struct TextLabel : LabelTexture {
  Ref<const Text> text;  // absent once the component is gone: the entry is evicted
  uint32_t revision = 0;
  Text::Align align = Text::Align::Center;
};

struct FieldLabel : LabelTexture {
  Ref<const InputField> field;
  std::string shown;
  bool placeholder = false;
  size_t caret = std::string::npos;  // where caretPx was measured
  int caretPx = 0;                   // width of the text before the caret
};

// Drops the labels of `cache` (a map to LabelTexture) for which
// `gone(key, label)` holds, with their textures.
template <class Cache, class Gone>
void DropLabels(Cache& cache, Gone gone) {
  std::erase_if(cache, [&gone](const auto& entry) {
    if (!gone(entry.first, entry.second)) return false;
    if (entry.second.tex) SDL_DestroyTexture(entry.second.tex);
    return true;
  });
}

// A text of an overlay card: kept while drawn, let go the frame after.
struct CardLabelKey {
  std::string text;
  int fontPx, wrapPx;
  bool bold;
  bool operator<(const CardLabelKey& o) const {
    return std::tie(text, fontPx, wrapPx, bold) < std::tie(o.text, o.fontPx, o.wrapPx, o.bold);
  }
};
struct CardLabel : LabelTexture {
  long used = 0;
};

// Overlay card look (canvas units, centre origin, y up).
constexpr Color kCardDim{0.02f, 0.02f, 0.05f, 0.78f};
constexpr Color kCardPaper{0.97f, 0.97f, 0.98f, 1};
constexpr Color kCardInk{0.13f, 0.14f, 0.18f, 1};
constexpr Color kCardMuted{0.45f, 0.47f, 0.52f, 1};
constexpr Color kCardTrack{0.82f, 0.83f, 0.86f, 1};
constexpr Color kButtonOff{0.62f, 0.63f, 0.66f, 1};
constexpr Color kBannerBack{0.11f, 0.12f, 0.15f, 1};
constexpr float kCardMargin = 36;  // panel edge to its contents
constexpr float kCardRadius = 28;
constexpr float kButtonRadius = 20;

inline Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A sprite's picture at one drawn size, mirrored or not.
struct CopyKey {
  uint64_t sprite;
  int w, h;
  bool mirror;
  bool operator==(const CopyKey&) const = default;
};
struct CopyKeyHash {
  size_t operator()(const CopyKey& k) const {
    uint64_t h = k.sprite * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint64_t>(k.w) << 32 | static_cast<uint32_t>(k.h)) + 0x632BE59BD9B4E019ull +
         (h << 6) + (h >> 2);
    return static_cast<size_t>(h ^ (k.mirror ? 0xABCDull : 0));
  }
};
// Made for what draws it: a texture when SDL turns it, pixels (ARGB, straight
// alpha) and their runs when the compositor lays it down.
struct SizedCopy {
  SDL_Texture* tex = nullptr;
  std::vector<uint32_t> pixels;
  Layout layout;
  Packed packed;  // drawn as it is: kept as runs, without `pixels`
  Tinted tinted;
  long used = 0;  // frame last drawn
};

// A pre-sized copy turned to one angle about one pivot; for a copy laid over
// (not blended) also its tint.
struct TurnedKey {
  CopyKey copy;
  int angle;  // hundredths of a degree, 0 to 35999
  int px, py;
  uint32_t tint;
  bool operator==(const TurnedKey&) const = default;
};
struct TurnedKeyHash {
  size_t operator()(const TurnedKey& k) const {
    uint64_t h = CopyKeyHash{}(k.copy);
    for (uint64_t v : {static_cast<uint64_t>(k.angle),
                       static_cast<uint64_t>(k.px) << 32 | static_cast<uint32_t>(k.py),
                       static_cast<uint64_t>(k.tint)})
      h = (h ^ v) * 0x100000001B3ull;
    return static_cast<size_t>(h);
  }
};
// The turned pixels, where they go from the copy's corner, and their runs
// (for a copy laid over, the runs of the pixels SDL writes, all copied).
struct Turned {
  Baked picture;
  int dx = 0, dy = 0;
  long used = 0;
  long bytes = 0;
};
// The bytes of turned pictures held at most: a few dozen angles of a few
// spinning pictures.
constexpr long kTurnedBytes = 3 << 20;

struct WorldItem {
  int order;
  int seq;  // place in creation order, so that a plain sort keeps it among equals
  SpriteRenderer* sprite;
  ParticleSystem* particles;
};

}  // namespace sdl

struct Renderer::Impl {
  using SpriteTexture = sdl::SpriteTexture;
  using LabelTexture = sdl::LabelTexture;
  using TextLabel = sdl::TextLabel;
  using FieldLabel = sdl::FieldLabel;
  using CardLabelKey = sdl::CardLabelKey;
  using CardLabel = sdl::CardLabel;
  using CopyKey = sdl::CopyKey;
  using CopyKeyHash = sdl::CopyKeyHash;
  using SizedCopy = sdl::SizedCopy;
  using WorldItem = sdl::WorldItem;
  using Baked = sdl::Baked;
  using Packed = sdl::Packed;
  using Layout = sdl::Layout;
  using PictureView = sdl::PictureView;
  using Tinted = sdl::Tinted;
  using TurnedKey = sdl::TurnedKey;
  using Turned = sdl::Turned;

  SDL_Renderer* r = nullptr;
  SDL_Surface* surface = nullptr;  // the off-screen picture; null for a window
  bool letterbox = false;          // window: clear the bars black, fill the view
  // The picture's height this frame, from the engine's screen: 1280 at 9:16,
  // taller on a taller screen, never more than the off-screen picture holds.
  int rows = sdl::kH;
  Stats stats;
  long frame = 0;
  Engine* engine = nullptr;  // during Draw, for the log

  std::unordered_map<uint64_t, SpriteTexture> sprites;
  // Software path: pictures pre-sized to how they are drawn, made once a size
  // has been asked for kSteadyFrames frames running, so that a picture whose
  // size breathes or pulses (a pixel every few frames) is scaled as it is
  // drawn instead of copied at every size it passes. `asked` remembers recent
  // requests, direct-mapped: the key, the first frame of its run, the last.
  static constexpr long kSteadyFrames = 12;
  struct Asked {
    CopyKey key;
    long since = 0, last = -2;
  };
  bool sizedCopies = false;
  // A picture stretched as it is laid down: where its pixels sample, a row.
  sdl::AxisSamples stretchX, stretchY;
  std::vector<uint32_t> stretchRow;
  // A large block was freed this frame: malloc's free pages go back to the
  // system once the frame is drawn, or they would stay resident.
  bool trimDue = false;
  std::unordered_map<CopyKey, SizedCopy, CopyKeyHash> copies;
  std::unordered_map<TurnedKey, Turned, sdl::TurnedKeyHash> turned;
  SDL_Texture* turnTarget = nullptr;  // where SDL turns a picture once, for `turned`
  int turnW = 0, turnH = 0;
  long turnUsed = 0;
  long turnedBytes = 0;
  bool turnWithSdl = false;
  std::vector<uint32_t> turnScratch;
  std::array<Asked, 512> asked{};
  std::unordered_map<const Text*, TextLabel> texts;
  std::unordered_map<const InputField*, FieldLabel> fields;
  std::map<int, TTF_Font*> fonts;  // key: pixel size * 2 + bold
  std::map<CardLabelKey, CardLabel> cardLabels;
  CardLabelKey cardKey;              // lookup scratch
  std::string cardTag;               // scratch for the small print of a card
  std::vector<SDL_FRect> roundRows;  // rounded-rect scratch
  bool ttf = false, noFont = false;
  std::string fontFolder;  // FontFolder(), looked up at the first text
  std::string labelText;   // the text being rasterised, terminated for the font
  float textScale = 1;     // target pixels per canvas unit: text is rasterised at that size
  SDL_Texture* dot = nullptr;

  std::vector<Component*> comps;
  std::vector<WorldItem> items;
  std::vector<Widget*> widgets;
  int aheadScene = -2;                 // the scene whose pictures were painted ahead
  std::vector<GameObject*> roots;      // PaintAhead scratch
  std::vector<const Transform*> walk;  // PaintAhead scratch
  std::vector<const Sprite*> ahead;    // PaintAhead scratch: what it paints
  bool clipOn = false;
  SDL_Rect clip{};

  // Damage tracking (software path): each frame is walked once without
  // drawing (`dry`), its draws listed; then, unless the list is the last
  // frame's, walked again drawing only inside the damaged rects (`partial`),
  // or everywhere for the first frame.
  bool tracking = false;
  bool dry = false, partial = false;
  sdl::DamageTracker tracker;
  std::vector<SDL_Rect> damage;  // what the drawing walk redraws
  std::vector<SDL_Rect> drawn;   // what the last Draw changed (the whole screen untracked)
  SDL_Rect opBounds{};           // the current draw's bounds, inside its clip
  bool opExact = false;          // ... and whether a clip leaves its pixels as they are
  int opIndex = 0, opNow = 0;    // draws started in this walk; the current one
  // The draws that cover a rect with opaque pixels, by their place in the
  // frame (from the walk that draws nothing): what lies under one of them
  // need not be drawn.
  std::vector<std::pair<int, SDL_Rect>> occluders;
  std::vector<std::pair<int, int>> bands;  // HiddenBands' rows, from and to
  uint64_t serials = 1;                    // 1 is the particles' dot

  // Camera mapping for the frame being drawn.
  float k = 1;  // target pixels per world unit
  Vec3 cam;

  Impl(SDL_Renderer* renderer, SDL_Surface* target);
  ~Impl();
  void Log(const std::string& line);
  void Draw(Engine& e);
  // Canvas rect (centre origin, y up) to target pixels (top-left origin, y down).
  SDL_FRect ScreenRect(const Widget::Rect& rc) const {
    return {sdl::kW * 0.5f + rc.minX, static_cast<float>(rows) * 0.5f - rc.maxY, rc.maxX - rc.minX,
            rc.maxY - rc.minY};
  }
  void Walk(Engine& e);
  // Starts a draw covering `bounds` (target pixels): true in the dry walk,
  // where the caller draws nothing. `exact`: clipping it leaves the pixels
  // inside the clip as they would be unclipped.
  // `opaque`: an area (target pixels) it covers with opaque pixels.
  bool Op(const SDL_Rect& bounds, uint64_t digest, bool exact, const SDL_FRect* opaque = nullptr);
  // Runs `draw(area)` for each part of the current draw's clip to redraw,
  // with SDL's clip set to it: once with the clip itself when not partial.
  template <class F>
  void Paint(F&& draw) {
    const SDL_Rect all{0, 0, sdl::kW, rows};
    const SDL_Rect& area = clipOn ? clip : all;
    const bool hide = tracking && opExact && HiddenBands();
    if (!partial && !hide) {
      draw(area);
      return;
    }
    bool set = false;
    auto part = [&](const SDL_Rect& a) {
      SDL_RenderSetClipRect(r, &a);
      set = true;
      draw(a);
    };
    // `a` less the rows a later opaque draw covers.
    auto shown = [&](const SDL_Rect& a) {
      int y = a.y;
      if (hide)
        for (const auto& [from, to] : bands) {
          if (to <= y) continue;
          if (from >= a.y + a.h) break;
          if (from > y) part({a.x, y, a.w, from - y});
          y = std::max(y, to);
        }
      if (y < a.y + a.h) part({a.x, y, a.w, a.y + a.h - y});
    };
    if (!partial) {
      shown(area);
    } else {
      for (const SDL_Rect& d : damage) {
        SDL_Rect piece;
        if (SDL_HasIntersection(&d, &opBounds) && SDL_IntersectRect(&d, &area, &piece))
          shown(piece);
      }
    }
    if (set) SDL_RenderSetClipRect(r, clipOn ? &clip : nullptr);
  }
  // The rows of the current draw's bounds that later opaque draws of the
  // frame cover from side to side, into `bands`, merged; false when none.
  bool HiddenBands();
  // A label's or particle's SDL copy to `dst`, as one draw.
  void CopyLabel(const LabelTexture& l, const SDL_FRect& dst, Color tint);

  // RendererTextures.cpp
  SDL_Texture* Upload(const Image& img, bool* opaque);
  SpriteTexture* TextureFor(const SpriteRef& s);
  SDL_Texture* Dot();
  void Tint(SDL_Texture* t, Color c, bool opaque);
  SDL_Texture* TextureOf(SpriteTexture& st);
  bool Steady(const CopyKey& key);
  bool Settling(const SpriteTexture& st, const tw::Picture& pic, const SDL_FRect& dst,
                bool mirror) const;
  const Image& Source(SpriteTexture& st, const tw::Picture& pic);
  SizedCopy* SizedCopyOf(const SpriteTexture& st, const tw::Picture& pic, int w, int h,
                         bool mirror);
  void Compose(const PictureView& view, Tinted& tinted, int x, int y, Color tint);
  bool ComposeStretched(SpriteTexture& st, const tw::Picture& pic, const SDL_FRect& dst,
                        Color tint);
  // `world`: a picture of the world, which holds its size, may give its
  // source back; an interface picture comes and goes at changing sizes.
  void Blit(SpriteTexture& st, const tw::Picture& pic, const SDL_FRect& dst, Color tint,
            bool mirror, float degrees, SDL_FPoint pivot, bool world);
  void FreeStretched(SpriteTexture& st);
  void FreeIdleStretches();
  bool DropSource(SpriteTexture& st);
  void DropSources();
  void SweepCopies();
  void CountCopyBytes();
  void SweepSprites();

  // RendererTurned.cpp
  bool ComposeTurned(SizedCopy& copy, const CopyKey& key, const SDL_Rect& d, SDL_Point p,
                     float degrees, Color tint, bool opaque);
  bool Turn(SizedCopy& copy, const SDL_Rect& d, SDL_Point p, float degrees, Color tint, bool over,
            Turned& out);
  void SweepTurned();

  // RendererWorld.cpp
  void DrawWorld(Engine& e, const Camera& camera);
  bool Offscreen(float x, float y, float radius) const;
  void DrawSprite(const SpriteRenderer& sr);
  void DrawParticles(const ParticleSystem& ps);

  // RendererUi.cpp
  static Color StateTint(const Graphic& g, Color c);
  bool ClipFor(const Widget& w, Widget::Rect& out) const;
  void SetClip(bool on, const Widget::Rect& rc);
  void Fill(const SDL_FRect& d, Color c);
  void Geometry(SDL_Texture* tex, uint64_t serial, const SDL_FRect& d, Color c,
                const SDL_FPoint* pts, int count, const int* indices, int indexCount);
  void DrawImage(const UiImage& im);
  void DrawRadial(SDL_Texture* tex, uint64_t serial, const SDL_FRect& d, Color c, float f,
                  int origin);
  void DrawField(const InputField& f, Engine& e);
  void DrawScrollbar(const Scrollbar& sb);
  void DrawUi(Engine& e);
  void FillRounded(const SDL_FRect& d, float radius, Color c);
  void CardButton(const OverlayButton& b, Color accent);
  void DrawFullScreenCard(const OverlayCard& c);
  void DrawBanner(const OverlayCard& c);
  void DrawOverlays(Engine& e);
  void PaintAhead(Engine& e);

  // RendererText.cpp
  TTF_Font* Font(int px, bool bold);
  void CloseFonts();
  SDL_Surface* Rasterise(const std::string& s, int fontPx, bool bold, int wrapPx, int align);
  bool MakeLabel(LabelTexture& l, std::string_view text, int fontPx, bool bold, int wrapPx,
                 int heightPx, int align);
  int FontPx(float canvasUnits) const;
  void DrawText(const Text& t);
  void CardText(const std::string& s, float size, bool bold, Color c, const Widget::Rect& box,
                Text::Align align = Text::Align::Center);
  void SweepLabels();
};

}  // namespace tw
