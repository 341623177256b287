// The window's picture: the canvas scaled as SDL's linear stretch scales it,
// to the unit, whether the window is drawn whole or a rect at a time.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "backend/sdl/WindowPicture.h"
#include "web_support.h"

namespace tw::sdl {
namespace {

struct ScaleCase {
  const char* name;
  int srcW, srcH, dstW, dstH;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class WindowScale : public ::testing::TestWithParam<ScaleCase> {};

SDL_Surface* Noise(int w, int h, uint32_t seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
  }
  return s;
}

uint32_t Pixel(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                           y * s->pitch)[x];
}

TEST_P(WindowScale, MatchesSdlWholeAndInParts) {
  // Only the desktop window scales its canvas this way; the web build's SDL
  // stretches with its C code, which rounds otherwise.
  TW_SKIP_IN_WEB_BUILD("compares with the desktop SDL's x86 stretch");
  const ScaleCase& c = GetParam();
  SDL_Surface* canvas = Noise(c.srcW, c.srcH, 5);
  SDL_Surface* sdl =
      SDL_CreateRGBSurfaceWithFormat(0, c.dstW, c.dstH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* whole =
      SDL_CreateRGBSurfaceWithFormat(0, c.dstW, c.dstH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* parts =
      SDL_CreateRGBSurfaceWithFormat(0, c.dstW, c.dstH, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(canvas && sdl && whole && parts);
  ASSERT_EQ(SDL_SoftStretchLinear(canvas, nullptr, sdl, nullptr), 0) << SDL_GetError();
  AxisSamples xs, ys;
  xs.Make(c.srcW, c.dstW);
  ys.Make(c.srcH, c.dstH);
  const SDL_Rect to{0, 0, c.dstW, c.dstH};
  ScaleArea(canvas, whole, to, xs, ys, {0, 0, c.dstW, c.dstH});
  // Strips of odd sizes, each scaled alone, tile the window.
  for (int y = 0; y < c.dstH; y += 37)
    for (int x = 0; x < c.dstW; x += 53)
      ScaleArea(canvas, parts, to, xs, ys,
                {x, y, std::min(53, c.dstW - x), std::min(37, c.dstH - y)});
  for (int y = 0; y < c.dstH; ++y)
    for (int x = 0; x < c.dstW; ++x) {
      ASSERT_EQ(Pixel(whole, x, y), Pixel(sdl, x, y)) << "at " << x << ", " << y;
      ASSERT_EQ(Pixel(parts, x, y), Pixel(sdl, x, y)) << "in parts, at " << x << ", " << y;
    }
  for (SDL_Surface* s : {canvas, sdl, whole, parts}) SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowScale,
                         ::testing::Values(ScaleCase{"ThreeQuarters", 720, 1280, 540, 960},
                                           ScaleCase{"Odd", 720, 1280, 411, 731},
                                           ScaleCase{"Larger", 360, 640, 523, 1001},
                                           ScaleCase{"Same", 200, 300, 200, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::sdl
