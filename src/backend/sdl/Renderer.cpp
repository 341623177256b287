#include "backend/Backend.h"
#include "backend/sdl/RendererImpl.h"
#include "backend/sdl/SdlRenderer.h"
#include "platform/memory.h"

namespace tw {

using namespace sdl;

Renderer::Impl::Impl(SDL_Renderer* renderer, SDL_Surface* target) : r(renderer), surface(target) {
  letterbox = surface == nullptr;
  sizedCopies = surface != nullptr;
  ttf = TTF_Init() == 0;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

Renderer::Impl::~Impl() {
  for (auto& [id, t] : sprites) t.Release();
  if (scratch) SDL_FreeSurface(scratch);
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

void Renderer::Impl::Log(const std::string& line) {
  if (engine) engine->Logger().Error(line);
}

void Renderer::Impl::Draw(Engine& e) {
  engine = &e;
  ++frame;
  rows = std::clamp(static_cast<int>(std::lround(e.UI().Screen().height)), kH,
                    surface ? surface->h : kMaxH);
  stats.quads = stats.labels = 0;
  stats.smallestText = 0;
  stats.smallestLabel = nullptr;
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
    Fill({0, 0, static_cast<float>(kW), static_cast<float>(rows)}, bg);
  } else {
    SDL_SetRenderDrawColor(r, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_RenderClear(r);
  }
  if (sizedCopies) PaintAhead(e);
  if (camera) DrawWorld(e, *camera);
  DrawUi(e);
  DrawOverlays(e);
  SweepLabels();
  if (frame % kSpriteSweepFrames == 0) SweepSprites();
  if (frame % kCopySweepFrames == 0) SweepCopies();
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

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

namespace {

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

bool Renderer::ReadPixels(Image& out, std::string* error) const {
  SDL_Surface* s = impl_->surface;
  if (!s) {
    if (error) *error = "only an off-screen renderer can read its picture back";
    return false;
  }
  SDL_RenderFlush(impl_->r);
  const int rows = std::min(impl_->rows, s->h);  // the last frame's picture, not all it could hold
  out = Image(s->w, rows);
  if (SDL_ConvertPixels(s->w, rows, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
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
