// Sprite textures and, on the software path, their pre-sized copies.
#include <algorithm>
#include <cmath>

#include "backend/sdl/RendererImpl.h"
#include "backend/sdl/Resample.h"

namespace tw {

using namespace sdl;

SDL_Texture* Renderer::Impl::Upload(const Image& img, bool* opaque) {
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

SpriteTexture* Renderer::Impl::TextureFor(const SpriteRef& s) {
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

// The sprite's picture pre-sized to w x h, or null to draw it stretched.
SDL_Texture* Renderer::Impl::SizedCopyOf(const SpriteTexture& st, const Image& img, int w, int h,
                                         bool mirror) {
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
void Renderer::Impl::Blit(const SpriteTexture& st, const Image& img, const SDL_FRect& dst,
                          Color tint, bool mirror, float degrees, SDL_FPoint pivot) {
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
    SDL_RenderCopyExF(r, st.tex, nullptr, &dst, degrees, &pivot,
                      mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void Renderer::Impl::SweepCopies() {
  for (auto it = copies.begin(); it != copies.end();)
    if (it->second.used < frame - kCopyKeepFrames || !sprites.count(it->first.sprite)) {
      SDL_DestroyTexture(it->second.tex);
      it = copies.erase(it);
    } else {
      ++it;
    }
}

void Renderer::Impl::SweepSprites() {
  for (auto it = sprites.begin(); it != sprites.end();)
    if (it->second.owner.expired()) {
      SDL_DestroyTexture(it->second.tex);
      it = sprites.erase(it);
    } else {
      ++it;
    }
}

}  // namespace tw
