// The off-screen renderer draws small scenes; the tests read the picture back
// and look at pixels where things must (and must not) be. Camera at the origin
// with orthographicSize 6.4 unless a test says otherwise: 100 pixels per world
// unit, world (0, 0) at pixel (360, 640).
#include "backend/sdl/Renderer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "backend/Backend.h"
#include "platform/engine.h"

namespace tw {
namespace {

struct Rgb {
  int r, g, b;
};

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0},
    kWhite{255, 255, 255}, kBlack{0, 0, 0};

Rgb At(const Image& img, int x, int y) {
  const uint8_t* p = img.At(x, y);
  return {p[0], p[1], p[2]};
}

::testing::AssertionResult PixelIs(const Image& img, int x, int y, Rgb want, int tolerance = 6) {
  Rgb got = At(img, x, y);
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is rgb(" << got.r << ", "
                                       << got.g << ", " << got.b << "), expected rgb(" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

Color ToColor(Rgb c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1}; }

SpriteRef Solid(int w, int h, Rgb c, float pivotX = 0.5f, float pivotY = 0.5f) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b);
      p[3] = 255;
    }
  return MakeSprite("solid", std::move(img), 100, pivotX, pivotY);
}

// Left half `left`, right half `right`: shows which way round it was drawn.
SpriteRef Halves(int w, int h, Rgb left, Rgb right, float pivotX = 0.5f) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb c = x < w / 2 ? left : right;
      uint8_t* p = img.At(x, y);
      p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b);
      p[3] = 255;
    }
  return MakeSprite("halves", std::move(img), 100, pivotX, 0.5f);
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e.Logger().SetStdout(false);
    e.Logger().KeepLines(true);
    std::string error;
    r = Renderer::MakeOffscreen(&error);
    ASSERT_TRUE(r) << error;
  }

  Camera& AddCamera(Color clear, float orthographicSize = 6.4f, Vec3 at = {}) {
    GameObject& go = e.Create("Main Camera");
    go.GetTransform().SetPosition(at);
    Camera& cam = go.AddComponent<Camera>();
    cam.orthographicSize = orthographicSize;
    cam.clearColor = clear;
    return cam;
  }

  SpriteRenderer& AddSprite(SpriteRef s, Vec3 at = {}, int order = 0) {
    GameObject& go = e.Create(s->name);
    go.GetTransform().SetPosition(at);
    return go.AddComponent<SpriteRenderer>(std::move(s), order);
  }

  GameObject& AddCanvas() {
    GameObject& go = e.Create("Canvas");
    go.AddComponent<Canvas>();
    return go;
  }

  template <class W>
  W& AddWidget(GameObject& parent, Vec3 at, Vec3 size, const char* name = "Widget") {
    GameObject& go = e.Create(name, &parent);
    go.GetTransform().SetLocalPosition(at);
    W& w = go.AddComponent<W>();
    w.size = size;
    return w;
  }

  // The first frame draws sprites stretched; from the second on, still ones
  // come from copies made at the size they are drawn. Both must look right.
  std::vector<std::pair<std::string, Image>> Shots() {
    std::vector<std::pair<std::string, Image>> shots;
    shots.emplace_back("first frame", Shot());
    shots.emplace_back("second frame", Shot());
    return shots;
  }

  Image Shot() {
    r->Draw(e);
    Image img;
    std::string error;
    EXPECT_TRUE(r->ReadPixels(img, &error)) << error;
    return img;
  }

  Engine e;
  std::unique_ptr<Renderer> r;
};

// ---------------------------------------------------------------- world

TEST_F(RendererTest, ARedSpriteSitsAtTheCentreOverTheBlueClearColour) {
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    AddSprite(Solid(100, 100, kRed));
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);
    EXPECT_TRUE(PixelIs(img, 360, 640, kRed));
    EXPECT_TRUE(PixelIs(img, 312, 592, kRed));  // just inside the top-left corner
    EXPECT_TRUE(PixelIs(img, 407, 687, kRed));
    EXPECT_TRUE(PixelIs(img, 305, 640, kBlue));
    EXPECT_TRUE(PixelIs(img, 415, 640, kBlue));
    EXPECT_TRUE(PixelIs(img, 360, 585, kBlue));
    EXPECT_TRUE(PixelIs(img, 0, 0, kBlue));
    EXPECT_TRUE(PixelIs(img, 719, 1279, kBlue));
  }
}

TEST_F(RendererTest, TheCameraPositionAndSizeDecideWhereASpriteLands) {
  // Half height 3.2: 200 pixels a unit. The sprite is 0.5 units right of the camera.
  e.Build([&] {
    AddCamera(ToColor(kBlue), 3.2f, {1, 2, -10});
    AddSprite(Solid(50, 50, kRed), {1.5f, 2, 0});
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 460, 640, kRed));
    EXPECT_TRUE(PixelIs(img, 415, 640, kRed));  // 0.5 units: 50 px either side of 460
    EXPECT_TRUE(PixelIs(img, 505, 640, kRed));
    EXPECT_TRUE(PixelIs(img, 405, 640, kBlue));
    EXPECT_TRUE(PixelIs(img, 515, 640, kBlue));
    EXPECT_TRUE(PixelIs(img, 460, 585, kBlue));
  }
}

TEST_F(RendererTest, WithoutACameraOnlyBlackIsDrawnForTheWorld) {
  e.Build([&] { AddSprite(Solid(100, 100, kRed)); });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 360, 640, kBlack));
  }
}

TEST_F(RendererTest, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    AddSprite(Solid(100, 100, kRed), {-1, 0, 0}).GetGameObject().SetActive(false);
    AddSprite(Solid(100, 100, kRed), {1, 0, 0}).SetEnabled(false);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 260, 640, kBlue));
    EXPECT_TRUE(PixelIs(img, 460, 640, kBlue));
  }
}

TEST_F(RendererTest, AStillSpriteGetsOnePreSizedCopyAndAGrowingOrBreathingOneNone) {
  SpriteRenderer *still = nullptr, *growing = nullptr, *breathing = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlue), 3.2f);  // 200 pixels a unit: the 64-pixel squares are drawn 128 wide
    still = &AddSprite(Solid(64, 64, kRed), {-1, 0, 0});
    growing = &AddSprite(Solid(64, 64, kGreen), {1, 0, 0});
    breathing = &AddSprite(Solid(64, 64, kWhite), {0, 1, 0});
  });
  for (int i = 0; i < 20; ++i) {
    growing->GetTransform().SetLocalScale({1 + 0.05f * i, 1, 1});  // a new size every frame
    breathing->GetTransform().SetLocalScale({1 + 0.02f * (i / 4), 1, 1});  // every fourth
    r->Draw(e);
  }
  EXPECT_EQ(r->GetStats().sizedCopies, 1);
  // The software path draws unturned pictures itself, from the picture or
  // its copy: none of the three needs a texture of its own.
  EXPECT_EQ(r->GetStats().spriteTextures, 0);
}

TEST_F(RendererTest, APictureDrawnAtItsOwnSizeIsDrawnFromItselfWithoutACopy) {
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    AddSprite(Solid(100, 100, kRed));  // opaque: copied row by row
    AddSprite(Solid(100, 100, kWhite), {2, 0, 0}).color = {1, 0, 0, 0.5f};  // tinted, faded
  });
  Image first = Shot();
  for (int i = 0; i < 20; ++i) r->Draw(e);  // long enough for the tint to be baked
  Image later = Shot();
  EXPECT_EQ(r->GetStats().spriteTextures, 0);
  EXPECT_EQ(r->GetStats().sizedCopies, 0);
  EXPECT_LT(r->GetStats().copyBytes, 100 * 100 * 4 + 4096) << "the tinted one is baked, once";
  EXPECT_TRUE(PixelIs(later, 360, 640, kRed, 0));
  EXPECT_TRUE(PixelIs(later, 560, 640, {128, 0, 127}, 0));
  EXPECT_EQ(std::memcmp(first.rgba.data(), later.rgba.data(), first.rgba.size()), 0)
      << "baking the tint changes no pixel";
}

struct MirrorCase {
  const char* name;
  Vec3 euler;
  Vec3 scale;
  bool flipX;
  bool parentTurned;  // the parent is turned 180 degrees about y
  bool swapped;       // the left half shows on the right
};
void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class RendererMirrorTest : public RendererTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(RendererMirrorTest, TheSpriteShowsItsLeftHalfOnTheExpectedSide) {
  const MirrorCase& c = GetParam();
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    GameObject& parent = e.Create("Parent");
    if (c.parentTurned) parent.GetTransform().SetLocalEulerAngles({0, 180, 0});
    GameObject& go = e.Create("Ninja", &parent);
    go.GetTransform().SetLocalEulerAngles(c.euler);
    go.GetTransform().SetLocalScale(c.scale);
    auto& sr = go.AddComponent<SpriteRenderer>(Halves(200, 40, kGreen, kYellow));
    sr.flipX = c.flipX;
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    Rgb left = c.swapped ? kYellow : kGreen, right = c.swapped ? kGreen : kYellow;
    EXPECT_TRUE(PixelIs(img, 300, 640, left));
    EXPECT_TRUE(PixelIs(img, 420, 640, right));
    EXPECT_TRUE(PixelIs(img, 360, 600, kBlue));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererMirrorTest,
    ::testing::Values(MirrorCase{"Plain", {}, {1, 1, 1}, false, false, false},
                      MirrorCase{"TurnedAboutY", {0, 180, 0}, {1, 1, 1}, false, false, true},
                      MirrorCase{"FlipX", {}, {1, 1, 1}, true, false, true},
                      MirrorCase{"NegativeXScale", {}, {-1, 1, 1}, false, false, true},
                      MirrorCase{"TurnedAndFlippedCancel", {0, 180, 0}, {1, 1, 1}, true, false, false},
                      MirrorCase{"UnderATurnedParent", {}, {1, 1, 1}, false, true, true},
                      MirrorCase{"HalfTurnAboutZSwapsToo", {0, 0, 180}, {1, 1, 1}, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, AMirroredSpriteSwingsToTheOtherSideOfItsPivot) {
  // Pivot on the left edge: drawn to the right of the object, or to its left when mirrored.
  SpriteRenderer* plain = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    plain = &AddSprite(Halves(100, 40, kGreen, kYellow, 0.0f), {0, 1, 0});
    SpriteRenderer& turned = AddSprite(Halves(100, 40, kGreen, kYellow, 0.0f), {0, -1, 0});
    turned.GetTransform().SetLocalEulerAngles({0, 180, 0});
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 375, 540, kGreen));   // plain: 360..460, green first
    EXPECT_TRUE(PixelIs(img, 445, 540, kYellow));
    EXPECT_TRUE(PixelIs(img, 340, 540, kBlue));
    EXPECT_TRUE(PixelIs(img, 345, 740, kGreen));   // mirrored: 260..360, green last
    EXPECT_TRUE(PixelIs(img, 275, 740, kYellow));
    EXPECT_TRUE(PixelIs(img, 380, 740, kBlue));
  }
}

TEST_F(RendererTest, TurnedSpritesKeepTheirShapeAndLeaveTheRestOfTheirBoxAlone) {
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    AddSprite(Solid(200, 20, kRed)).GetTransform().SetLocalEulerAngles({0, 0, 90});
    AddSprite(Solid(100, 100, kGreen), {0, 4, 0}).GetTransform().SetLocalEulerAngles({0, 0, 45});
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 360, 560, kRed));  // a quarter turn stands the bar upright
    EXPECT_TRUE(PixelIs(img, 360, 720, kRed));
    EXPECT_TRUE(PixelIs(img, 440, 640, kBlue));
    EXPECT_TRUE(PixelIs(img, 360, 240 - 65, kGreen));  // the square on its corner: a diamond
    EXPECT_TRUE(PixelIs(img, 360 + 65, 240, kGreen));
    EXPECT_TRUE(PixelIs(img, 360 + 45, 240 - 45, kBlue));
    EXPECT_TRUE(PixelIs(img, 360 - 45, 240 + 45, kBlue));
  }
}

TEST_F(RendererTest, ScaleAndTheRendererSizeStretchTheSprite) {
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    AddSprite(Solid(100, 100, kRed), {-2, 0, 0}).GetTransform().SetLocalScale({2, 1, 1});
    AddSprite(Solid(10, 10, kGreen), {2, 0, 0}).size = {1, 2, 0};
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 160 - 95, 640, kRed));  // 200 px wide around x = 160
    EXPECT_TRUE(PixelIs(img, 160, 640 - 60, kBlue));
    EXPECT_TRUE(PixelIs(img, 560, 640 - 95, kGreen));  // 1 x 2 units around x = 560
    EXPECT_TRUE(PixelIs(img, 560 - 60, 640, kBlue));
  }
}

struct OrderCase {
  const char* name;
  int firstOrder, secondOrder;
  Rgb onTop;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class RendererOrderTest : public RendererTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RendererOrderTest, HigherSortingOrderDrawsOnTopAndTiesGoToTheLaterObject) {
  const OrderCase& c = GetParam();
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    AddSprite(Solid(100, 100, kRed), {}, c.firstOrder);
    AddSprite(Solid(100, 100, kGreen), {}, c.secondOrder);
  });
  for (const auto& [path, img] : Shots()) EXPECT_TRUE(PixelIs(img, 360, 640, c.onTop)) << path;
}

INSTANTIATE_TEST_SUITE_P(Cases, RendererOrderTest,
                         ::testing::Values(OrderCase{"FirstHigher", 3, 1, kRed},
                                           OrderCase{"SecondHigher", -1, 0, kGreen},
                                           OrderCase{"TieLaterWins", 2, 2, kGreen}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, TheTintMultipliesThePictureAndItsAlphaBlends) {
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    AddSprite(Solid(100, 100, kWhite), {-1, 0, 0}).color = {1, 0.5f, 0, 1};
    AddSprite(Solid(100, 100, kWhite), {1, 0, 0}).color = {1, 0, 0, 0.5f};
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 260, 640, {255, 128, 0}, 3));
    EXPECT_TRUE(PixelIs(img, 460, 640, {128, 0, 127}, 4));
  }
}

TEST_F(RendererTest, ParticlesWithoutASpriteAreSoftDotsInTheirStartColour) {
  ParticleSystem::Def def;
  def.rate = 0;
  def.burst = 5;
  def.speedMin = def.speedMax = 0;
  def.sizeMin = def.sizeMax = 2;  // 200 px across
  def.lifetimeMin = def.lifetimeMax = 10;
  def.fade = false;
  def.endSizeFactor = 1;
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    GameObject& go = e.Create("Sparks");
    go.GetTransform().SetPosition({1, 1, 0});
    go.AddComponent<ParticleSystem>(def).SetStartColor(ToColor(kRed));
  });
  e.Frame(1 / 60.0);
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_GT(At(img, 460, 540).r, 200);
    EXPECT_LT(At(img, 460, 540).g, 10);
    EXPECT_TRUE(PixelIs(img, 460, 540 + 110, kBlack));
    EXPECT_EQ(r->GetStats().quads, 5);
  }
}

// ---------------------------------------------------------------- UI

struct FillCase {
  const char* name;
  UiImage::Fill fill;
  int origin;
  float amount;
  std::vector<std::pair<int, int>> filled, empty;  // offsets from the centre, in pixels (y down)
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class RendererFillTest : public RendererTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(RendererFillTest, AFilledImageCoversOnlyItsShare) {
  const FillCase& c = GetParam();
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    UiImage& im = AddWidget<UiImage>(AddCanvas(), {}, {200, 200, 0});
    im.fill = c.fill;
    im.fillOrigin = c.origin;
    im.SetFillAmount(c.amount);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    for (auto [dx, dy] : c.filled) EXPECT_TRUE(PixelIs(img, 360 + dx, 640 + dy, kWhite)) << dx << "," << dy;
    for (auto [dx, dy] : c.empty) EXPECT_TRUE(PixelIs(img, 360 + dx, 640 + dy, kBlack)) << dx << "," << dy;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererFillTest,
    ::testing::Values(
        FillCase{"HorizontalFromTheLeft", UiImage::Fill::Horizontal, 0, 0.5f, {{-90, 0}, {-10, 50}}, {{10, 0}, {90, -50}}},
        FillCase{"HorizontalFromTheRight", UiImage::Fill::Horizontal, 1, 0.25f, {{60, 0}, {90, 80}}, {{40, 0}, {-60, 0}}},
        FillCase{"VerticalFromTheBottom", UiImage::Fill::Vertical, 0, 0.5f, {{0, 10}, {-90, 90}}, {{0, -10}, {50, -90}}},
        FillCase{"VerticalFromTheTop", UiImage::Fill::Vertical, 1, 0.3f, {{0, -90}, {50, -45}}, {{0, -20}, {0, 50}}},
        FillCase{"RadialQuarterFromTheTop", UiImage::Fill::Radial360, 0, 0.25f, {{50, -50}, {90, -90}}, {{-50, -50}, {50, 50}, {-50, 50}}},
        FillCase{"RadialThreeQuarters", UiImage::Fill::Radial360, 0, 0.75f, {{50, -50}, {50, 50}, {-50, 50}}, {{-50, -50}}},
        FillCase{"RadialHalfFromTheRight", UiImage::Fill::Radial360, 1, 0.5f, {{-50, 50}, {50, 50}}, {{-50, -50}, {50, -50}}},
        FillCase{"EmptyShowsNothing", UiImage::Fill::Horizontal, 0, 0.0f, {}, {{-90, 0}, {0, 0}, {90, 0}}},
        FillCase{"FullIsTheWholeRect", UiImage::Fill::Radial360, 0, 1.0f, {{-95, -95}, {95, 95}, {0, 0}}, {{0, 105}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, AHorizontalFillCutsTheSpriteInsteadOfSqueezingIt) {
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    UiImage& im = AddWidget<UiImage>(AddCanvas(), {}, {200, 100, 0});
    im.sprite = Halves(64, 16, kRed, kGreen);
    im.fill = UiImage::Fill::Horizontal;
    im.SetFillAmount(0.5f);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 360 - 90, 640, kRed));
    EXPECT_TRUE(PixelIs(img, 360 - 12, 640, kRed, 12));  // a squeezed picture would be green here
    EXPECT_TRUE(PixelIs(img, 360 + 20, 640, kBlack));
  }
}

TEST_F(RendererTest, AnImageWithASpriteStretchesItOverItsRectWithTheTint) {
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    UiImage& im = AddWidget<UiImage>(AddCanvas(), {100, 200, 0}, {200, 100, 0});
    im.sprite = Halves(8, 8, kWhite, kGreen);
    im.color = {1, 0, 0, 1};
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 460 - 80, 440, kRed));    // white tinted red
    EXPECT_TRUE(PixelIs(img, 460 + 80, 440, kBlack));  // green tinted red
    EXPECT_TRUE(PixelIs(img, 460, 440 + 60, kBlack));
  }
}

TEST_F(RendererTest, UiDrawsOverTheWorldAndLaterWidgetsOverEarlierOnes) {
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    AddSprite(Solid(300, 300, kRed), {}, 100);
    GameObject& canvas = AddCanvas();
    AddWidget<UiImage>(canvas, {}, {100, 100, 0}).color = ToColor(kGreen);
    AddWidget<UiImage>(canvas, {25, 0, 0}, {50, 50, 0}).color = ToColor(kBlue);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 360 - 30, 640, kGreen));
    EXPECT_TRUE(PixelIs(img, 360 + 30, 640, kBlue));
    EXPECT_TRUE(PixelIs(img, 360 + 100, 640, kRed));
  }
}

TEST_F(RendererTest, AButtonsOwnImageDarkensWhilePressedAndGreysWhenNotInteractable) {
  UiImage *pressed = nullptr, *idle = nullptr, *off = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    GameObject& canvas = AddCanvas();
    for (auto [x, slot] : {std::pair{-200.0f, &pressed}, std::pair{0.0f, &idle}, std::pair{200.0f, &off}}) {
      UiImage& im = AddWidget<UiImage>(canvas, {x, 0, 0}, {120, 120, 0});
      im.color = {1, 0.5f, 0, 1};
      im.GetGameObject().AddComponent<Button>().size = im.size;
      *slot = &im;
    }
    off->GetGameObject().GetComponent<Button>()->interactable = false;
  });
  InputEvent down{};
  down.kind = InputEvent::Kind::PointerDown;
  down.x = -200;
  e.Input().Push(down);
  e.Frame(1 / 60.0);
  ASSERT_TRUE(pressed->GetGameObject().GetComponent<Button>()->Pressed());
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    Rgb normal = At(img, 360, 640), dark = At(img, 160, 640), grey = At(img, 560, 640);
    EXPECT_TRUE(PixelIs(img, 360, 640, {255, 128, 0}, 3));
    EXPECT_LT(dark.r, normal.r - 40);
    EXPECT_GT(dark.r, 100);
    EXPECT_LT(grey.r - grey.b, (normal.r - normal.b) / 2);  // most of the colour is gone
    EXPECT_LT(grey.r, normal.r / 2 + 20);                    // and it is dimmer
  }
}

TEST_F(RendererTest, AScrollViewClipsItsContentToItsOwnRect) {
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    GameObject& canvas = AddCanvas();
    ScrollRect& view = AddWidget<ScrollRect>(canvas, {}, {200, 200, 0}, "View");
    UiImage& content = AddWidget<UiImage>(view.GetGameObject(), {}, {600, 100, 0}, "Content");
    view.content = &content.GetGameObject();
    AddWidget<UiImage>(canvas, {0, -200, 0}, {600, 50, 0}, "Outside").color = ToColor(kGreen);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 360 + 90, 640, kWhite));
    EXPECT_TRUE(PixelIs(img, 360 + 110, 640, kBlack));
    EXPECT_TRUE(PixelIs(img, 360 - 150, 640, kBlack));
    EXPECT_TRUE(PixelIs(img, 360 + 250, 840, kGreen));  // a sibling after the view is not clipped
  }
}

TEST_F(RendererTest, AScrollbarDrawsItsHandleAtItsValue) {
  Scrollbar* bar = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    bar = &AddWidget<Scrollbar>(AddCanvas(), {}, {400, 40, 0});
    bar->handleSize = 0.25f;
    bar->SetValue(1);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_GT(At(img, 360 + 180, 640).r, 200);  // handle at the right end
    EXPECT_LT(At(img, 360 - 180, 640).r, 100);  // track only
  }
}

// Bright pixels in a box, and the mean x of them.
struct Ink {
  int count = 0;
  double meanX = 0;
};
Ink InkIn(const Image& img, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (img.At(x, y)[0] > 128) {
        ++ink.count;
        ink.meanX += x;
      }
  if (ink.count) ink.meanX /= ink.count;
  return ink;
}

struct AlignCase {
  const char* name;
  Text::Align align;
  double minX, maxX;  // where the ink's mean x must fall
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class RendererTextTest : public RendererTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(RendererTextTest, ALabelIsDrawnInsideItsRectWithItsAlignment) {
  const AlignCase& c = GetParam();
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    Text& t = AddWidget<Text>(AddCanvas(), {}, {500, 120, 0}, "Score");
    t.SetText("HI");
    t.fontSize = 80;
    t.align = c.align;
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    Ink inside = InkIn(img, 110, 580, 610, 700);
    EXPECT_GT(inside.count, 1000);
    EXPECT_GE(inside.meanX, c.minX);
    EXPECT_LE(inside.meanX, c.maxX);
    EXPECT_EQ(InkIn(img, 0, 0, 720, 575).count + InkIn(img, 0, 705, 720, 1280).count, 0);
    EXPECT_EQ(r->GetStats().labels, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RendererTextTest,
                         ::testing::Values(AlignCase{"Left", Text::Align::Left, 110, 200},
                                           AlignCase{"Center", Text::Align::Center, 345, 375},
                                           AlignCase{"Right", Text::Align::Right, 520, 610}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OverflowCase {
  const char* name;
  float rectHeight;
  bool wraps;  // else it shrinks onto one line
};
void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.name; }

class RendererOverflowTest : public RendererTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(RendererOverflowTest, ALabelTooWideForItsRectWrapsWhenTheLinesFitElseShrinks) {
  const OverflowCase& c = GetParam();
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    Text& t = AddWidget<Text>(AddCanvas(), {}, {300, c.rectHeight, 0});
    t.fontSize = 40;
    t.SetText("Tap to leap to the other wall");
  });
  Image img = Shot();
  EXPECT_EQ(InkIn(img, 0, 0, 208, 1280).count + InkIn(img, 512, 0, 720, 1280).count, 0);
  // Rows with ink: about one line of 40-pixel letters, or two or more.
  int rows = 0;
  for (int y = 0; y < 1280; ++y) rows += InkIn(img, 210, y, 510, y + 1).count > 0;
  if (c.wraps) {
    EXPECT_GT(rows, 60);
  } else {
    EXPECT_LT(rows, 40);
    EXPECT_GT(rows, 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RendererOverflowTest,
                         ::testing::Values(OverflowCase{"TallRectWraps", 200, true},
                                           OverflowCase{"ShortRectShrinks", 50, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, ALabelIsRedrawnOnlyWhenItsTextChangesAndForgottenWithItsObject) {
  Text* t = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    t = &AddWidget<Text>(AddCanvas(), {}, {400, 100, 0});
    t->SetText("12");
  });
  r->Draw(e);
  r->Draw(e);
  EXPECT_EQ(r->GetStats().textTextures, 1);
  t->SetText("13");
  r->Draw(e);
  t->SetText("13");
  r->Draw(e);
  EXPECT_EQ(r->GetStats().textTextures, 2);
  EXPECT_EQ(r->GetStats().cachedLabels, 1);
  e.Destroy(t->GetGameObject());
  e.Frame(1 / 60.0);
  r->Draw(e);
  EXPECT_EQ(r->GetStats().cachedLabels, 0);
  EXPECT_EQ(r->GetStats().textTextures, 2);
}

TEST_F(RendererTest, AFocusedInputFieldBlinksItsCaretInUnscaledTime) {
  InputField* field = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kWhite));
    field = &AddWidget<InputField>(AddCanvas(), {}, {300, 80, 0});
  });
  e.UI().SetSelected(&field->GetGameObject());
  e.Time().SetTimeScale(0);
  // The caret sits just right of the padding: x = 210 + 14 + 2.
  auto caretShows = [&] { return At(Shot(), 227, 640).r < 100; };
  auto wait = [&](double seconds) {  // in frames below the engine's cap on one frame
    for (; seconds > 1e-9; seconds -= 0.25) e.Frame(std::min(seconds, 0.25));
  };
  wait(0.1);
  EXPECT_TRUE(caretShows());
  wait(0.5);
  EXPECT_FALSE(caretShows());
  wait(0.5);
  EXPECT_TRUE(caretShows());
  e.UI().SetSelected(nullptr);
  EXPECT_FALSE(caretShows());
}

TEST_F(RendererTest, AnInputFieldShowsItsPlaceholderUntilTextIsTyped) {
  InputField* field = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kWhite));
    field = &AddWidget<InputField>(AddCanvas(), {}, {400, 80, 0});
    field->placeholder = "Your name";
  });
  auto darkInk = [&] {
    Image img = Shot();
    int n = 0;
    for (int y = 600; y < 680; ++y)
      for (int x = 160; x < 560; ++x) n += img.At(x, y)[0] < 80;
    return n;
  };
  int placeholder = darkInk();  // grey: drawn, but not dark
  field->SetText("Ada Lovelace");
  int typed = darkInk();
  EXPECT_EQ(placeholder, 0);
  EXPECT_GT(typed, 300);
  EXPECT_EQ(r->GetStats().labels, 1);
}

// ---------------------------------------------------------------- screenshots

std::string TempPng(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("tw_renderer_") + name + ".png")).string();
}

TEST_F(RendererTest, AScreenshotIsAPngOfTheWholeCanvas) {
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    AddSprite(Solid(100, 100, kRed));
  });
  const std::string file = TempPng("shot");
  ScreenshotHook shoot = MakeOffscreenScreenshot(e);
  ASSERT_TRUE(shoot);
  std::string error;
  ASSERT_TRUE(shoot(file, &error)) << error;

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, file.c_str())) << png.message;
  png.format = PNG_FORMAT_RGBA;
  Image back(static_cast<int>(png.width), static_cast<int>(png.height));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, back.rgba.data(), 0, nullptr)) << png.message;
  std::remove(file.c_str());
  EXPECT_EQ(back.width, 720);
  EXPECT_EQ(back.height, 1280);
  EXPECT_TRUE(PixelIs(back, 360, 640, kRed, 0));
  EXPECT_TRUE(PixelIs(back, 10, 10, kBlue, 0));
  EXPECT_EQ(back.At(10, 10)[3], 255);
}

TEST_F(RendererTest, AScreenshotThatCannotBeWrittenSaysWhy) {
  e.Build([&] { AddCamera(ToColor(kBlue)); });
  std::string error;
  EXPECT_FALSE(Screenshot(e, "/nonexistent-folder/shot.png", &error));
  EXPECT_FALSE(error.empty());
}

// ---------------------------------------------------------------- overlay cards

// Cards as the stand-in SDKs put them up. With TW_CARD_SHOTS=DIR the pictures
// are also saved there, to look at.
OverlayCard AdvertCard() {
  OverlayCard c;
  c.kind = OverlayCard::Kind::Advert;
  c.network = "AdMob";
  c.format = "rewarded";
  c.title = "Sky Harbour";
  c.body = "Build the floating city of your dreams.\nFree to play.";
  c.corner = "Reward in 3";
  c.progress = 0.4f;
  c.accent = {0.95f, 0.45f, 0.15f, 1};
  OverlayButton close;
  close.name = "AdClose";
  close.label = "Close";
  close.centre = {0, -470, 0};
  close.size = {260, 84, 0};
  close.enabled = false;
  OverlayButton install;
  install.name = "AdInstall";
  install.label = "Install";
  install.centre = {0, -360, 0};
  install.size = {360, 96, 0};
  c.buttons = {install, close};
  return c;
}

OverlayCard ConsentCard() {
  OverlayCard c;
  c.kind = OverlayCard::Kind::Consent;
  c.title = "Your privacy";
  c.body =
      "We and our partners use your data to show adverts that suit you. You can change "
      "your mind at any time in the settings.";
  OverlayButton yes, no;
  yes.name = "ConsentYes";
  yes.label = "Consent";
  yes.centre = {0, -150, 0};
  yes.size = {440, 88, 0};
  no.name = "ConsentNo";
  no.label = "Do not consent";
  no.centre = {0, -260, 0};
  no.size = {440, 88, 0};
  no.enabled = true;
  c.buttons = {yes, no};
  return c;
}

OverlayCard BannerCard() {
  OverlayCard c;
  c.kind = OverlayCard::Kind::Banner;
  c.network = "Unity";
  c.format = "banner";
  c.title = "Tiny Tycoon: tap to play";
  c.accent = {0.2f, 0.7f, 0.4f, 1};
  return c;
}

void MaybeSave(const char* name, const Image& img) {
  const char* dir = std::getenv("TW_CARD_SHOTS");
  if (!dir) return;
  std::string error;
  EXPECT_TRUE(WritePng(std::string(dir) + "/" + name, img, &error)) << error;
}

int DifferingRows(const Image& a, const Image& b, int fromRow, int toRow) {
  int rows = 0;
  for (int y = fromRow; y < toRow; ++y)
    for (int x = 0; x < a.width; x += 8)
      if (std::memcmp(a.At(x, y), b.At(x, y), 3) != 0) {
        ++rows;
        break;
      }
  return rows;
}

TEST_F(RendererTest, AFullScreenCardChangesThePictureEverywhere) {
  e.Build([&] { AddCamera(ToColor(kGreen)); });
  Image before = Shot();
  for (const OverlayCard& card : {AdvertCard(), ConsentCard()}) {
    SCOPED_TRACE(OverlayCard::KindName(card.kind));
    int id = e.Overlays().Show(card);
    Image after = Shot();
    MaybeSave(card.kind == OverlayCard::Kind::Advert ? "card_advert.png" : "card_consent.png",
              after);
    for (int y = 0; y < 1280; y += 40)
      for (int x = 0; x < 720; x += 40)
        ASSERT_FALSE(PixelIs(after, x, y, At(before, x, y), 2))
            << "unchanged at " << x << ", " << y;
    e.Overlays().Close(id);
  }
  EXPECT_EQ(e.Logger().ErrorCount(), 0);
}

TEST_F(RendererTest, TheBannerCoversOnlyTheBottomStrip) {
  e.Build([&] { AddCamera(ToColor(kBlue)); });
  Image before = Shot();
  e.Overlays().Show(BannerCard());
  Image after = Shot();
  MaybeSave("card_banner.png", after);
  const int strip = static_cast<int>(OverlayCard::kBannerHeight);
  EXPECT_EQ(DifferingRows(before, after, 0, 1280 - strip), 0);
  EXPECT_EQ(DifferingRows(before, after, 1280 - strip, 1280), strip);
}

TEST_F(RendererTest, ADisabledCardButtonIsGreyedAndAnEnabledOneShowsTheAccent) {
  e.Build([&] { AddCamera(ToColor(kBlack)); });
  e.Overlays().Show(AdvertCard());
  Image img = Shot();
  // Just inside the left end of each button, clear of its label.
  EXPECT_TRUE(PixelIs(img, 360 - 180 + 24, 640 + 360, {242, 115, 38}, 8)) << "Install";
  Rgb off = At(img, 360 - 130 + 24, 640 + 470);
  EXPECT_LT(std::abs(off.r - off.b), 12) << "Close is grey";
}

}  // namespace
}  // namespace tw
