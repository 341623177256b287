/*
 * Draws an engine's frame through SDL, either onto a window's renderer or into a memory surface.
 * With a surface, Draw normally walks the scene twice: a dry walk in which Op records the bounds
 * and digest of what would be drawn, then, if the tracker finds differences from the last frame, a
 * painting walk limited to the damaged rects. Both walks must issue the same draws in the same
 * order, because occluders found in the first are matched by index in the second. A window's
 * renderer walks once and repaints everything.
 */
#include "backend/Backend.h"
#include "backend/sdl/RendererImpl.h"
#include "backend/sdl/SdlRenderer.h"
#include "platform/memory.h"

namespace tw {

using namespace sdl;

// The surface decides the mode: null means a window, which is letterboxed and redrawn whole;
// otherwise the software path with sized copies and damage tracking is used.
Renderer::Impl::Impl(SDL_Renderer* renderer, SDL_Surface* target) : r(renderer), surface(target) {
  letterbox = surface == nullptr;
  sizedCopies = surface != nullptr;
  tracking = surface != nullptr;
  ttf = TTF_Init() == 0;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

// Textures go before the renderer they belong to, fonts before TTF_Quit, and the renderer before
// the surface it draws on. Without a surface the SDL renderer belongs to the caller and is left
// alone.
Renderer::Impl::~Impl() {
  for (auto& [id, t] : sprites) t.Release();
  if (turnTarget) SDL_DestroyTexture(turnTarget);
  for (auto& [k, c] : copies)
    if (c.tex) SDL_DestroyTexture(c.tex);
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

// The engine pointer is set just for the length of Draw, so a line logged outside it is dropped.
void Renderer::Impl::Log(const std::string& line) {
  if (engine) engine->Logger().Error(line);
}

void Renderer::Impl::Draw(Engine& e) {
  engine = &e;
  if (letterbox) {
    // Rasterise text at the window's pixel density, in quarter steps so that
    // resizing does not redraw every label on every pixel of the drag.
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    // For example a window scale of 1.3 becomes 5.2 quarters, rounded to 5, so text is rasterised
    // at 1.25.
    textScale = std::clamp(std::round(std::min(sx, sy) * 4) / 4, 0.25f, 8.0f);
  }
  // The upper bound is the surface's own height, so a frame cannot have more rows than there are
  // pixels to hold them.
  const int height = std::clamp(static_cast<int>(std::lround(e.UI().Screen().height)), kH,
                                surface ? surface->h : kMaxH);
  if (height != rows) tracker.Forget();  // a new shape: nothing on the surface stands
  rows = height;
  const SDL_Rect screen{0, 0, kW, rows};
  drawn.clear();
  if (tracking) {
    tracker.Begin();
    occluders.clear();
    dry = true;
    // While dry is set Op returns true, which tells the caller to skip its painting.
    Walk(e);
    dry = false;
    const std::vector<SDL_Rect>& rects = tracker.Diff(screen);
    if (rects.empty()) {  // the picture on the surface is this frame's already
      engine = nullptr;
      return;
    }
    damage.assign(rects.begin(), rects.end());
    // A single rect equal to the screen is a full redraw, so the frame does not count as partial.
    partial = !(damage.size() == 1 && SDL_RectEquals(damage.data(), &screen));
    drawn.assign(damage.begin(), damage.end());
  } else {
    drawn.push_back(screen);
  }
  // Still frames returned above, so this counts painted frames, and the sweeps below run by that
  // count rather than by calls to Draw.
  ++frame;
  Walk(e);
  partial = false;
  SweepLabels();
  if (frame % kSpriteSweepFrames == 0) SweepSprites();
  if (frame % kCopySweepFrames == 0) {
    SweepCopies();
    SweepTurned();
  }
  if (sizedCopies) {
    FreeIdleStretches();
    DropSources();
  }
  if (trimDue) {
    ReturnFreedMemory();
    trimDue = false;
  }
  engine = nullptr;
}

// One walk over what the frame shows, in drawing order.
void Renderer::Impl::Walk(Engine& e) {
  // Reset at the start of each walk, so the dry walk's counts are not added to the painting
  // walk's.
  stats.quads = stats.labels = 0;
  stats.smallestText = 0;
  stats.smallestLabel = nullptr;
  opIndex = 0;
  clipOn = false;
  SDL_RenderSetClipRect(r, nullptr);
  Camera* camera = e.MainCamera();
  Color bg = camera ? camera->clearColor : Color::Black();
  if (letterbox) {
    // The black clear covers the whole target, bars included; the camera's colour then fills just
    // the kW by rows picture.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    bg.a = 1;
    Fill({0, 0, static_cast<float>(kW), static_cast<float>(rows)}, bg);
  } else if (bg.a = 1;
             !Op({0, 0, kW, rows}, Digest().Add(uint64_t{1}).Add(ColorKey(bg)).Value(), true)) {
    SDL_SetRenderDrawColor(r, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    if (!tracking) {
      SDL_RenderClear(r);
    } else {  // only where it shows, not under an opaque backdrop
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);  // as a clear: the colour replaces
      Paint([this](const SDL_Rect&) { SDL_RenderFillRect(r, nullptr); });
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    }
  }
  if (sizedCopies) PaintAhead(e);
  if (camera) DrawWorld(e, *camera);
  DrawUi(e);
  DrawOverlays(e);
}

// Registers one draw and tells the caller whether to skip it: true in the dry walk, false when it
// must paint. The painting walk still updates the index and the clipped bounds, which HiddenBands
// reads. Without tracking it returns at once and every draw is painted.
bool Renderer::Impl::Op(const SDL_Rect& bounds, uint64_t digest, bool exact,
                        const SDL_FRect* opaque) {
  if (!tracking) return false;
  opNow = opIndex++;
  opExact = exact;
  const SDL_Rect screen{0, 0, kW, rows};
  SDL_Rect onScreen{}, seen{};
  if (SDL_IntersectRect(&bounds, &screen, &onScreen) &&
      (!clipOn || SDL_IntersectRect(&onScreen, &clip, &seen)))
    opBounds = clipOn ? seen : onScreen;
  else
    opBounds = {};
  if (!dry) return false;
  SDL_Rect covered{};
  if (opaque) {
    // Whole pixels only, one in from each side.
    const int x0 = static_cast<int>(std::ceil(opaque->x)) + 1;
    // An opaque rect from x 10.2, 20 wide, gives x0 = 12 and x1 = 29, so partly covered edge
    // pixels are never taken as hidden.
    const int y0 = static_cast<int>(std::ceil(opaque->y)) + 1;
    const int x1 = static_cast<int>(std::floor(opaque->x + opaque->w)) - 1;
    const int y1 = static_cast<int>(std::floor(opaque->y + opaque->h)) - 1;
    const SDL_Rect in{x0, y0, x1 - x0, y1 - y0};
    if (in.w <= 0 || in.h <= 0 || !SDL_IntersectRect(&in, &opBounds, &covered)) covered = {};
  }
  // The clip is part of the digest, so a draw whose clip changed differs even where its visible
  // bounds stay the same.
  tracker.Add(opBounds, Digest().Add(digest).Add(clipOn ? clip : screen).Value(), exact, covered);
  if (covered.w > 0) occluders.emplace_back(opNow, covered);
  return true;
}

// Collects the vertical spans of the current draw hidden by opaque rects drawn later. Just those
// spanning its full width count, so each leaves a plain y range. Sorted and merged, 0-100, 50-200
// and 300-400 become 0-200 and 300-400. False means nothing hides it this way.
bool Renderer::Impl::HiddenBands() {
  bands.clear();
  for (const auto& [index, rect] : occluders)
    if (index > opNow && rect.x <= opBounds.x && rect.x + rect.w >= opBounds.x + opBounds.w)
      bands.emplace_back(rect.y, rect.y + rect.h);
  if (bands.empty()) return false;
  std::sort(bands.begin(), bands.end());
  size_t kept = 0;
  for (size_t i = 1; i < bands.size(); ++i)
    if (bands[i].first <= bands[kept].second)
      bands[kept].second = std::max(bands[kept].second, bands[i].second);
    else
      bands[++kept] = bands[i];
  bands.resize(kept + 1);
  return true;
}

void Renderer::Impl::CopyLabel(const LabelTexture& l, const SDL_FRect& dst, Color tint) {
  // Exact means the label lands at its texture's own size, compared in whole pixels, so it is not
  // stretched.
  const bool exact = static_cast<int>(dst.w) == l.w && static_cast<int>(dst.h) == l.h;
  if (Op(Outward(dst), Digest().Add(l.serial).Add(dst).Add(ColorKey(tint)).Value(), exact)) {
    ++stats.labels;
    return;
  }
  Tint(l.tex, tint, false);
  Paint([&](const SDL_Rect&) { SDL_RenderCopyF(r, l.tex, nullptr, &dst); });
  ++stats.labels;
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

namespace {

// Takes over the surface: the renderer frees it when destroyed, and it is freed here on failure.
// The error text is read first, before another SDL call could change it.
std::unique_ptr<Renderer> MakeOffscreenOn(SDL_Surface* surface, std::string* error) {
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    if (error) *error = std::string("cannot make an off-screen renderer: ") + SDL_GetError();
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<Renderer>(std::make_unique<Renderer::Impl>(r, surface));
}

}  // namespace

std::unique_ptr<Renderer> Renderer::MakeOffscreen(std::string* error, int height) {
  height = std::clamp(height, kH, kMaxH);
  return MakeOffscreenOn(
      SDL_CreateRGBSurfaceWithFormat(0, kW, height, 32, SDL_PIXELFORMAT_ARGB8888), error);
}

// SDL does not copy or free these pixels: the caller's buffer must hold kMaxH rows of `pitch`
// bytes and outlive the renderer.
std::unique_ptr<Renderer> MakeRendererInto(void* pixels, int pitch, std::string* error) {
  return MakeOffscreenOn(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, kW, kMaxH, 32, pitch, SDL_PIXELFORMAT_ARGB8888),
      error);
}

std::unique_ptr<Renderer> MakeRendererOn(SDL_Renderer* target) {
  TW_CHECK(target, "MakeRendererOn: no SDL renderer to draw on");
  return std::make_unique<Renderer>(std::make_unique<Renderer::Impl>(target, nullptr));
}

void Renderer::Draw(Engine& engine) { impl_->Draw(engine); }

const std::vector<SDL_Rect>& Renderer::Damage() const { return impl_->drawn; }

void Renderer::TurnWithSdl(bool on) { impl_->turnWithSdl = on; }

void Renderer::TrackDamage(bool on) {
  impl_->tracking = on && impl_->surface;
  impl_->tracker.Forget();
}

bool Renderer::ReadPixels(Image& out, std::string* error) const {
  SDL_Surface* s = impl_->surface;
  if (!s) {
    if (error) *error = "only an off-screen renderer can read its picture back";
    return false;
  }
  // SDL may still hold queued draw commands; the flush puts them on the surface before its pixels
  // are read.
  SDL_RenderFlush(impl_->r);
  const int rows = std::min(impl_->rows, s->h);  // the last frame's picture, not all it could hold
  out = Image(s->w, rows);
  if (SDL_ConvertPixels(s->w, rows, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                        out.rgba.data(), s->w * 4) != 0) {
    if (error) *error = std::string("cannot read the picture: ") + SDL_GetError();
    return false;
  }
  // Every fourth byte, from index 3, is alpha in RGBA order.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

// The surface stays the renderer's own, so callers must not free it or keep it past the renderer's
// life.
SDL_Surface* Renderer::Picture() const {
  SDL_RenderFlush(impl_->r);
  return impl_->surface;
}

bool Renderer::Screenshot(Engine& engine, const std::string& file, std::string* error) {
  Draw(engine);
  Image img;
  return ReadPixels(img, error) && WritePng(file, img, error);
}

const Renderer::Stats& Renderer::GetStats() const {
  // Only tests and benchmarks ask: the bytes held are counted when they do, not every frame.
  if (impl_->sizedCopies) impl_->CountCopyBytes();
  return impl_->stats;
}

int Renderer::Height() const { return impl_->rows; }

// Off-screen pictures as tall as the engine's screen.
static int ScreenRows(Engine& engine) {
  return static_cast<int>(std::lround(engine.UI().Screen().height));
}

bool Screenshot(Engine& engine, const std::string& file, std::string* error) {
  std::unique_ptr<Renderer> r = Renderer::MakeOffscreen(error, ScreenRows(engine));
  return r && r->Screenshot(engine, file, error);
}

// Copies of the hook share one renderer through the shared pointer. The engine is held by address
// and must outlive them. If making the renderer fails, the slot stays empty and the next shot
// tries again.
ScreenshotHook MakeOffscreenScreenshot(Engine& engine) {
  // Made at the first shot, kept for the next ones (with its textures).
  auto renderer = std::make_shared<std::unique_ptr<Renderer>>();
  Engine* e = &engine;
  return [renderer, e](const std::string& file, std::string* error) {
    if (!*renderer) *renderer = Renderer::MakeOffscreen(error, ScreenRows(*e));
    return *renderer && (*renderer)->Screenshot(*e, file, error);
  };
}

}  // namespace tw
