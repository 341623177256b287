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
#include "renderer_fixture.h"

namespace tw {
namespace {

using namespace test;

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

TEST_F(RendererTest, AHigherOrderDrawsOverAndEqualOrdersDrawInCreationOrder) {
  // Squares round the centre, smaller ones made so that they show only when on top.
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    AddSprite(Solid(100, 100, kBlue), {}, 5);
    AddSprite(Solid(200, 200, kGreen), {}, 0);
    AddSprite(Solid(300, 300, kRed), {}, 0);  // made after the green one: covers it
    AddSprite(Solid(400, 400, kWhite), {}, -1);
  });
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(PixelIs(img, 360, 640, kBlue));
    EXPECT_TRUE(PixelIs(img, 435, 640, kRed));
    EXPECT_TRUE(PixelIs(img, 360, 715, kRed));
    EXPECT_TRUE(PixelIs(img, 535, 640, kWhite));
    EXPECT_TRUE(PixelIs(img, 610, 640, kBlack));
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
    growing->GetTransform().SetLocalScale({1 + 0.05f * i, 1, 1});          // a new size every frame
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

// A picture painted when first asked for, counting its paintings: left half
// `left`, right half `right`, as Halves().
SpriteRef Lazy(int w, int h, Rgb left, Rgb right, int* paintings) {
  Picture pic(w, h, [=] {
    ++*paintings;
    return Halves(w, h, left, right)->image.Pixels();
  });
  return MakeSprite("lazy", std::move(pic));
}

TEST_F(RendererTest, ALargeWorldPictureGivesBackItsPixelsOnceDrawnFromItsCopies) {
  // 360 x 200 pixels (288 KB), drawn twice its size, plain and mirrored: two
  // copies, then no need of the picture itself until it is asked at a new size.
  int paintings = 0;
  SpriteRef big = Lazy(360, 200, kGreen, kYellow, &paintings);
  SpriteRenderer *plain = nullptr, *mirrored = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlue), 3.2f);
    plain = &AddSprite(big, {0, 1, 0});
    mirrored = &AddSprite(big, {0, -1, 0});
    mirrored->flipX = true;
  });
  for (int i = 0; i < 12; ++i) r->Draw(e);  // stretched until the size has held
  Image copied = Shot();
  for (int i = 0; i < 20; ++i) r->Draw(e);
  Image later = Shot();
  EXPECT_FALSE(big->image.Painted());
  EXPECT_EQ(paintings, 1);
  EXPECT_EQ(std::memcmp(copied.rgba.data(), later.rgba.data(), copied.rgba.size()), 0);
  EXPECT_TRUE(PixelIs(later, 300, 440, kGreen, 0));
  EXPECT_TRUE(PixelIs(later, 300, 840, kYellow, 0));

  plain->GetTransform().SetLocalScale({0.5f, 0.5f, 1});  // a size without a copy
  Image smaller = Shot();
  EXPECT_EQ(paintings, 2);
  EXPECT_TRUE(PixelIs(smaller, 330, 440, kGreen, 0));
  EXPECT_TRUE(PixelIs(smaller, 390, 440, kYellow, 0));
}

TEST_F(RendererTest, LargePicturesOfAScenePaintLargestFirstBeforeAnyIsDrawn) {
  // The interface's and the world's alike; a hidden world picture waits.
  std::vector<int> order;  // the widths, as painted
  auto sized = [&order](int w, int h) {
    return MakeSprite("lazy", Picture(w, h, [&order, w, h] {
                        order.push_back(w);
                        return Halves(w, h, kRed, kWhite)->image.Pixels();
                      }));
  };
  SpriteRef ground = sized(1200, 300), layer = sized(570, 743), panel = sized(640, 800);
  SpriteRef hidden = sized(600, 600), small = sized(100, 100);
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    AddSprite(ground);  // drawn first, painted after the larger layer
    AddSprite(layer);
    AddSprite(hidden).GetGameObject().SetActive(false);
    AddSprite(small);
    GameObject& card = e.Create("Card", &AddCanvas());
    AddWidget<UiImage>(card, {}, {320, 400, 0}).sprite = panel;
    card.SetActive(false);
  });
  Shot();
  EXPECT_EQ(order, (std::vector<int>{640, 570, 1200, 100}));
  EXPECT_FALSE(hidden->image.Painted());
}

TEST_F(RendererTest, SmallWorldPicturesAndInterfacePicturesKeepTheirPixels) {
  int smallPaintings = 0, uiPaintings = 0;
  SpriteRef small = Lazy(100, 100, kGreen, kYellow, &smallPaintings);  // 40 KB
  SpriteRef panel = Lazy(360, 200, kRed, kWhite, &uiPaintings);
  e.Build([&] {
    AddCamera(ToColor(kBlue), 3.2f);
    AddSprite(small);
    AddWidget<UiImage>(AddCanvas(), {0, 300, 0}, {540, 300, 0}).sprite = panel;
  });
  for (int i = 0; i < 20; ++i) r->Draw(e);
  Image img = Shot();
  EXPECT_TRUE(small->image.Painted());
  EXPECT_TRUE(panel->image.Painted());
  EXPECT_EQ(smallPaintings, 1);
  EXPECT_EQ(uiPaintings, 1);
  EXPECT_TRUE(PixelIs(img, 260, 340, kRed, 0));
  EXPECT_TRUE(PixelIs(img, 460, 340, kWhite, 0));
}

TEST_F(RendererTest, LargePicturesStretchedInOneFrameEachShowTheirOwnPixels) {
  // Growing every frame, so never copied: both are stretched as they are laid down.
  SpriteRenderer *a = nullptr, *b = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlack));
    a = &AddSprite(Halves(400, 200, kRed, kGreen), {0, 2.5f, 0});
    b = &AddSprite(Halves(400, 200, kBlue, kYellow), {0, -2.5f, 0});
  });
  for (int i = 0; i < 6; ++i) {
    a->GetTransform().SetLocalScale({1.8f - 0.01f * i, 1.8f, 1});  // 720 x 360 and less
    b->GetTransform().SetLocalScale({1.8f - 0.01f * i, 1.8f, 1});
    Image img = Shot();
    SCOPED_TRACE(i);
    EXPECT_TRUE(PixelIs(img, 200, 390, kRed, 0));
    EXPECT_TRUE(PixelIs(img, 520, 390, kGreen, 0));
    EXPECT_TRUE(PixelIs(img, 200, 890, kBlue, 0));
    EXPECT_TRUE(PixelIs(img, 520, 890, kYellow, 0));
  }
}

TEST_F(RendererTest, ACopyWithItsTintBakedIsHeldOnceAndMadeAgainWhenTheTintMoves) {
  // 64 x 64 drawn 128 wide: the copy, once its tint has held, is kept only baked.
  SpriteRenderer* sr = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlue), 3.2f);
    sr = &AddSprite(Solid(64, 64, kWhite));
    sr->color = {1, 0, 0, 0.5f};
  });
  for (int i = 0; i < 12; ++i) r->Draw(e);
  Image copied = Shot();  // from the copy, modulated as drawn
  for (int i = 0; i < 20; ++i) r->Draw(e);
  Image baked = Shot();
  EXPECT_LT(r->GetStats().copyBytes, 128 * 128 * 4 + 4096) << "the baked form alone";
  EXPECT_EQ(std::memcmp(copied.rgba.data(), baked.rgba.data(), copied.rgba.size()), 0);
  sr->color = {0, 1, 0, 1};
  Image green = Shot();
  EXPECT_TRUE(PixelIs(green, 360, 640, kGreen, 0));
  EXPECT_TRUE(PixelIs(green, 360 + 70, 640, kBlue, 0));
}

TEST_F(RendererTest, LargeInterfacePicturesOfHiddenWidgetsArePaintedAtTheScenesFirstFrame) {
  // A card shown later paints its panel before the world's pictures are held.
  int bigPaintings = 0, smallPaintings = 0;
  SpriteRef panel = Lazy(640, 420, kRed, kWhite, &bigPaintings);   // 1 MB
  SpriteRef icon = Lazy(100, 100, kRed, kWhite, &smallPaintings);  // painted when shown
  GameObject* card = nullptr;
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    GameObject& canvas = AddCanvas();
    card = &e.Create("Card", &canvas);
    AddWidget<UiImage>(*card, {}, {320, 210, 0}).sprite = panel;
    AddWidget<UiImage>(*card, {0, 300, 0}, {100, 100, 0}).sprite = icon;
    card->SetActive(false);
  });
  Image hidden = Shot();
  EXPECT_EQ(bigPaintings, 1);
  EXPECT_EQ(smallPaintings, 0);
  EXPECT_TRUE(PixelIs(hidden, 360, 640, kBlue, 0));
  card->SetActive(true);
  Image shown = Shot();
  EXPECT_EQ(bigPaintings, 1);
  EXPECT_EQ(smallPaintings, 1);
  EXPECT_TRUE(PixelIs(shown, 300, 640, kRed, 0));
  EXPECT_TRUE(PixelIs(shown, 420, 640, kWhite, 0));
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
    ::testing::Values(
        MirrorCase{"Plain", {}, {1, 1, 1}, false, false, false},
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
    EXPECT_TRUE(PixelIs(img, 375, 540, kGreen));  // plain: 360..460, green first
    EXPECT_TRUE(PixelIs(img, 445, 540, kYellow));
    EXPECT_TRUE(PixelIs(img, 340, 540, kBlue));
    EXPECT_TRUE(PixelIs(img, 345, 740, kGreen));  // mirrored: 260..360, green last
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

}  // namespace
}  // namespace tw

namespace tw {
namespace {

using namespace test;

// A 9:20 phone: the picture is 720 x 1600; the world keeps its height and is
// drawn larger (here 125 pixels a unit instead of 100), the interface keeps
// its scale and its anchored parts sit at the real edges.
TEST_F(RendererTest, ATallerScreenDrawsTheSameWorldLargerAndTheInterfaceAtItsEdges) {
  std::string error;
  r = Renderer::MakeOffscreen(&error, 1600);
  ASSERT_TRUE(r) << error;
  e.Build([&] {
    AddCamera(ToColor(kBlue));
    AddSprite(Solid(100, 100, kRed));
    GameObject& canvas = AddCanvas();
    UiImage& bar = AddWidget<UiImage>(canvas, {0, 600, 0}, {720, 40});
    bar.color = ToColor(kGreen);
    bar.GetGameObject().AddComponent<ScreenAnchor>(ScreenAnchor::Edge::Top);
  });
  e.UI().SetScreen({1600, 0, 0});
  for (const auto& [path, img] : Shots()) {
    SCOPED_TRACE(path);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1600);
    EXPECT_TRUE(PixelIs(img, 360, 800, kRed));
    EXPECT_TRUE(PixelIs(img, 300, 740, kRed)) << "62.5 pixels of half a unit";
    EXPECT_TRUE(PixelIs(img, 295, 800, kBlue));
    EXPECT_TRUE(PixelIs(img, 360, 21, kGreen)) << "20 below the top edge, as at 9:16";
    EXPECT_TRUE(PixelIs(img, 360, 58, kGreen));
    EXPECT_TRUE(PixelIs(img, 360, 18, kBlue));
    EXPECT_TRUE(PixelIs(img, 360, 62, kBlue));
  }
}

}  // namespace
}  // namespace tw
