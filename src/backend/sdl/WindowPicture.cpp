#include "backend/sdl/WindowPicture.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw::sdl {

void AxisSamples::Make(int srcCount, int dstCount) {
  if (src == srcCount && dst == dstCount) return;
  src = srcCount;
  dst = dstCount;
  first.assign(static_cast<size_t>(dst), 0);
  weight.assign(static_cast<size_t>(dst), 0);
  pad.assign(static_cast<size_t>(dst), 0);
  // 16.16 fixed point, the first pixel's centre half a step in, as SDL has it.
  const int step = static_cast<int>((static_cast<int64_t>(src) << 16) / dst);
  const int64_t start = ((static_cast<int64_t>(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
  for (int i = 0; i < dst; ++i) {
    const int64_t fp = start + static_cast<int64_t>(i) * step;
    if (fp < 0) {  // before the first pixel's centre: the first pixel
      first[i] = 0;
      pad[i] = 1;
    } else if ((fp >> 16) > src - 2) {  // past the last one's: the last pixel
      first[i] = std::max(0, src - 2);
      weight[i] = 128;
      pad[i] = 1;
    } else {
      first[i] = static_cast<int>(fp >> 16);
      weight[i] = static_cast<uint8_t>((fp >> 9) & 127);
    }
  }
}

namespace {

// One window pixel from the two canvas rows' pixel pairs at `x`.
inline uint32_t Blend(const uint32_t* r0, const uint32_t* r1, int x, int fx, int fy) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + x)), zero);
  const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + x)), zero);
  const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(128 - fy))),
                                  _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(fy))));
  // Each channel of the left pixel beside the same of the right one.
  const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
  const __m128i w = _mm_set_epi16(static_cast<short>(fx), static_cast<short>(128 - fx),
                                  static_cast<short>(fx), static_cast<short>(128 - fx),
                                  static_cast<short>(fx), static_cast<short>(128 - fx),
                                  static_cast<short>(fx), static_cast<short>(128 - fx));
  __m128i s = _mm_srli_epi32(_mm_madd_epi16(pairs, w), 14);
  s = _mm_packs_epi32(s, s);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, s)));
#else
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    auto c = [shift](uint32_t p) { return static_cast<int>((p >> shift) & 0xFFu); };
    const int left = c(r0[x]) * (128 - fy) + c(r1[x]) * fy;
    const int right = c(r0[x + 1]) * (128 - fy) + c(r1[x + 1]) * fy;
    out |= static_cast<uint32_t>((left * (128 - fx) + right * fx) >> 14) << shift;
  }
  return out;
#endif
}

}  // namespace

void ScaleArea(const SDL_Surface* canvas, SDL_Surface* window, const SDL_Rect& to,
               const AxisSamples& xs, const AxisSamples& ys, const SDL_Rect& area) {
  const auto* src = static_cast<const uint8_t*>(canvas->pixels);
  auto* dst = static_cast<uint8_t*>(window->pixels);
  auto row = [&](int y) {
    return reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * canvas->pitch);
  };
  for (int j = area.y; j < area.y + area.h; ++j) {
    // A row past the edge is the edge row twice over.
    const bool pad = ys.pad[j];
    const uint32_t* r0 = row(pad ? (ys.weight[j] ? canvas->h - 1 : 0) : ys.first[j]);
    const uint32_t* r1 = pad ? r0 : row(ys.first[j] + 1);
    const int fy = pad ? 0 : ys.weight[j];
    auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(to.y + j) * window->pitch) +
                to.x;
    for (int i = area.x; i < area.x + area.w; ++i)
      out[i] = Blend(r0, r1, xs.first[i], xs.weight[i], fy);
  }
}

bool WindowPicture::Show(SDL_Window* window, SDL_Renderer* renderer, const SDL_Surface* canvas,
                         const std::vector<SDL_Rect>& changed, bool whole) {
  SDL_Surface* win = SDL_GetWindowSurface(window);
  if (!win || SDL_MUSTLOCK(win) || (win->format->format != SDL_PIXELFORMAT_RGB888 &&
                                    win->format->format != SDL_PIXELFORMAT_ARGB8888))
    return false;
  // Where SDL's logical size puts the canvas, in the window's pixels.
  SDL_Rect view{};
  float sx = 1, sy = 1;
  SDL_RenderGetViewport(renderer, &view);
  SDL_RenderGetScale(renderer, &sx, &sy);
  SDL_Rect to{static_cast<int>(std::lround(view.x * sx)), static_cast<int>(std::lround(view.y * sy)),
              static_cast<int>(static_cast<float>(canvas->w) * sx),
              static_cast<int>(static_cast<float>(canvas->h) * sy)};
  const SDL_Rect screen{0, 0, win->w, win->h};
  SDL_Rect fits{};
  if (to.w < 2 || to.h < 2 || canvas->w < 2 || canvas->h < 2 ||
      !SDL_IntersectRect(&to, &screen, &fits) || !SDL_RectEquals(&fits, &to))
    return false;
  xs_.Make(canvas->w, to.w);
  ys_.Make(canvas->h, to.h);
  sent_.clear();
  if (whole) {
    SDL_FillRect(win, nullptr, SDL_MapRGB(win->format, 0, 0, 0));
    ScaleArea(canvas, win, to, xs_, ys_, {0, 0, to.w, to.h});
    sent_.push_back(screen);
  } else {
    // A canvas pixel reaches the window pixels that sample it or its
    // neighbour: its rect scaled, two more on each side.
    const double kx = static_cast<double>(to.w) / canvas->w, ky = static_cast<double>(to.h) / canvas->h;
    for (const SDL_Rect& c : changed) {
      const int x0 = std::max(0, static_cast<int>(std::floor(c.x * kx)) - 2);
      const int y0 = std::max(0, static_cast<int>(std::floor(c.y * ky)) - 2);
      const int x1 = std::min(to.w, static_cast<int>(std::ceil((c.x + c.w) * kx)) + 2);
      const int y1 = std::min(to.h, static_cast<int>(std::ceil((c.y + c.h) * ky)) + 2);
      if (x0 >= x1 || y0 >= y1) continue;
      const SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
      ScaleArea(canvas, win, to, xs_, ys_, area);
      sent_.push_back({to.x + area.x, to.y + area.y, area.w, area.h});
    }
  }
  if (sent_.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(window, sent_.data(), static_cast<int>(sent_.size())) == 0;
}

}  // namespace tw::sdl
