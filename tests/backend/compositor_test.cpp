// The software path's compositor must give SDL's software renderer's pixels
// exactly: each case draws the same random picture both ways over the same
// random background and compares every channel.
#include "backend/sdl/Compositor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "web_support.h"

namespace tw::sdl {
namespace {

constexpr int kW = 160, kH = 120;

struct Case {
  const char* name;
  SDL_FRect dst;  // where SDL is asked to draw; 1:1 unless its size differs from the picture
  uint8_t mod[4];
  bool rgba;  // composed from an Image's own bytes rather than ARGB words
  bool baked;
  bool sameRows = false;  // every row of the picture alike: baked, it keeps one
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CompositorTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    sdlTarget = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ours = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(sdlTarget && ours);
    renderer = SDL_CreateSoftwareRenderer(sdlTarget);
    ASSERT_TRUE(renderer) << SDL_GetError();
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(sdlTarget);
    SDL_FreeSurface(ours);
  }

  SDL_Surface *sdlTarget = nullptr, *ours = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_P(CompositorTest, DrawsWhatSdlsSoftwareRendererDraws) {
  const Case& c = GetParam();
  // Untinted, the desktop's SDL blends through its x86 blitter, whose sums
  // these follow; the web build's SDL has only its C one, which rounds otherwise.
  if (c.mod[0] == 255 && c.mod[1] == 255 && c.mod[2] == 255 && c.mod[3] == 255)
    TW_SKIP_IN_WEB_BUILD("compares with the desktop SDL's x86 blitter");
  std::mt19937 rng(11);
  const int pw = 64, ph = 48;
  // Every alpha, transparent and opaque runs among them.
  std::vector<uint32_t> rgba(static_cast<size_t>(pw) * ph);
  for (size_t i = 0; i < rgba.size(); ++i) {
    uint32_t a = i % 7 == 0 ? 0 : i % 5 == 0 ? 255 : rng() & 0xFF;
    rgba[i] = (rng() & 0x00FFFFFFu) | a << 24;
  }
  if (c.sameRows)
    for (size_t i = pw; i < rgba.size(); ++i) rgba[i] = rgba[i % pw];
  std::vector<uint32_t> argb(rgba.size());
  SDL_ConvertPixels(pw, ph, SDL_PIXELFORMAT_RGBA32, rgba.data(), pw * 4, SDL_PIXELFORMAT_ARGB8888,
                    argb.data(), pw * 4);
  for (SDL_Surface* s : {sdlTarget, ours}) {
    std::mt19937 back(3);
    for (int i = 0; i < kW * kH; ++i) static_cast<uint32_t*>(s->pixels)[i] = 0xFF000000u | back();
  }

  SDL_Texture* tex =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pw, ph);
  ASSERT_TRUE(tex);
  SDL_UpdateTexture(tex, nullptr, argb.data(), pw * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  SDL_SetTextureColorMod(tex, c.mod[0], c.mod[1], c.mod[2]);
  SDL_SetTextureAlphaMod(tex, c.mod[3]);
  SDL_RenderCopyF(renderer, tex, nullptr, &c.dst);
  SDL_RenderFlush(renderer);
  SDL_DestroyTexture(tex);

  const int x = static_cast<int>(c.dst.x), y = static_cast<int>(c.dst.y);
  const int w = static_cast<int>(c.dst.w), h = static_cast<int>(c.dst.h);
  const SDL_Rect all{0, 0, kW, kH};
  std::vector<uint32_t> stretched;
  PictureView view{c.rgba ? rgba.data() : argb.data(), pw, ph, c.rgba, nullptr};
  if (w != pw || h != ph) {  // stretched as SDL does: scaled linearly, then laid down 1:1
    stretched.resize(static_cast<size_t>(w) * h);
    Uint32 format = c.rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(view.pixels), pw,
                                                           ph, 32, pw * 4, format);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(stretched.data(), w, h, 32, w * 4, format);
    ASSERT_EQ(SDL_SoftStretchLinear(from, nullptr, to, nullptr), 0) << SDL_GetError();
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    view = {stretched.data(), w, h, c.rgba, nullptr};
  }
  // A stretched picture laid down as it is stretched, without a picture of
  // its own (what a large one gets), gives the same pixels. Only the desktop
  // draws so (the page draws through WebGL); the web build's SDL stretches
  // with its C code, which rounds otherwise.
  SDL_Surface* direct = nullptr;
  if ((w != pw || h != ph) && !c.baked && !kWebBuild) {
    direct = SDL_DuplicateSurface(ours);
    ASSERT_TRUE(direct);
    AxisSamples xs, ys;
    xs.Make(pw, w);
    ys.Make(ph, h);
    std::vector<uint32_t> row;
    ComposeStretched({c.rgba ? rgba.data() : argb.data(), pw, ph, c.rgba, nullptr}, xs, ys, direct,
                     x, y, all, c.mod, row);
  }
  Layout layout;
  LayOut(view, layout);
  view.layout = &layout;
  if (c.baked) {
    Baked baked;
    Bake(view, c.mod, baked);
    EXPECT_EQ(baked.sameRows, c.sameRows);
    EXPECT_EQ(baked.pixels.size(), static_cast<size_t>(w) * (c.sameRows ? 1 : h));
    ComposeBaked(baked, ours, x, y, all);
  } else {
    Compose(view, ours, x, y, all, c.mod);
  }

  auto differing = [this](SDL_Surface* s, const char* what) {
    int n = 0;
    for (int i = 0; i < kW * kH; ++i) {
      uint32_t a = static_cast<uint32_t*>(sdlTarget->pixels)[i] & 0xFFFFFFu;
      uint32_t b = static_cast<uint32_t*>(s->pixels)[i] & 0xFFFFFFu;
      if (a != b && n++ < 3)
        ADD_FAILURE() << what << " pixel (" << i % kW << ", " << i / kW << "): SDL " << std::hex
                      << a << ", ours " << b;
    }
    return n;
  };
  EXPECT_EQ(differing(ours, "composed"), 0);
  if (direct) {
    EXPECT_EQ(differing(direct, "stretched as laid down"), 0);
    SDL_FreeSurface(direct);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompositorTest,
    ::testing::Values(
        Case{"AsItIs", {20, 30, 64, 48}, {255, 255, 255, 255}, false, false},
        Case{"AsItIsFromImageBytes", {20, 30, 64, 48}, {255, 255, 255, 255}, true, false},
        Case{"Tinted", {5, 7, 64, 48}, {255, 245, 217, 41}, true, false},
        Case{"TintBaked", {5, 7, 64, 48}, {107, 74, 46, 255}, false, true},
        Case{"FadedBaked", {5, 7, 64, 48}, {255, 255, 255, 89}, true, true},
        Case{"SameRowsBaked", {5, 7, 64, 48}, {107, 74, 46, 200}, false, true, true},
        Case{"SameRowsBakedOverTheEdges", {-9, 100, 64, 48}, {255, 255, 255, 89}, true, true, true},
        Case{"CutByTheEdges", {-10, 90, 64, 48}, {200, 100, 50, 128}, true, false},
        Case{"Stretched", {12.6f, 3.2f, 101.7f, 80.4f}, {255, 255, 255, 255}, true, false},
        Case{"StretchedTintedOverTheEdge",
             {130.2f, -9.5f, 45.3f, 61.9f},
             {255, 240, 200, 160},
             true,
             false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::sdl
