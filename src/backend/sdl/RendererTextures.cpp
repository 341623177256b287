// Sprite textures and, on the software path, their pre-sized copies.
#include <algorithm>
#include <cmath>

#include "backend/sdl/RendererImpl.h"
#include "backend/sdl/Resample.h"

namespace tw {

using namespace sdl;

namespace {

// A tint as Compose bakes it: its RGBA bytes; opaque white is no tint.
uint32_t TintKey(Color c) {
  return static_cast<uint32_t>(Byte(c.r) << 24 | Byte(c.g) << 16 | Byte(c.b) << 8 | Byte(c.a));
}

bool AllOpaque(const Image& img) {
  for (size_t i = 3; i < img.rgba.size(); i += 4)
    if (img.rgba[i] != 255) return false;
  return true;
}

// The largest rect whose pixels are all opaque (the lower band of a glow
// fading out at the top, a card's middle); empty when there is none. Row by
// row, the runs of opaque pixels above each column are a histogram whose
// largest rectangle a stack finds.
SDL_Rect OpaqueCore(const Image& img) {
  std::vector<int> height(static_cast<size_t>(img.width) + 1, 0), stack;
  SDL_Rect best{};
  long bestArea = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) height[x] = img.At(x, y)[3] == 255 ? height[x] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= img.width; ++x) {
      while (!stack.empty() && height[stack.back()] >= height[x]) {
        const int h = height[stack.back()];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        if (static_cast<long>(h) * (x - left) > bestArea) {
          bestArea = static_cast<long>(h) * (x - left);
          best = {left, y - h + 1, x - left, h};
        }
      }
      stack.push_back(x);
    }
  }
  return best;
}

}  // namespace

SDL_Texture* Renderer::Impl::Upload(const Image& img, bool* opaque) {
  // The software path blits ARGB8888 pictures onto its ARGB8888 frame, converted
  // straight into the texture's own pixels; a GPU takes the picture's bytes as they are.
  const bool software = surface != nullptr;
  SDL_Texture* t = SDL_CreateTexture(
      r, software ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32,
      software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (!t) {
    Log(std::string("cannot make a texture: ") + SDL_GetError());
    return nullptr;
  }
  if (software) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
      SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_RGBA32, img.rgba.data(),
                        img.width * 4, SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
      SDL_UnlockTexture(t);
    }
  } else {
    SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
  }
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  *opaque = AllOpaque(img);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

SpriteTexture* Renderer::Impl::TextureFor(const SpriteRef& s) {
  if (!s || !s->image || s->Width() <= 0 || s->Height() <= 0) return nullptr;
  // Hand-made sprites have no id: their address stands in, marked by the top bit.
  uint64_t key = s->id ? s->id : (reinterpret_cast<uintptr_t>(s.get()) | (1ull << 63));
  auto it = sprites.find(key);
  if (it != sprites.end() && it->second.owner.lock() == s) return &it->second;
  if (it != sprites.end()) {
    it->second.Release();
    sprites.erase(it);
  }
  SpriteTexture st;
  st.owner = s;
  st.key = key;
  st.serial = ++serials;
  if (surface) {
    st.opaque = AllOpaque(*s->image);  // the texture waits until SDL has to draw it
    st.core = st.opaque ? SDL_Rect{0, 0, s->Width(), s->Height()} : OpaqueCore(*s->image);
    st.sourceUsed = frame;
  } else {
    st.tex = Upload(*s->image, &st.opaque);
    if (!st.tex) return nullptr;
    ++stats.spriteTextures;
  }
  return &(sprites[key] = st);
}

SDL_Texture* Renderer::Impl::TextureOf(SpriteTexture& st) {
  st.used = frame;
  if (st.tex) return st.tex;
  std::shared_ptr<const Sprite> s = st.owner.lock();
  if (!s || !s->image) return nullptr;
  bool opaque;
  st.tex = Upload(Source(st, s->image), &opaque);
  if (st.tex) ++stats.spriteTextures;
  return st.tex;
}

// The picture's own pixels, painted again if they were given back.
const Image& Renderer::Impl::Source(SpriteTexture& st, const tw::Picture& pic) {
  st.sourceUsed = frame;
  return *pic;
}

// A soft white dot for particles without a sprite.
SDL_Texture* Renderer::Impl::Dot() {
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

void Renderer::Impl::Tint(SDL_Texture* t, Color c, bool opaque) {
  SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
  Uint8 a = Byte(c.a);
  SDL_SetTextureAlphaMod(t, a);
  SDL_SetTextureBlendMode(t, opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// True once `key` has been asked for kSteadyFrames frames running.
bool Renderer::Impl::Steady(const CopyKey& key) {
  Asked& slot = asked[CopyKeyHash{}(key) % asked.size()];
  if (!(slot.key == key) || slot.last < frame - 1) slot = {key, frame, frame};
  slot.last = frame;
  return slot.last - slot.since + 1 >= kSteadyFrames;
}

// Whether a draw of `st` into `dst` will take another way within a few
// frames: a size that has no copy yet. (A tint baked in gives the pixels it
// gave worked out per pixel.) Changes nothing.
bool Renderer::Impl::Settling(const SpriteTexture& st, const tw::Picture& pic, const SDL_FRect& dst,
                              bool mirror) const {
  if (!sizedCopies) return false;
  const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
  if (w <= 0 || h <= 0 || static_cast<long>(w) * h > kMaxCopyPixels ||
      (!mirror && w == pic.Width() && h == pic.Height()))
    return false;
  return copies.find(CopyKey{st.key, w, h, mirror}) == copies.end();
}

// The sprite's picture pre-sized to w x h, or null to draw it stretched. The
// caller makes the form it draws from (SDL texture or compositor pixels).
SizedCopy* Renderer::Impl::SizedCopyOf(const SpriteTexture& st, const tw::Picture& pic, int w,
                                       int h, bool mirror) {
  if (!sizedCopies || w <= 0 || h <= 0 || static_cast<long>(w) * h > kMaxCopyPixels) return nullptr;
  if (!mirror && w == pic.Width() && h == pic.Height()) return nullptr;  // already 1:1
  CopyKey key{st.key, w, h, mirror};
  if (auto it = copies.find(key); it != copies.end()) {
    it->second.used = frame;
    return &it->second;
  }
  if (!Steady(key)) return nullptr;
  SizedCopy& c = copies[key];
  c.used = frame;
  ++stats.sizedCopies;
  return &c;
}

// Lays `view` at (x, y) with `tint`: baked once the tint has held for
// kSteadyFrames draws, else modulated as it is drawn.
void Renderer::Impl::Compose(const PictureView& view, Tinted& tinted, int x, int y, Color tint) {
  SDL_RenderFlush(r);  // what SDL has queued lies underneath
  const uint8_t mod[4] = {Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
  const uint32_t key = TintKey(tint);
  if (key == 0xFFFFFFFFu) {
    Paint([&](const SDL_Rect& part) { sdl::Compose(view, surface, x, y, part, mod); });
    return;
  }
  if (tinted.baked.w == 0 || tinted.tint != key) {
    if (tinted.asked != key || tinted.last < frame - 1) {
      tinted.asked = key;
      tinted.since = frame;
    }
    tinted.last = frame;
    if (frame - tinted.since + 1 < kSteadyFrames) {
      Paint([&](const SDL_Rect& part) { sdl::Compose(view, surface, x, y, part, mod); });
      return;
    }
    sdl::Bake(view, mod, tinted.baked);
    tinted.tint = key;
  }
  Paint([&](const SDL_Rect& part) { sdl::ComposeBaked(tinted.baked, surface, x, y, part); });
}

// Draws `st` into `dst` (target pixels), mirrored and turned about `pivot`
// (relative to dst) by `degrees` clockwise. The software path lays 1:1 draws
// down itself, where SDL would have blitted without scaling: a picture at its
// own size at the truncated corner, a pre-sized copy at the rounded one.
void Renderer::Impl::Blit(SpriteTexture& st, const tw::Picture& pic, const SDL_FRect& dst,
                          Color tint, bool mirror, float degrees, SDL_FPoint pivot, bool world) {
  bool turned = std::fabs(degrees) >= 0.01f;
  int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
  // Drawn at no alpha it leaves every pixel as it was (SDL's blend and the
  // compositor's alike): it is no draw, though its copies are kept as drawn.
  const bool unseen = surface && Byte(tint.a) == 0;
  if (unseen && dry) return;
  struct Unseen {
    bool& skipping;
    bool was;
    ~Unseen() { skipping = was; }
  } keep{skipping, skipping};
  skipping = skipping || unseen;
  if (tracking && !unseen) {
    // Laid down 1:1 (its own size, or its pre-sized copy, not turned), a
    // picture lands on whole pixels: where it lands decides its pixels, not
    // the fraction of a pixel a slow backdrop drifts by.
    SDL_FRect at = dst;
    if (sizedCopies && !turned) {
      const bool own = !mirror && w == pic.Width() && h == pic.Height();
      if (own && static_cast<int>(dst.w) == w && static_cast<int>(dst.h) == h)
        at = {static_cast<float>(static_cast<int>(dst.x)),
              static_cast<float>(static_cast<int>(dst.y)), static_cast<float>(w),
              static_cast<float>(h)};
      else if (!own && copies.count(CopyKey{st.key, w, h, mirror}))
        at = {static_cast<float>(std::lround(dst.x)), static_cast<float>(std::lround(dst.y)),
              static_cast<float>(w), static_cast<float>(h)};
    }
    Digest dg;
    dg.Add(st.serial).Add(at).Add(ColorKey(tint)).Add(static_cast<uint64_t>(mirror));
    if (turned) dg.Add(degrees).Add(pivot.x).Add(pivot.y);
    // A picture on its way to a copy or a baked tint is drawn another way
    // within frames: it counts as changed until it is there.
    if (Settling(st, pic, dst, mirror)) dg.Add(static_cast<uint64_t>(frame));
    // Only SDL stretching a picture too big for the compositor is cut
    // differently by a clip.
    const bool exact = turned || mirror || static_cast<long>(dst.w) * dst.h <= kMaxCopyPixels;
    // What it covers opaquely, a pixel of the picture in from the core's
    // sides (scaling blends each pixel with its neighbours).
    SDL_FRect cover{};
    const bool covers = !turned && Byte(tint.a) == 255 && st.core.w > 0;
    if (covers) {
      const float fx = at.w / static_cast<float>(pic.Width());
      const float fy = at.h / static_cast<float>(pic.Height());
      const int cx = mirror ? pic.Width() - st.core.x - st.core.w : st.core.x;
      const float ix = std::ceil(fx), iy = std::ceil(fy);
      cover = {
          at.x + static_cast<float>(cx) * fx + ix, at.y + static_cast<float>(st.core.y) * fy + iy,
          static_cast<float>(st.core.w) * fx - 2 * ix, static_cast<float>(st.core.h) * fy - 2 * iy};
    }
    if (Op(turned ? TurnedOutward(dst, degrees, pivot) : Outward(at), dg.Value(), exact,
           covers ? &cover : nullptr))
      return;
  }
  if (st.drawnIn != frame) {
    st.lastDraws = st.drawnIn == frame - 1 ? st.draws : 0;
    st.draws = 0;
    st.drawnIn = frame;
  }
  ++st.draws;
  if (sizedCopies && !turned && !mirror && w == pic.Width() && h == pic.Height() &&
      static_cast<int>(dst.w) == pic.Width() && static_cast<int>(dst.h) == pic.Height()) {
    const Image& img = Source(st, pic);
    PictureView view{reinterpret_cast<const uint32_t*>(img.rgba.data()), img.width, img.height,
                     true, &st.layout};
    if (st.layout.rows.empty()) {
      sdl::LayOut(view, st.layout);
      st.layout.spans.shrink_to_fit();
    }
    Compose(view, st.tinted, static_cast<int>(dst.x), static_cast<int>(dst.y), tint);
    return;
  }
  if (SizedCopy* copy = SizedCopyOf(st, pic, w, h, mirror)) {
    SDL_Rect d{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), w, h};
    if (!turned) {
      // A copy drawn as it is comes from its runs alone.
      const bool plain = TintKey(tint) == 0xFFFFFFFFu;
      auto packed = [&] {
        SDL_RenderFlush(r);
        Paint([&](const SDL_Rect& part) {
          sdl::ComposePacked(copy->packed, surface, d.x, d.y, part);
        });
      };
      if (plain && copy->packed.w != 0) return packed();
      // A copy whose tint holds is drawn from its baked form alone.
      const bool bakedOnly =
          copy->pixels.empty() && copy->tinted.baked.w != 0 && copy->tinted.tint == TintKey(tint);
      if (bakedOnly) {
        SDL_RenderFlush(r);
        Paint([&](const SDL_Rect& part) {
          sdl::ComposeBaked(copy->tinted.baked, surface, d.x, d.y, part);
        });
        return;
      }
      if (copy->pixels.empty()) {
        FreeStretched(st);  // drawn from the copy from now on
        ResampleArgb(Source(st, pic), w, h, mirror, copy->pixels);
        st.dropSource = world && pic.ResidentBytes() >= kDropSourceBytes;
        // Drawn once a frame, it needs its source no more this frame: it goes
        // now rather than beside every other picture's new copy (and the
        // frame's one trim hands the memory back).
        if (st.dropSource && st.lastDraws == 1 && DropSource(st)) trimDue = true;
        sdl::LayOut({copy->pixels.data(), w, h, false, nullptr}, copy->layout);
        copy->layout.spans.shrink_to_fit();
      }
      if (plain) {  // packed, and its pixels go (made again if a tint comes)
        sdl::Pack({copy->pixels.data(), w, h, false, &copy->layout}, copy->packed);
        trimDue = trimDue || copy->pixels.size() * 4 >= kTrimBytes;
        copy->pixels = std::vector<uint32_t>();
        copy->layout = {};
        return packed();
      }
      Compose({copy->pixels.data(), w, h, false, &copy->layout}, copy->tinted, d.x, d.y, tint);
      if (copy->tinted.baked.w != 0 && copy->tinted.tint == TintKey(tint)) {
        // Baked: the copy itself is made again if the tint moves on.
        const bool big = copy->pixels.size() * 4 >= kTrimBytes;
        copy->pixels = std::vector<uint32_t>();
        copy->layout = {};
        trimDue = trimDue || big;
      }
      return;
    }
    if (!copy->tex) {
      bool opaque;
      copy->tex = Upload(Resample(Source(st, pic), w, h, mirror), &opaque);
    }
    if (copy->tex) {
      Tint(copy->tex, tint, st.opaque);
      SDL_Point p{static_cast<int>(std::lround(dst.x + pivot.x)) - d.x,
                  static_cast<int>(std::lround(dst.y + pivot.y)) - d.y};
      if (ComposeTurned(*copy, CopyKey{st.key, w, h, mirror}, d, p, degrees, tint, st.opaque))
        return;
      Tint(copy->tex, tint, st.opaque);
      Paint([&](const SDL_Rect&) {
        SDL_RenderCopyEx(r, copy->tex, nullptr, &d, degrees, &p, SDL_FLIP_NONE);
      });
      return;
    }
  }
  // Mirrored, SDL stretches the whole picture, mirrors it exactly (a turn of
  // no angle) and blits it as an unmirrored stretch: the compositor does the
  // same for a blended draw. (A copy over, SDL_BLENDMODE_NONE, goes SDL's way.)
  const bool flipOnly =
      mirror && degrees == 0 && !turnWithSdl && !(st.opaque && Byte(tint.a) == 255);
  if (sizedCopies && !turned && (!mirror || flipOnly) &&
      ComposeStretched(st, pic, dst, tint, mirror))
    return;
  SDL_Texture* tex = TextureOf(st);
  if (!tex) return;
  Tint(tex, tint, st.opaque);
  Paint([&](const SDL_Rect&) {
    if (!mirror && !turned)
      SDL_RenderCopyF(r, tex, nullptr, &dst);
    else
      SDL_RenderCopyExF(r, tex, nullptr, &dst, degrees, &pivot,
                        mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  });
}

// What SDL does for a stretched copy, without its texture or its scratch
// picture per draw: the picture scaled linearly to the truncated size, then
// laid down 1:1 at the truncated corner.
bool Renderer::Impl::ComposeStretched(SpriteTexture& st, const tw::Picture& pic,
                                      const SDL_FRect& dst, Color tint, bool mirror) {
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  if (w <= 0 || h <= 0 || static_cast<long>(w) * h > kMaxCopyPixels) return false;
  const Image& img = Source(st, pic);
  const uint8_t mod[4] = {Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
  // Stretched as it is laid down, only where it shows.
  auto onTheFly = [&] {
    stretchX.Make(img.width, w);
    stretchY.Make(img.height, h);
    const PictureView view{reinterpret_cast<const uint32_t*>(img.rgba.data()), img.width,
                           img.height, true, nullptr};
    SDL_RenderFlush(r);
    Paint([&](const SDL_Rect& part) {
      sdl::ComposeStretched(view, stretchX, stretchY, surface, static_cast<int>(dst.x),
                            static_cast<int>(dst.y), part, mod, stretchRow, mirror);
    });
    return true;
  };
  // Mirrored it is always stretched as it is laid down (a size that holds
  // soon has its mirrored copy).
  if (mirror) return img.width >= 2 && img.height >= 2 && onTheFly();
  // A large picture, or a size it was not drawn at the frame before, is
  // stretched as it is laid down, only where it shows: a large one held
  // stretched would keep a second screenful beside its source through the
  // first frames of a scene, until its sized copy comes. A small one whose
  // size holds gets a stretched picture of its own, kept while the size holds.
  // A large one whose size has held for twice the frames a copy takes and
  // still has none (its size asked for in a slot another picture holds) is
  // held as well: the scene's first frames are over (the sun's glow in play).
  const bool held = st.stretched && st.stretchedW == w && st.stretchedH == h;
  const bool repeated = st.lastStretchW == w && st.lastStretchH == h && st.lastStretch >= frame - 1;
  if (!repeated) st.stretchSince = frame;
  const bool large = static_cast<long>(w) * h >= kLargeStretchPixels &&
                     frame - st.stretchSince < 2 * kSteadyFrames;
  st.lastStretchW = w;
  st.lastStretchH = h;
  st.lastStretch = frame;
  if ((large || (!held && !repeated)) && img.width >= 2 && img.height >= 2) {
    FreeStretched(st);
    return onTheFly();
  }
  if (st.wrap && st.wrap->pixels != img.rgba.data()) {  // the picture moved: wrap it afresh
    SDL_FreeSurface(st.wrap);
    st.wrap = nullptr;
    st.stretchedW = st.stretchedH = 0;
  }
  if (!st.wrap)
    st.wrap =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width,
                                           img.height, 32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!st.wrap) return false;
  SDL_Surface*& into = st.stretched;
  Layout& laid = st.stretchedLayout;
  if (!held) {
    if (!into || into->w < w || into->h < h) {
      int sw = std::max(w, into ? into->w : 0);
      int sh = std::max(h, into ? into->h : 0);
      if (into) SDL_FreeSurface(into);
      into = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_RGBA32);
      if (!into) return false;
    }
    SDL_Rect to{0, 0, w, h};
    if (SDL_SoftStretchLinear(st.wrap, nullptr, into, &to) != 0) return false;
    st.stretchedW = w;
    st.stretchedH = h;
    sdl::LayOut({static_cast<const uint32_t*>(into->pixels), w, h, true, nullptr, into->pitch / 4},
                laid);
    st.stretchedTinted = {};  // baked from what was there before
  }
  st.stretchedUsed = frame;
  PictureView view{static_cast<const uint32_t*>(into->pixels), w, h, true, &laid, into->pitch / 4};
  // A tint that holds is baked in, as for a copy (a glow that breathes no more).
  Compose(view, st.stretchedTinted, static_cast<int>(dst.x), static_cast<int>(dst.y), tint);
  return true;
}

void Renderer::Impl::FreeStretched(SpriteTexture& st) {
  if (!st.stretched) return;
  trimDue = trimDue || static_cast<size_t>(st.stretched->pitch) * st.stretched->h >= kTrimBytes;
  SDL_FreeSurface(st.stretched);
  st.stretched = nullptr;
  st.stretchedW = st.stretchedH = 0;
  st.stretchedLayout = {};
  st.stretchedTinted = {};
}

// A stretched picture pays only while its sprite keeps being drawn stretched
// (a size that changes from frame to frame); one that has moved on to its
// pre-sized copy, or out of sight, gives its pixels back at once.
void Renderer::Impl::FreeIdleStretches() {
  for (auto& [key, st] : sprites)
    if (st.stretched && st.stretchedUsed < frame - 1) FreeStretched(st);
}

// A large world picture drawn only from its sized copies for a whole frame
// gives its own pixels back; they are painted again when some draw needs them.
void Renderer::Impl::DropSources() {
  bool dropped = false;
  for (auto& [key, st] : sprites)
    if (st.dropSource && st.sourceUsed < frame) dropped = DropSource(st) || dropped;
  trimDue = trimDue || dropped;
}

// True when the pixels went (a picture that cannot be painted again stays).
bool Renderer::Impl::DropSource(SpriteTexture& st) {
  st.dropSource = false;
  std::shared_ptr<const Sprite> s = st.owner.lock();
  if (!s) return false;
  if (st.wrap) {  // it wraps the pixels about to go
    SDL_FreeSurface(st.wrap);
    st.wrap = nullptr;
    FreeStretched(st);
  }
  s->image.Drop();
  return !s->image.Painted();
}

void Renderer::Impl::CountCopyBytes() {
  auto bytes = [](const auto& v) { return static_cast<long>(v.capacity() * sizeof(v[0])); };
  auto laid = [&](const Layout& l) { return bytes(l.spans) + bytes(l.rows); };
  auto tinted = [&](const Tinted& t) { return bytes(t.baked.pixels) + laid(t.baked.layout); };
  long n = 0;
  for (const auto& [key, c] : copies)
    n += bytes(c.pixels) + laid(c.layout) + tinted(c.tinted) + c.packed.Bytes();
  for (const auto& [key, s] : sprites) {
    n += laid(s.layout) + tinted(s.tinted) + laid(s.stretchedLayout) + tinted(s.stretchedTinted);
    if (s.stretched) n += static_cast<long>(s.stretched->pitch) * s.stretched->h;
  }
  n += still.Bytes();
  stats.copyBytes = n;
}

void Renderer::Impl::SweepCopies() {
  bool swept = false;
  for (auto it = copies.begin(); it != copies.end();)
    if (it->second.used < frame - kCopyKeepFrames || !sprites.count(it->first.sprite)) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = copies.erase(it);
      swept = true;
    } else {
      ++it;
    }
  trimDue = trimDue || swept;
}

void Renderer::Impl::SweepSprites() {
  for (auto it = sprites.begin(); it != sprites.end();)
    if (it->second.owner.expired()) {
      it->second.Release();
      it = sprites.erase(it);
    } else {
      // The software path draws still pictures from their baked copies: a
      // texture SDL has not drawn from for a while is let go.
      SpriteTexture& st = it->second;
      if (surface && st.tex && st.used < frame - kCopyKeepFrames) {
        SDL_DestroyTexture(st.tex);
        st.tex = nullptr;
      }
      ++it;
    }
}

}  // namespace tw
