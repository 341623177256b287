#include "backend/sdl/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backend/Backend.h"
#include "backend/sdl/Resample.h"
#include "backend/sdl/SdlRenderer.h"
#include "platform/engine.h"

namespace tw {

namespace {

constexpr int kW = static_cast<int>(kCanvasWidth), kH = static_cast<int>(kCanvasHeight);
constexpr float kPi = 3.14159265358979f;
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr size_t kMaxFonts = 32;          // sizes kept open; a window resize drags through many
constexpr long kSpriteSweepFrames = 300;  // how often textures of dead sprites are let go
// Pre-sized copies (software path): kept while drawn in the last kCopyKeepFrames
// frames; none bigger than two screens.
constexpr long kCopyKeepFrames = 120;
constexpr long kCopySweepFrames = 60;
constexpr int kMaxCopyPixels = 2 * 720 * 1280;

// Input-field look: dark ink on the light field its own image paints.
constexpr Color kFieldInk{0.12f, 0.12f, 0.16f, 1};
constexpr Color kPlaceholderInk{0.45f, 0.45f, 0.5f, 0.8f};
constexpr float kFieldPadding = 14;  // canvas units from the field's left edge
constexpr double kCaretPeriod = 1.0;  // seconds of unscaled time; shown for the first half

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Canvas rect (centre origin, y up) to target pixels (top-left origin, y down).
SDL_FRect ScreenRect(const Widget::Rect& r) {
  return {kW * 0.5f + r.minX, kH * 0.5f - r.maxY, r.maxX - r.minX, r.maxY - r.minY};
}

struct SpriteTexture {
  SDL_Texture* tex = nullptr;
  uint64_t key = 0;
  std::weak_ptr<const Sprite> owner;  // let go when the sprite is gone
  bool opaque = false;                // every pixel opaque: blending can be skipped
};

// A label texture: white text, tinted when drawn.
struct LabelTexture {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;  // pixels, at the renderer's text scale
  int fontPx = 0, wrapPx = 0, heightPx = 0;
  float fit = 1;  // drawn at this share of its size: the last bit of shrinking to fit its rect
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

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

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
    h ^= (static_cast<uint64_t>(k.w) << 32 | static_cast<uint32_t>(k.h)) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h ^ (k.mirror ? 0xABCDull : 0));
  }
};
struct SizedCopy {
  SDL_Texture* tex = nullptr;
  long used = 0;  // frame last drawn
};

struct WorldItem {
  int order;
  SpriteRenderer* sprite;
  ParticleSystem* particles;
};

}  // namespace

struct Renderer::Impl {
  SDL_Renderer* r = nullptr;
  SDL_Surface* surface = nullptr;  // the off-screen picture; null for a window
  bool letterbox = false;          // window: clear the bars black, fill the view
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
  std::unordered_map<CopyKey, SizedCopy, CopyKeyHash> copies;
  std::array<Asked, 512> asked{};
  std::unordered_map<const Text*, TextLabel> texts;
  std::unordered_map<const InputField*, FieldLabel> fields;
  std::map<int, TTF_Font*> fonts;  // key: pixel size * 2 + bold
  std::map<CardLabelKey, CardLabel> cardLabels;
  CardLabelKey cardKey;  // lookup scratch
  std::string cardTag;   // scratch for the small print of a card
  std::vector<SDL_FRect> roundRows;  // rounded-rect scratch
  bool ttf = false, noFont = false;
  float textScale = 1;  // target pixels per canvas unit: text is rasterised at that size
  SDL_Texture* dot = nullptr;

  std::vector<Component*> comps;
  std::vector<WorldItem> items;
  std::vector<Widget*> widgets;
  std::vector<uint32_t> convert;  // pixel conversion scratch for uploads
  bool clipOn = false;
  SDL_Rect clip{};

  // Camera mapping for the frame being drawn.
  float k = 1;  // target pixels per world unit
  Vec3 cam;

  Impl(SDL_Renderer* renderer, SDL_Surface* target) : r(renderer), surface(target) {
    letterbox = surface == nullptr;
    sizedCopies = surface != nullptr;
    ttf = TTF_Init() == 0;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  }

  ~Impl() {
    for (auto& [id, t] : sprites) SDL_DestroyTexture(t.tex);
    for (auto& [k, c] : copies) SDL_DestroyTexture(c.tex);
    for (auto& [p, l] : texts)
      if (l.tex) SDL_DestroyTexture(l.tex);
    for (auto& [p, l] : fields)
      if (l.tex) SDL_DestroyTexture(l.tex);
    for (auto& [k, l] : cardLabels)
      if (l.tex) SDL_DestroyTexture(l.tex);
    if (dot) SDL_DestroyTexture(dot);
    CloseFonts();
    if (ttf) TTF_Quit();
    if (surface) {
      SDL_DestroyRenderer(r);
      SDL_FreeSurface(surface);
    }
  }

  void Log(const std::string& line) {
    if (engine) engine->Logger().Error(line);
  }

  // ------------------------------------------------------------ textures

  SDL_Texture* Upload(const Image& img, bool* opaque) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       img.width, img.height);
    if (!t) {
      Log(std::string("cannot make a texture: ") + SDL_GetError());
      return nullptr;
    }
    convert.resize(static_cast<size_t>(img.width) * img.height);
    SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, convert.data(), img.width * 4);
    SDL_UpdateTexture(t, nullptr, convert.data(), img.width * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    bool all = true;
    for (size_t i = 3; i < img.rgba.size() && all; i += 4) all = img.rgba[i] == 255;
    *opaque = all;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
  }

  SpriteTexture* TextureFor(const SpriteRef& s) {
    if (!s || !s->image || s->image->width <= 0 || s->image->height <= 0) return nullptr;
    // Hand-made sprites have no id: their address stands in, marked by the top bit.
    uint64_t key = s->id ? s->id : (reinterpret_cast<uintptr_t>(s.get()) | (1ull << 63));
    auto it = sprites.find(key);
    if (it != sprites.end() && it->second.owner.lock() == s) return &it->second;
    if (it != sprites.end()) {
      SDL_DestroyTexture(it->second.tex);
      sprites.erase(it);
    }
    SpriteTexture st;
    st.tex = Upload(*s->image, &st.opaque);
    if (!st.tex) return nullptr;
    st.owner = s;
    st.key = key;
    ++stats.spriteTextures;
    return &(sprites[key] = st);
  }

  // A soft white dot for particles without a sprite.
  SDL_Texture* Dot() {
    if (dot) return dot;
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        float dx = (x + 0.5f - 16) / 16, dy = (y + 0.5f - 16) / 16;
        float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        uint8_t* p = img.At(x, y);
        p[0] = p[1] = p[2] = 255;
        p[3] = Byte(a * a * (3 - 2 * a));
      }
    bool opaque;
    dot = Upload(img, &opaque);
    return dot;
  }

  void Tint(SDL_Texture* t, Color c, bool opaque) {
    SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
    Uint8 a = Byte(c.a);
    SDL_SetTextureAlphaMod(t, a);
    SDL_SetTextureBlendMode(t, opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }

  // The sprite's picture pre-sized to w x h, or null to draw it stretched.
  SDL_Texture* SizedCopyOf(const SpriteTexture& st, const Image& img, int w, int h, bool mirror) {
    if (!sizedCopies || w <= 0 || h <= 0 || static_cast<long>(w) * h > kMaxCopyPixels) return nullptr;
    if (!mirror && w == img.width && h == img.height) return nullptr;  // already 1:1
    CopyKey key{st.key, w, h, mirror};
    if (auto it = copies.find(key); it != copies.end()) {
      it->second.used = frame;
      return it->second.tex;
    }
    Asked& slot = asked[CopyKeyHash{}(key) % asked.size()];
    if (!(slot.key == key) || slot.last < frame - 1) slot = {key, frame, frame};
    slot.last = frame;
    if (slot.last - slot.since + 1 < kSteadyFrames) return nullptr;
    bool opaque;
    SDL_Texture* t = Upload(Resample(img, w, h, mirror), &opaque);
    if (!t) return nullptr;
    copies[key] = {t, frame};
    ++stats.sizedCopies;
    return t;
  }

  // Draws `st` into `dst` (target pixels), mirrored and turned about `pivot`
  // (relative to dst) by `degrees` clockwise.
  void Blit(const SpriteTexture& st, const Image& img, const SDL_FRect& dst, Color tint, bool mirror,
            float degrees, SDL_FPoint pivot) {
    bool turned = std::fabs(degrees) >= 0.01f;
    int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    if (SDL_Texture* copy = SizedCopyOf(st, img, w, h, mirror)) {
      SDL_Rect d{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), w, h};
      Tint(copy, tint, st.opaque);
      if (!turned) {
        SDL_RenderCopy(r, copy, nullptr, &d);
      } else {
        SDL_Point p{static_cast<int>(std::lround(dst.x + pivot.x)) - d.x,
                    static_cast<int>(std::lround(dst.y + pivot.y)) - d.y};
        SDL_RenderCopyEx(r, copy, nullptr, &d, degrees, &p, SDL_FLIP_NONE);
      }
      return;
    }
    Tint(st.tex, tint, st.opaque);
    if (!mirror && !turned)
      SDL_RenderCopyF(r, st.tex, nullptr, &dst);
    else
      SDL_RenderCopyExF(r, st.tex, nullptr, &dst, degrees, &pivot, mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }

  void SweepCopies() {
    for (auto it = copies.begin(); it != copies.end();)
      if (it->second.used < frame - kCopyKeepFrames || !sprites.count(it->first.sprite)) {
        SDL_DestroyTexture(it->second.tex);
        it = copies.erase(it);
      } else {
        ++it;
      }
  }

  void SweepSprites() {
    for (auto it = sprites.begin(); it != sprites.end();)
      if (it->second.owner.expired()) {
        SDL_DestroyTexture(it->second.tex);
        it = sprites.erase(it);
      } else {
        ++it;
      }
  }

  // ------------------------------------------------------------ world

  void DrawWorld(Engine& e, const Camera& camera) {
    k = kCanvasHeight / (2 * std::max(camera.orthographicSize, 1e-4f));
    cam = camera.GetTransform().Position();
    e.FindObjectsOfType<Component>(comps);
    items.clear();
    for (Component* c : comps) {
      if (!c->Enabled()) continue;
      if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
        if (s->sprite && s->sprite->image) items.push_back({s->sortingOrder, s, nullptr});
      } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
        if (!p->Particles().empty()) items.push_back({p->def.sortingOrder, nullptr, p});
      }
    }
    // Objects come in creation order: a stable sort keeps it among equals.
    std::stable_sort(items.begin(), items.end(),
                     [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
    for (const WorldItem& it : items) {
      if (it.sprite) DrawSprite(*it.sprite);
      else DrawParticles(*it.particles);
    }
  }

  bool Offscreen(float x, float y, float radius) const {
    return x + radius < 0 || x - radius > kW || y + radius < 0 || y - radius > kH;
  }

  void DrawSprite(const SpriteRenderer& sr) {
    SpriteTexture* t = TextureFor(sr.sprite);
    if (!t) return;
    const Sprite& s = *sr.sprite;
    const Transform& tr = sr.GetTransform();
    // The world matrix's XY part, split into a mirror, a rotation and two
    // scales: M = R(angle) * diag(sx, sy) * (mirror ? diag(-1, 1) : I).
    Mat3 L = tr.WorldLinear();
    float a = L.m[0][0], b = L.m[0][1], c = L.m[1][0], d = L.m[1][1];
    float det = a * d - b * c;
    bool mirror = det < 0;
    if (mirror) {
      a = -a;
      c = -c;
      det = -det;
    }
    float sx = std::hypot(a, c);
    if (sx < 1e-6f || det < 1e-12f) return;  // squashed flat: nothing to see
    float sy = det / sx;
    float angle = std::atan2(c, a);
    if (sr.flipX) mirror = !mirror;

    float w = sr.size.x != 0 ? sr.size.x : s.WidthUnits();
    float h = sr.size.y != 0 ? sr.size.y : s.HeightUnits();
    // Local extent around the pivot; mirroring swaps the sides.
    float x0 = -s.pivotX * w, x1 = (1 - s.pivotX) * w;
    if (mirror) {
      float left = -x1;
      x1 = -x0;
      x0 = left;
    }
    float y0 = -s.pivotY * h, y1 = (1 - s.pivotY) * h;

    Vec3 p = tr.Position();
    float X = kW * 0.5f + (p.x - cam.x) * k, Y = kH * 0.5f - (p.y - cam.y) * k;
    SDL_FRect dst{X + x0 * sx * k, Y - y1 * sy * k, (x1 - x0) * sx * k, (y1 - y0) * sy * k};
    float reach = std::max(std::fabs(x0), std::fabs(x1)) * sx * k + std::max(std::fabs(y0), std::fabs(y1)) * sy * k;
    if (Offscreen(X, Y, reach)) return;

    float degrees = -angle * 180 / kPi;  // the target's y points down: clockwise is positive
    Blit(*t, *s.image, dst, sr.color, mirror, degrees, {X - dst.x, Y - dst.y});
    ++stats.quads;
  }

  void DrawParticles(const ParticleSystem& ps) {
    SDL_Texture* tex;
    bool opaque = false;
    float aspect = 1;  // height over width
    if (SpriteTexture* t = TextureFor(ps.sprite)) {
      tex = t->tex;
      opaque = t->opaque;
      aspect = static_cast<float>(ps.sprite->image->height) / ps.sprite->image->width;
    } else {
      tex = Dot();
    }
    if (!tex) return;
    const ParticleSystem::Def& def = ps.def;
    Vec3 origin = def.worldSpace ? Vec3{} : ps.GetTransform().Position();
    for (const ParticleSystem::Particle& pt : ps.Particles()) {
      float f = pt.life > 0 ? std::clamp(pt.age / pt.life, 0.0f, 1.0f) : 1;
      float size = pt.size * (1 + (def.endSizeFactor - 1) * f) * k;
      Color c = pt.color;
      if (def.fade) c.a *= 1 - f;
      if (size <= 0 || c.a <= 0) continue;
      Vec3 w = origin + pt.pos;
      float X = kW * 0.5f + (w.x - cam.x) * k, Y = kH * 0.5f - (w.y - cam.y) * k;
      if (Offscreen(X, Y, size * std::max(1.0f, aspect))) continue;
      SDL_FRect dst{X - size * 0.5f, Y - size * aspect * 0.5f, size, size * aspect};
      Tint(tex, c, opaque);
      SDL_RenderCopyF(r, tex, nullptr, &dst);
      ++stats.quads;
    }
  }

  // ------------------------------------------------------------ UI

  // What a Button does to the graphics on its own object.
  static Color StateTint(const Graphic& g, Color c) {
    const Button* b = g.GetGameObject().GetComponent<Button>();
    if (!b || !b->Enabled()) return c;
    if (!b->interactable) {
      float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
      auto dull = [grey](float v) { return (v + (grey - v) * 0.7f) * 0.75f; };
      return {dull(c.r), dull(c.g), dull(c.b), c.a * 0.6f};
    }
    if (b->Pressed()) return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
    return c;
  }

  // The intersection of the scroll views above `w` (not `w` itself).
  bool ClipFor(const Widget& w, Widget::Rect& out) const {
    bool any = false;
    for (const Transform* t = w.GetTransform().Parent(); t; t = t->Parent()) {
      const ScrollRect* s = t->GetGameObject().GetComponent<ScrollRect>();
      if (!s || !s->Enabled()) continue;
      Widget::Rect rc = s->CanvasRect();
      if (!any) {
        out = rc;
        any = true;
      } else {
        out = {std::max(out.minX, rc.minX), std::max(out.minY, rc.minY), std::min(out.maxX, rc.maxX),
               std::min(out.maxY, rc.maxY)};
      }
    }
    return any;
  }

  void SetClip(bool on, const Widget::Rect& rc) {
    SDL_Rect want{};
    if (on) {
      SDL_FRect f = ScreenRect(rc);
      int x0 = static_cast<int>(std::floor(f.x)), y0 = static_cast<int>(std::floor(f.y));
      int x1 = static_cast<int>(std::ceil(f.x + f.w)), y1 = static_cast<int>(std::ceil(f.y + f.h));
      want = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    if (on == clipOn && (!on || SDL_RectEquals(&want, &clip))) return;
    clipOn = on;
    clip = want;
    SDL_RenderSetClipRect(r, on ? &clip : nullptr);
  }

  void Fill(const SDL_FRect& d, Color c) {
    SDL_SetRenderDrawColor(r, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRectF(r, &d);
  }

  // Triangles over the rect `d`: each point's texture coordinate is where it
  // lies in `d`, so partial fills cut the picture instead of squeezing it.
  void Geometry(SDL_Texture* tex, const SDL_FRect& d, Color c, const SDL_FPoint* pts, int count,
                const int* indices, int indexCount) {
    SDL_Vertex v[16];
    SDL_Color col = ToSdl(c);
    for (int i = 0; i < count; ++i)
      v[i] = {pts[i], col, {(pts[i].x - d.x) / d.w, (pts[i].y - d.y) / d.h}};
    if (tex) {
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(r, tex, v, count, indices, indexCount);
  }

  void DrawImage(const UiImage& im) {
    Color c = StateTint(im, im.color);
    SDL_FRect d = ScreenRect(im.CanvasRect());
    if (c.a <= 0 || d.w <= 0 || d.h <= 0) return;
    SpriteTexture* t = TextureFor(im.sprite);
    float f = im.FillAmount();
    if (im.fill == UiImage::Fill::None || f >= 1) {
      if (t) {
        Blit(*t, *im.sprite->image, d, c, false, 0, {});
      } else {
        Fill(d, c);
      }
      return;
    }
    if (f <= 0) return;
    SDL_Texture* tex = t ? t->tex : nullptr;
    if (im.fill == UiImage::Fill::Radial360) {
      DrawRadial(tex, d, c, f, im.fillOrigin);
      return;
    }
    // The kept part of the rect, in 0..1 from the top-left.
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (im.fill == UiImage::Fill::Horizontal) {
      if (im.fillOrigin == 1) u0 = 1 - f;
      else u1 = f;
    } else {
      if (im.fillOrigin == 1) v1 = f;  // from the top
      else v0 = 1 - f;                 // from the bottom
    }
    SDL_FPoint q[4] = {{d.x + u0 * d.w, d.y + v0 * d.h},
                       {d.x + u1 * d.w, d.y + v0 * d.h},
                       {d.x + u1 * d.w, d.y + v1 * d.h},
                       {d.x + u0 * d.w, d.y + v1 * d.h}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    Geometry(tex, d, c, q, 4, kQuad, 6);
  }

  // A clockwise fan from the centre, starting at the top (origin 0), right
  // (1), bottom (2) or left (3), through every corner it passes, so that the
  // rect's edges stay straight.
  void DrawRadial(SDL_Texture* tex, const SDL_FRect& d, Color c, float f, int origin) {
    float hw = d.w * 0.5f, hh = d.h * 0.5f;
    SDL_FPoint centre{d.x + hw, d.y + hh};
    auto edge = [&](float phi) {  // phi: clockwise from straight up
      float dx = std::sin(phi), dy = -std::cos(phi);
      float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                         std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
      return SDL_FPoint{centre.x + dx * t, centre.y + dy * t};
    };
    float start = static_cast<float>(((origin % 4) + 4) % 4) * kPi * 0.5f;
    float end = start + f * 2 * kPi;
    float corner = std::atan2(hw, hh);
    const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
    SDL_FPoint pts[12];
    int n = 0;
    pts[n++] = centre;
    pts[n++] = edge(start);
    for (int lap = 0; lap < 2; ++lap)
      for (float k0 : corners) {
        float a = k0 + lap * 2 * kPi;
        if (a > start && a < end) pts[n++] = edge(a);
      }
    pts[n++] = edge(end);
    int idx[30];
    int m = 0;
    for (int i = 1; i + 1 < n; ++i) {
      idx[m++] = 0;
      idx[m++] = i;
      idx[m++] = i + 1;
    }
    Geometry(tex, d, c, pts, n, idx, m);
  }

  TTF_Font* Font(int px, bool bold) {
    if (noFont) return nullptr;
    int key = px * 2 + (bold ? 1 : 0);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (fonts.size() >= kMaxFonts) CloseFonts();
    TTF_Font* font = nullptr;
    if (ttf) {
      font = TTF_OpenFont(bold ? kBoldFont : kRegularFont, px);
      if (!font) font = TTF_OpenFont(bold ? kRegularFont : kBoldFont, px);
    }
    if (!font) {
      noFont = true;
      Log(std::string("cannot load the font ") + kBoldFont + " (" +
          (ttf ? TTF_GetError() : "SDL_ttf did not start") + "); text is not drawn");
      return nullptr;
    }
    return fonts[key] = font;
  }

  void CloseFonts() {
    for (auto& [key, f] : fonts) TTF_CloseFont(f);
    fonts.clear();
  }

  SDL_Surface* Rasterise(const std::string& s, int fontPx, bool bold, int wrapPx, int align) {
    TTF_Font* font = Font(fontPx, bold);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align);
    return TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255},
                                          static_cast<Uint32>(std::max(0, wrapPx)));
  }

  // Rasterises `s` white. Text wider than `wrapPx` (when positive) is wrapped
  // at word boundaries if the lines fit in `heightPx`, else drawn smaller on
  // one line so that it fits the width.
  bool MakeLabel(LabelTexture& l, const std::string& s, int fontPx, bool bold, int wrapPx, int heightPx,
                 int align) {
    if (l.tex) SDL_DestroyTexture(l.tex);
    l.tex = nullptr;
    l.w = l.h = 0;
    l.fit = 1;
    l.fontPx = fontPx;
    l.wrapPx = wrapPx;
    l.heightPx = heightPx;
    l.bold = bold;
    if (s.empty() || noFont) return false;
    SDL_Surface* surf = Rasterise(s, fontPx, bold, 0, align);
    if (surf && wrapPx > 0 && surf->w > wrapPx) {
      SDL_Surface* wrapped =
          s.find(' ') != std::string::npos ? Rasterise(s, fontPx, bold, wrapPx, align) : nullptr;
      if (wrapped && wrapped->w <= wrapPx && wrapped->h <= heightPx) {
        SDL_FreeSurface(surf);
        surf = wrapped;
      } else {
        if (wrapped) SDL_FreeSurface(wrapped);
        int smaller = std::max(4, fontPx * wrapPx / surf->w);
        if (SDL_Surface* shrunk = Rasterise(s, smaller, bold, 0, align)) {
          SDL_FreeSurface(surf);
          surf = shrunk;
        }
        if (surf->w > wrapPx) l.fit = static_cast<float>(wrapPx) / static_cast<float>(surf->w);
      }
    }
    if (!surf) {
      if (noFont) return false;
      Log(std::string("cannot draw the text \"") + s + "\": " + TTF_GetError());
      return false;
    }
    l.tex = SDL_CreateTextureFromSurface(r, surf);
    l.w = surf->w;
    l.h = surf->h;
    SDL_FreeSurface(surf);
    if (!l.tex) return false;
    SDL_SetTextureScaleMode(l.tex, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(l.tex, SDL_BLENDMODE_BLEND);
    ++stats.textTextures;
    return true;
  }

  int FontPx(float canvasUnits) const {
    return std::clamp(static_cast<int>(std::lround(canvasUnits * textScale)), 4, 512);
  }

  void DrawText(const Text& t) {
    if (t.Value().empty() || noFont) return;
    Color c = StateTint(t, t.color);
    if (c.a <= 0) return;
    int fontPx = FontPx(t.fontSize);
    int wrapPx = std::max(0, static_cast<int>(std::lround(t.size.x * textScale)));
    int heightPx = std::max(0, static_cast<int>(std::lround(t.size.y * textScale)));
    TextLabel& l = texts[&t];
    if (l.text.Get() != &t || l.revision != t.Revision() || l.fontPx != fontPx || l.wrapPx != wrapPx ||
        l.heightPx != heightPx || l.bold != t.bold || l.align != t.align) {
      l.text = &t;
      l.revision = t.Revision();
      l.align = t.align;
      int align = t.align == Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                  : t.align == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_CENTER;
      MakeLabel(l, t.Value(), fontPx, t.bold, wrapPx, heightPx, align);
    }
    if (!l.tex) return;
    Vec3 scale = t.GetTransform().LossyScale();
    SDL_FRect d = ScreenRect(t.CanvasRect());
    float w = l.w * l.fit / textScale * std::fabs(scale.x), h = l.h * l.fit / textScale * std::fabs(scale.y);
    float x = t.align == Text::Align::Left    ? d.x
              : t.align == Text::Align::Right ? d.x + d.w - w
                                              : d.x + (d.w - w) * 0.5f;
    SDL_FRect dst{x, d.y + (d.h - h) * 0.5f, w, h};
    Tint(l.tex, c, false);
    SDL_RenderCopyF(r, l.tex, nullptr, &dst);
    ++stats.labels;
  }

  void DrawField(const InputField& f, Engine& e) {
    SDL_FRect d = ScreenRect(f.CanvasRect());
    if (d.w <= 0 || d.h <= 0) return;
    Vec3 scale = f.GetTransform().LossyScale();
    bool placeholder = f.Value().empty();
    const std::string& shown = placeholder ? f.placeholder : f.Value();
    float pad = kFieldPadding * std::fabs(scale.x);
    float textW = 0;
    if (!noFont && !shown.empty()) {
      int fontPx = FontPx(f.size.y * 0.5f);
      FieldLabel& l = fields[&f];
      if (l.field.Get() != &f || l.shown != shown || l.placeholder != placeholder || l.fontPx != fontPx) {
        l.field = &f;
        l.shown = shown;
        l.placeholder = placeholder;
        l.caret = std::string::npos;
        MakeLabel(l, shown, fontPx, false, 0, 0, TTF_WRAPPED_ALIGN_LEFT);
      }
      if (l.tex) {
        float w = l.w / textScale * std::fabs(scale.x), h = l.h / textScale * std::fabs(scale.y);
        Color c = placeholder ? kPlaceholderInk : kFieldInk;
        if (!f.interactable) c.a *= 0.6f;
        SDL_FRect dst{d.x + pad, d.y + (d.h - h) * 0.5f, w, h};
        Tint(l.tex, c, false);
        SDL_RenderCopyF(r, l.tex, nullptr, &dst);
        ++stats.labels;
        if (!placeholder) textW = w;
        // The caret stands after the text unless the arrows moved it back.
        if (!placeholder && f.Caret() < shown.size()) {
          if (l.caret != f.Caret()) {  // measured once per caret move, not every frame
            l.caret = f.Caret();
            l.caretPx = 0;
            if (TTF_Font* font = Font(fontPx, false))
              TTF_SizeUTF8(font, shown.substr(0, l.caret).c_str(), &l.caretPx, nullptr);
          }
          textW = static_cast<float>(l.caretPx) / textScale * std::fabs(scale.x);
        }
      }
    }
    if (f.Focused() && std::fmod(e.Time().UnscaledTime(), kCaretPeriod) < kCaretPeriod * 0.5) {
      float h = d.h * 0.6f;
      Fill({d.x + pad + textW + 2, d.y + (d.h - h) * 0.5f, 3 * std::fabs(scale.x), h}, kFieldInk);
    }
  }

  void DrawScrollbar(const Scrollbar& sb) {
    SDL_FRect d = ScreenRect(sb.CanvasRect());
    if (d.w <= 0 || d.h <= 0) return;
    // The track is the bar's own image when it has one.
    if (!sb.GetGameObject().GetComponent<Graphic>()) Fill(d, {0, 0, 0, 0.25f});
    float size = std::clamp(sb.handleSize, 0.05f, 1.0f);
    float at = sb.Value() * (1 - size);
    SDL_FRect h = sb.vertical ? SDL_FRect{d.x + 2, d.y + d.h - (at + size) * d.h, d.w - 4, size * d.h}
                              : SDL_FRect{d.x + at * d.w, d.y + 2, size * d.w, d.h - 4};
    Fill(h, {1, 1, 1, 0.85f});
  }

  void DrawUi(Engine& e) {
    e.UI().CollectWidgets(widgets);
    Widget::Rect clipRect{};
    for (Widget* w : widgets) {
      bool clipped = ClipFor(*w, clipRect);
      SetClip(clipped, clipRect);
      if (clipped && (clipRect.maxX <= clipRect.minX || clipRect.maxY <= clipRect.minY)) continue;
      if (auto* t = dynamic_cast<Text*>(w)) DrawText(*t);
      else if (auto* im = dynamic_cast<UiImage*>(w)) DrawImage(*im);
      else if (auto* f = dynamic_cast<InputField*>(w)) DrawField(*f, e);
      else if (auto* sb = dynamic_cast<Scrollbar*>(w)) DrawScrollbar(*sb);
    }
    SetClip(false, clipRect);
  }

  // ------------------------------------------------------------ overlay cards

  // A filled rect with round corners (target pixels): one rect for the
  // straight middle and a row of one pixel for every line of the rounded
  // bands. Rows never overlap, so a translucent colour blends once; and the
  // software path fills rects far faster than it rasterises triangles.
  void FillRounded(const SDL_FRect& d, float radius, Color c) {
    if (d.w <= 0 || d.h <= 0 || c.a <= 0) return;
    float rad = std::clamp(radius, 0.0f, std::min(d.w, d.h) * 0.5f);
    int band = static_cast<int>(std::ceil(rad));
    roundRows.clear();
    for (int i = 0; i < band; ++i) {
      // How far the curve stands in from the side, at the middle of this row.
      float dy = rad - (static_cast<float>(i) + 0.5f);
      float inset = rad - std::sqrt(std::max(0.0f, rad * rad - dy * dy));
      float top = d.y + static_cast<float>(i), h = std::min(1.0f, rad - static_cast<float>(i));
      roundRows.push_back({d.x + inset, top, d.w - 2 * inset, h});
      roundRows.push_back({d.x + inset, d.y + d.h - static_cast<float>(i) - h, d.w - 2 * inset, h});
    }
    if (d.h > 2 * rad) roundRows.push_back({d.x, d.y + rad, d.w, d.h - 2 * rad});
    SDL_SetRenderDrawColor(r, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRectsF(r, roundRows.data(), static_cast<int>(roundRows.size()));
  }

  // Draws `s` in the box (canvas units): wrapped to its width when it fits
  // its height, else shrunk; aligned left, centred or right, centred vertically.
  void CardText(const std::string& s, float size, bool bold, Color c, const Widget::Rect& box,
                Text::Align align = Text::Align::Center) {
    if (s.empty() || noFont) return;
    int fontPx = FontPx(size);
    int wrapPx = std::max(0, static_cast<int>(std::lround((box.maxX - box.minX) * textScale)));
    int heightPx = std::max(0, static_cast<int>(std::lround((box.maxY - box.minY) * textScale)));
    // The key is filled in place so that finding a label made before allocates nothing.
    cardKey.text.assign(s);
    cardKey.fontPx = fontPx;
    cardKey.wrapPx = wrapPx;
    cardKey.bold = bold;
    auto it = cardLabels.find(cardKey);
    if (it == cardLabels.end()) it = cardLabels.emplace(cardKey, CardLabel{}).first;
    CardLabel& l = it->second;
    l.used = frame;
    if (!l.tex && l.fontPx == 0) {
      int a = align == Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
              : align == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER;
      MakeLabel(l, s, fontPx, bold, wrapPx, heightPx, a);
      l.fontPx = fontPx;
    }
    if (!l.tex) return;
    SDL_FRect d = ScreenRect(box);
    float w = l.w * l.fit / textScale, h = l.h * l.fit / textScale;
    float x = align == Text::Align::Left    ? d.x
              : align == Text::Align::Right ? d.x + d.w - w
                                            : d.x + (d.w - w) * 0.5f;
    SDL_FRect dst{x, d.y + (d.h - h) * 0.5f, w, h};
    Tint(l.tex, c, false);
    SDL_RenderCopyF(r, l.tex, nullptr, &dst);
    ++stats.labels;
  }

  void CardButton(const OverlayButton& b, Color accent) {
    Widget::Rect rc{b.centre.x - b.size.x / 2, b.centre.y - b.size.y / 2, b.centre.x + b.size.x / 2,
                    b.centre.y + b.size.y / 2};
    SDL_FRect d = ScreenRect(rc);
    Color face = b.enabled ? accent : kButtonOff;
    // A darker lip under the face reads as something to press.
    FillRounded({d.x, d.y + 4, d.w, d.h}, kButtonRadius, Darker(face, 0.7f));
    FillRounded(d, kButtonRadius, face);
    Color ink = b.enabled ? Color::White() : Color{0.92f, 0.92f, 0.94f, 1};
    CardText(b.label.empty() ? b.name : b.label, std::min(34.0f, b.size.y * 0.42f), true, ink,
             {rc.minX + 12, rc.minY, rc.maxX - 12, rc.maxY});
  }

  void DrawFullScreenCard(const OverlayCard& c) {
    Fill({0, 0, static_cast<float>(kW), static_cast<float>(kH)}, kCardDim);
    const bool advert = c.kind == OverlayCard::Kind::Advert;
    // The panel: a tall sheet for an advert, a dialog otherwise; grown to
    // hold every button the card has.
    Widget::Rect p =
        advert ? Widget::Rect{-320, -560, 320, 560} : Widget::Rect{-300, -330, 300, 330};
    for (const OverlayButton& b : c.buttons) {
      p.minX = std::min(p.minX, b.centre.x - b.size.x / 2 - kCardMargin);
      p.maxX = std::max(p.maxX, b.centre.x + b.size.x / 2 + kCardMargin);
      p.minY = std::min(p.minY, b.centre.y - b.size.y / 2 - kCardMargin);
      p.maxY = std::max(p.maxY, b.centre.y + b.size.y / 2 + kCardMargin);
    }
    SDL_FRect pd = ScreenRect(p);
    FillRounded({pd.x, pd.y + 10, pd.w, pd.h}, kCardRadius, {0, 0, 0, 0.35f});  // shadow
    FillRounded(pd, kCardRadius, kCardPaper);

    // The header in the accent colour: most of the sheet for an advert (its
    // picture), a band for a dialog.
    float headerH = advert ? (p.maxY - p.minY) * 0.48f : 150;
    Widget::Rect head{p.minX + 14, p.maxY - 14 - headerH, p.maxX - 14, p.maxY - 14};
    FillRounded(ScreenRect(head), kCardRadius - 10, c.accent);
    if (advert) {
      // A few soft discs make the block read as artwork rather than a bar.
      Color glow{1, 1, 1, 0.12f};
      float cx = (head.minX + head.maxX) / 2, cy = (head.minY + head.maxY) / 2;
      for (float k : {1.0f, 0.7f, 0.42f}) {
        float rr = headerH * 0.36f * k;
        FillRounded(ScreenRect({cx - rr, cy - rr, cx + rr, cy + rr}), rr, glow);
      }
    }
    float titleSize = advert ? 52 : 44;
    CardText(c.title, titleSize, true, Color::White(),
             {head.minX + 24, head.minY + 16, head.maxX - 24, head.maxY - (advert ? 16 : 40)});

    // Small print at the top: what this is and who shows it.
    std::string& tag = cardTag;
    tag = advert ? "Ad" : c.kind == OverlayCard::Kind::Consent ? "Privacy" : "Rate us";
    if (!c.network.empty()) tag.append(" \u00b7 ").append(c.network);
    Widget::Rect tagBox{head.minX + 20, head.maxY - 44, head.maxX - 20, head.maxY - 8};
    if (advert) {
      tagBox = {head.minX + 16, head.maxY - 56, head.minX + 220, head.maxY - 12};
      FillRounded(ScreenRect({tagBox.minX, tagBox.minY + 6, tagBox.minX + 150, tagBox.maxY - 6}),
                  14, {0, 0, 0, 0.35f});
      CardText(tag, 22, true, Color::White(),
               {tagBox.minX + 10, tagBox.minY, tagBox.minX + 140, tagBox.maxY}, Text::Align::Left);
    } else {
      CardText(tag, 24, true, {1, 1, 1, 0.9f}, tagBox, Text::Align::Left);
    }
    if (!c.corner.empty()) {
      Widget::Rect cr{head.maxX - 200, head.maxY - 56, head.maxX - 16, head.maxY - 12};
      FillRounded(ScreenRect(cr), 20, {0, 0, 0, 0.45f});
      CardText(c.corner, 24, true, Color::White(), {cr.minX + 8, cr.minY, cr.maxX - 8, cr.maxY});
    }

    // The body between the header and the buttons.
    float lowest = p.minY + kCardMargin;
    for (const OverlayButton& b : c.buttons)
      lowest = std::max(lowest, b.centre.y + b.size.y / 2 + 16);
    Widget::Rect body{p.minX + kCardMargin, lowest, p.maxX - kCardMargin, head.minY - 20};
    if (c.progress >= 0) body.minY += 40;
    if (body.maxY > body.minY) CardText(c.body, 30, false, kCardInk, body);

    if (c.progress >= 0) {
      Widget::Rect track{p.minX + kCardMargin, body.minY - 30, p.maxX - kCardMargin,
                         body.minY - 18};
      SDL_FRect td = ScreenRect(track);
      FillRounded(td, 6, kCardTrack);
      float f = std::clamp(c.progress, 0.0f, 1.0f);
      if (f > 0) FillRounded({td.x, td.y, td.w * f, td.h}, 6, c.accent);
    }
    for (const OverlayButton& b : c.buttons) CardButton(b, c.accent);
  }

  void DrawBanner(const OverlayCard& c) {
    const float top = -kCanvasHeight / 2 + OverlayCard::kBannerHeight;
    Widget::Rect strip{-kCanvasWidth / 2, -kCanvasHeight / 2, kCanvasWidth / 2, top};
    Fill(ScreenRect(strip), kBannerBack);
    Fill(ScreenRect({strip.minX, top - 4, strip.maxX, top}), c.accent);
    // An "Ad" badge, the title, and who shows it on the right.
    Widget::Rect badge{strip.minX + 16, strip.minY + 26, strip.minX + 76, top - 26};
    FillRounded(ScreenRect(badge), 10, c.accent);
    CardText("Ad", 22, true, Color::White(), badge);
    float right = c.network.empty() ? strip.maxX - 16 : strip.maxX - 170;
    CardText(c.title.empty() ? c.body : c.title, 28, true, Color::White(),
             {badge.maxX + 16, strip.minY + 8, right, top - 8}, Text::Align::Left);
    if (!c.network.empty())
      CardText(c.network, 22, false, {0.75f, 0.77f, 0.82f, 1},
               {right + 8, strip.minY, strip.maxX - 16, top}, Text::Align::Right);
    for (const OverlayButton& b : c.buttons) CardButton(b, c.accent);
  }

  void DrawOverlays(Engine& e) {
    for (const OverlayCard& c : e.Overlays().Cards()) {
      if (c.FullScreen())
        DrawFullScreenCard(c);
      else
        DrawBanner(c);
    }
    for (auto it = cardLabels.begin(); it != cardLabels.end();)
      if (it->second.used != frame) {
        if (it->second.tex) SDL_DestroyTexture(it->second.tex);
        it = cardLabels.erase(it);
      } else {
        ++it;
      }
  }

  // Labels of components that are gone (or whose address now holds another).
  void SweepLabels() {
    for (auto it = texts.begin(); it != texts.end();)
      if (it->second.text.Get() != it->first) {
        if (it->second.tex) SDL_DestroyTexture(it->second.tex);
        it = texts.erase(it);
      } else {
        ++it;
      }
    for (auto it = fields.begin(); it != fields.end();)
      if (it->second.field.Get() != it->first) {
        if (it->second.tex) SDL_DestroyTexture(it->second.tex);
        it = fields.erase(it);
      } else {
        ++it;
      }
    stats.cachedLabels = static_cast<int>(texts.size() + fields.size());
  }

  void Draw(Engine& e) {
    engine = &e;
    ++frame;
    stats.quads = stats.labels = 0;
    if (letterbox) {
      // Rasterise text at the window's pixel density, in quarter steps so that
      // resizing does not redraw every label on every pixel of the drag.
      float sx = 1, sy = 1;
      SDL_RenderGetScale(r, &sx, &sy);
      textScale = std::clamp(std::round(std::min(sx, sy) * 4) / 4, 0.25f, 8.0f);
    }
    clipOn = false;
    SDL_RenderSetClipRect(r, nullptr);
    Camera* camera = e.MainCamera();
    Color bg = camera ? camera->clearColor : Color::Black();
    if (letterbox) {
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      bg.a = 1;
      Fill({0, 0, static_cast<float>(kW), static_cast<float>(kH)}, bg);
    } else {
      SDL_SetRenderDrawColor(r, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
      SDL_RenderClear(r);
    }
    if (camera) DrawWorld(e, *camera);
    DrawUi(e);
    DrawOverlays(e);
    SweepLabels();
    if (frame % kSpriteSweepFrames == 0) SweepSprites();
    if (frame % kCopySweepFrames == 0) SweepCopies();
    engine = nullptr;
  }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::MakeOffscreen(std::string* error) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    if (error) *error = std::string("cannot make an off-screen renderer: ") + SDL_GetError();
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<Renderer>(std::make_unique<Impl>(r, surface));
}

std::unique_ptr<Renderer> MakeRendererOn(SDL_Renderer* target) {
  TW_CHECK(target, "MakeRendererOn: no SDL renderer to draw on");
  return std::make_unique<Renderer>(std::make_unique<Renderer::Impl>(target, nullptr));
}

void Renderer::Draw(Engine& engine) { impl_->Draw(engine); }

bool Renderer::ReadPixels(Image& out, std::string* error) const {
  SDL_Surface* s = impl_->surface;
  if (!s) {
    if (error) *error = "only an off-screen renderer can read its picture back";
    return false;
  }
  SDL_RenderFlush(impl_->r);
  out = Image(s->w, s->h);
  if (SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                        out.rgba.data(), s->w * 4) != 0) {
    if (error) *error = std::string("cannot read the picture: ") + SDL_GetError();
    return false;
  }
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

SDL_Surface* Renderer::Picture() const {
  SDL_RenderFlush(impl_->r);
  return impl_->surface;
}

bool Renderer::Screenshot(Engine& engine, const std::string& file, std::string* error) {
  Draw(engine);
  Image img;
  return ReadPixels(img, error) && WritePng(file, img, error);
}

const Renderer::Stats& Renderer::GetStats() const { return impl_->stats; }

bool Screenshot(Engine& engine, const std::string& file, std::string* error) {
  std::unique_ptr<Renderer> r = Renderer::MakeOffscreen(error);
  return r && r->Screenshot(engine, file, error);
}

ScreenshotHook MakeOffscreenScreenshot(Engine& engine) {
  // Made at the first shot, kept for the next ones (with its textures).
  auto renderer = std::make_shared<std::unique_ptr<Renderer>>();
  Engine* e = &engine;
  return [renderer, e](const std::string& file, std::string* error) {
    if (!*renderer) *renderer = Renderer::MakeOffscreen(error);
    return *renderer && (*renderer)->Screenshot(*e, file, error);
  };
}

}  // namespace tw
