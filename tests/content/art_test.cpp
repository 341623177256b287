/*
 * Tests the painter, the kit of sprites painted with it, and the painting of those sprites on
 * demand. Painter tests compare single pixels or the summed alpha with geometry worked out by
 * hand. Kit tests read sprites of one shared kit, where reading a sprite's image is what gets it
 * painted, and compare some with stored hashes and PNG files. The on-demand tests build kits of
 * their own, because they measure what has been painted so far and how much memory it holds.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "content/Scenes.h"
#include "content/art/ArtKit.h"
#include "content/art/Painter.h"
#include "platform/engine.h"

namespace tw::art {
namespace {

constexpr float kPi = 3.14159265f;

// Each pixel's alpha is the share of it that is covered, so for an opaque colour the sum is the
// painted area in square pixels.
float SumAlpha(const Painter& p) {
  float sum = 0;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) sum += p.Pixel(x, y).a;
  return sum;
}

void ExpectColorNear(Color got, Color want, float tol) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
  EXPECT_NEAR(got.a, want.a, tol);
}

// ---------------------------------------------------------------------------
// Painter

TEST(PainterTest, AFilledCircleCoversPiRSquared) {
  struct Case {
    float cx, cy, r, tolerance;  // tolerance as a share of the area
  };
  // Small circles get a wider tolerance: 1% of radius 3.5 is about 0.4 pixels of area, while 0.1%
  // of radius 40 is about 5. Two of the centres lie off the pixel grid, so the coverage can't rely
  // on symmetry.
  const Case cases[] = {
      {32, 32, 3.5f, 0.01f}, {32.3f, 31.7f, 10, 0.003f}, {64.5f, 64.25f, 40, 0.001f}};
  for (const Case& c : cases) {
    Painter p(130, 130);
    Path circle;
    circle.AddCircle(c.cx, c.cy, c.r);
    p.Fill(circle, Color::White());
    float area = kPi * c.r * c.r;
    EXPECT_NEAR(SumAlpha(p), area, area * c.tolerance) << "radius " << c.r;
  }
}

TEST(PainterTest, EdgePixelsArePartlyCoveredByTheShareInside) {
  Painter p(40, 20);
  Path rect;
  rect.AddRect(10.25f, 5, 20, 10);  // from x 10.25 to 30.25
  p.Fill(rect, Color::White());
  // Pixel 10 spans x 10 to 11 and the shape starts at 10.25, which leaves 0.75 inside; pixel 30
  // keeps only the 0.25 up to 30.25.
  EXPECT_NEAR(p.Pixel(10, 8).a, 0.75f, 1e-4f);
  EXPECT_NEAR(p.Pixel(30, 8).a, 0.25f, 1e-4f);
  EXPECT_NEAR(p.Pixel(20, 8).a, 1.f, 1e-5f);
  EXPECT_EQ(p.Pixel(9, 8).a, 0.f);
  // Row 4 ends at y 5, just where the rectangle begins, so nothing may leak into it.
  EXPECT_EQ(p.Pixel(20, 4).a, 0.f);

  // Round edges: a ring of partial pixels, about one per pixel of circumference.
  Painter q(64, 64);
  Path circle;
  circle.AddCircle(32, 32, 20);
  q.Fill(circle, Color::White());
  int partial = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (float a = q.Pixel(x, y).a; a > 0.02f && a < 0.98f) ++partial;
  // The circumference is 2 * pi * 20, about 126, so between roughly 101 and 201 partial pixels
  // pass. A hard edge would give none, a blurred one too many.
  EXPECT_GT(partial, 2 * kPi * 20 * 0.8f);
  EXPECT_LT(partial, 2 * kPi * 20 * 1.6f);
  EXPECT_NEAR(q.Pixel(32, 32).a, 1.f, 1e-5f);
  EXPECT_EQ(q.Pixel(2, 2).a, 0.f);
}

TEST(PainterTest, AlphaOverInStraightAlphaMatchesTheHandWorkedTable) {
  struct Case {
    const char* what;
    Color dst, src, want;
  };
  // Worked example, half red over half blue: alpha is 0.5 + 0.5 * 0.5 = 0.75, red is 0.5 / 0.75 =
  // 2/3 and blue is 0.25 / 0.75 = 1/3. The division by the resulting alpha is what makes it
  // straight alpha.
  const Case cases[] = {
      {"opaque over anything is the source", {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}},
      {"clear over anything leaves it",
       {0.2f, 0.4f, 0.6f, 0.8f},
       {1, 1, 1, 0},
       {0.2f, 0.4f, 0.6f, 0.8f}},
      {"half red over opaque blue is purple", {0, 0, 1, 1}, {1, 0, 0, 0.5f}, {0.5f, 0, 0.5f, 1}},
      {"half white over nothing stays white, half seen",
       {0, 0, 0, 0},
       {1, 1, 1, 0.5f},
       {1, 1, 1, 0.5f}},
      {"half red over half blue", {0, 0, 1, 0.5f}, {1, 0, 0, 0.5f}, {2.f / 3, 0, 1.f / 3, 0.75f}},
      {"quarter black over opaque white", {1, 1, 1, 1}, {0, 0, 0, 0.25f}, {0.75f, 0.75f, 0.75f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same row is checked three ways: the blend function alone, a fill over a cleared canvas,
    // and the exported bytes. The last gets a tolerance of one byte step because of rounding.
    ExpectColorNear(BlendOver(c.dst, c.src), c.want, 1e-5f);
    Painter p(4, 4);
    p.Clear(c.dst);
    Path all;
    all.AddRect(0, 0, 4, 4);
    p.Fill(all, c.src);
    ExpectColorNear(p.Pixel(1, 1), c.want, 1e-5f);
    Image img = p.ToImage();
    const uint8_t* px = img.At(1, 1);
    ExpectColorNear({px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f}, c.want,
                    1.f / 255);
  }
}

TEST(PainterTest, ShapesOfOnePathMergeAndAHoleCutsThrough) {
  Painter p(80, 40);
  Path two;
  two.AddCircle(25, 20, 15).AddCircle(45, 20, 15);
  // The circles overlap around x 35. Blended one after the other they would reach 0.5 + 0.5 * 0.5
  // = 0.75 there.
  p.Fill(two, Paint::Solid(Color::White()), 0.5f);
  EXPECT_NEAR(p.Pixel(35, 20).a, 0.5f, 1e-4f) << "the overlap is not painted twice";
  EXPECT_NEAR(p.Pixel(15, 20).a, 0.5f, 1e-4f);

  Painter q(40, 40);
  Path ring;
  // The hole applies to the circle added last; the rectangle before it stays solid, which leaves
  // 1600 - 314 = 1286 pixels.
  ring.AddRect(0, 0, 40, 40).AddCircle(20, 20, 10).AsHole();
  q.Fill(ring, Color::White());
  EXPECT_NEAR(q.Pixel(20, 20).a, 0.f, 1e-5f);
  EXPECT_NEAR(q.Pixel(2, 2).a, 1.f, 1e-5f);
  EXPECT_NEAR(SumAlpha(q), 1600 - kPi * 100, 2.f);
}

TEST(PainterTest, AThickLineCoversItsCapsule) {
  Painter p(100, 40);
  Path line;
  line.AddStroke({{20, 20}, {50, 20}, {80, 20}}, 10);
  p.Fill(line, Color::White());
  // A 60 x 10 body plus two half discs of radius 5, about 678.5 in all. The middle point lies on
  // the line and must not add area of its own.
  EXPECT_NEAR(SumAlpha(p), 60 * 10 + kPi * 25, 2.f);
  EXPECT_NEAR(p.Pixel(50, 16).a, 1.f, 1e-4f);
  EXPECT_EQ(p.Pixel(50, 26).a, 0.f);
}

TEST(PainterTest, GradientsRunFromTheirFirstToTheirLastColour) {
  Painter p(101, 10);
  Path all;
  all.AddRect(0, 0, 101, 10);
  // The ends sit on the centres of the first and last pixel, so pixel x gets exactly x / 100.
  p.Fill(all, Paint::Linear({0.5f, 0}, {100.5f, 0}, Color::Black(), Color::White()));
  EXPECT_NEAR(p.Pixel(0, 5).r, 0.f, 0.002f);
  EXPECT_NEAR(p.Pixel(50, 5).r, 0.5f, 0.002f);
  EXPECT_NEAR(p.Pixel(100, 5).r, 1.f, 0.002f);
  for (int x = 1; x < 101; ++x) EXPECT_GE(p.Pixel(x, 5).r, p.Pixel(x - 1, 5).r);

  // A fade to clear keeps its colour (no dark fringe) while the alpha falls.
  Painter q(41, 41);
  Path disc;
  disc.AddCircle(20.5f, 20.5f, 20);
  q.Fill(disc, Paint::Radial({20.5f, 20.5f}, 20, Color::Hex(0xFF8000), Color::Hex(0xFF8000, 0)));
  // Its centre is 10 pixels from the middle of a radius of 20, so the fade is half way there.
  Color mid = q.Pixel(30, 20);
  EXPECT_NEAR(mid.a, 0.5f, 0.03f);
  EXPECT_NEAR(mid.g, 128 / 255.f, 0.01f);
  EXPECT_NEAR(q.Pixel(20, 20).a, 1.f, 0.01f);
}

TEST(PainterTest, TheTransformMovesTurnsAndScalesShapesAndGradients) {
  Painter p(60, 60);
  p.Save();
  // The call made last acts on the shape first: the local point (10, 0) is scaled to (20, 0),
  // turned to (0, 20) and moved to (30, 50).
  p.Translate(30, 30);
  p.Rotate(90);  // +x now points down the canvas
  p.Scale(2);
  Path bar;
  bar.AddRect(0, -1, 10, 2);  // 20 x 4 pixels, going down from the centre
  p.Fill(bar, Paint::Linear({0, 0}, {10, 0}, Color::Black(), Color::White()));
  p.Restore();
  EXPECT_NEAR(SumAlpha(p), 80, 0.5f);
  EXPECT_NEAR(p.Pixel(30, 48).a, 1.f, 1e-4f);
  EXPECT_EQ(p.Pixel(40, 30).a, 0.f);
  EXPECT_LT(p.Pixel(30, 31).r, 0.1f);
  // The gradient moves with the shape: the centre of row 48 is (48.5 - 30) / 2 = 9.25 in local
  // units, so the value is about 0.925.
  EXPECT_GT(p.Pixel(30, 48).r, 0.85f);
}

TEST(PainterTest, AClipKeepsPaintInsideItsPath) {
  Painter p(40, 40);
  Path left;
  left.AddRect(0, 0, 20, 40);
  p.PushClip(left);
  Path all;
  all.AddRect(0, 0, 40, 40);
  p.Fill(all, Color::White());
  p.PopClip();
  EXPECT_NEAR(p.Pixel(10, 10).a, 1.f, 1e-5f);
  EXPECT_EQ(p.Pixel(30, 10).a, 0.f);
  // This fill also shows that the clipped one left the right half untouched: half white over
  // nothing gives 0.5 there, anything else would give more.
  p.Fill(all, Paint::Solid(Color::White()), 0.5f);  // the clip is gone
  EXPECT_NEAR(p.Pixel(30, 10).a, 0.5f, 1e-5f);
}

TEST(PainterTest, ASoftShadowKeepsTheShapesWeightAndLiesWhereItWasMoved) {
  Painter p(100, 100);
  Path square;
  square.AddRect(30, 30, 20, 20);
  // Blur 4, moved by (10, 6): the square lands on x 40 to 60 and y 36 to 56. Blurring only spreads
  // the alpha, so the sum stays near 20 * 20 = 400.
  p.Shadow(square, Color::Black(), 4, 10, 6);
  EXPECT_NEAR(SumAlpha(p), 400, 8.f);
  EXPECT_NEAR(p.Pixel(50, 46).a, 1.f, 0.05f);  // the middle of the moved square
  // The centre of this pixel is 1.5 beyond the moved edge at x 60, where a blurred edge has
  // dropped below half but not to nothing.
  EXPECT_GT(p.Pixel(61, 46).a, 0.05f);         // soft beyond its edge
  EXPECT_LT(p.Pixel(61, 46).a, 0.5f);
  EXPECT_EQ(p.Pixel(5, 5).a, 0.f);
}

TEST(PainterTest, AnOutlineRingsTheArtFromBehind) {
  Painter p(40, 40);
  Path dot;
  dot.AddCircle(20, 20, 8);
  p.Fill(dot, Color::White());
  p.AddOutline(3, Color::Black());
  ExpectColorNear(p.Pixel(20, 20), Color::White(), 1e-4f);
  ExpectColorNear(p.Pixel(20, 10), Color::Black(), 0.03f);  // centre 1.5 px outside the edge
  EXPECT_NEAR(p.Pixel(20, 9).a, 0.5f, 0.05f);               // the rim's soft rim
  // The dot and its outline end 8 + 3 = 11 pixels from the centre; this pixel is about 15.5 away.
  EXPECT_EQ(p.Pixel(20, 4).a, 0.f);
}

TEST(PainterTest, DrawImageShrinksByAveraging) {
  Image img(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t v = (x + y) % 2 ? 255 : 0;
      uint8_t* px = img.At(x, y);
      px[0] = px[1] = px[2] = v;
      px[3] = 255;
    }
  Painter p(4, 4);
  p.DrawImage(img, 0, 0, 0.5f);
  // At half size each target pixel covers a 2 x 2 block of the checkerboard, two white and two
  // black, hence 0.5. Picking a single source pixel would give 0 or 1.
  ExpectColorNear(p.Pixel(1, 2), {0.5f, 0.5f, 0.5f, 1}, 1e-4f);
}

// ---------------------------------------------------------------------------
// The kit

class ArtKitTest : public ::testing::Test {
 protected:
  // One kit serves the whole suite, so a picture painted by one test is still painted in the next.
  // Tests that need an untouched kit have to make their own.
  static void SetUpTestSuite() { kit_ = new ArtKit(MakeArtKit()); }
  static void TearDownTestSuite() {
    delete kit_;
    kit_ = nullptr;
  }
  static const ArtKit& Kit() { return *kit_; }

  // Height of the painted part, in units.
  static float PaintedHeight(const SpriteRef& s) {
    // If no pixel has alpha above 32, top and bottom keep their starting values and the result is
    // negative, which fails any lower limit. Rows 10 to 109 at 100 pixels per unit give (109 - 10
    // + 1) / 100 = 1.
    const Image& img = *s->image;
    int top = img.height, bottom = -1;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.At(x, y)[3] > 32) top = std::min(top, y), bottom = std::max(bottom, y);
    return (bottom - top + 1) / s->pixelsPerUnit;
  }

 private:
  static ArtKit* kit_;
};
ArtKit* ArtKitTest::kit_ = nullptr;

TEST_F(ArtKitTest, EverySpriteIsNamedOnceAndHasVisiblePixels) {
  auto all = Kit().All();
  EXPECT_GE(all.size(), 90u);
  std::set<std::string> names;
  std::set<uint32_t> ids;
  for (const auto& [name, sprite] : all) {
    SCOPED_TRACE(name);
    // Stops the test here on an empty sprite or picture, as everything below reads through both.
    ASSERT_TRUE(sprite && sprite->image);
    EXPECT_TRUE(names.insert(name).second) << "listed twice";
    EXPECT_TRUE(ids.insert(sprite->id).second);
    EXPECT_EQ(sprite->name, name);
    const Image& img = *sprite->image;
    ASSERT_GT(img.width, 0);
    ASSERT_GT(img.height, 0);
    EXPECT_GT(sprite->pixelsPerUnit, 0);
    int visible = 0;
    // Starts at 3 and steps by 4 to visit only the alpha bytes.
    for (size_t i = 3; i < img.rgba.size(); i += 4) visible += img.rgba[i] > 16;
    EXPECT_GT(visible, static_cast<int>(img.rgba.size() / 4 / 50)) << "at least 2% of it shows";
  }
}

TEST_F(ArtKitTest, SixThemesEachWithSkyGroundAndSixLayersAcrossTheView) {
  std::set<std::string> names;
  for (int i = 0; i < kBackgroundCount; ++i) {
    // The reference points into the shared kit, which outlives the test.
    const Background& bg = Kit().backgrounds[i];
    SCOPED_TRACE(bg.name);
    EXPECT_TRUE(names.insert(bg.name).second);
    EXPECT_EQ(bg.sky.a, 1.f);
    EXPECT_EQ(bg.ground.a, 1.f);
    ASSERT_TRUE(bg.backdrop);
    ASSERT_TRUE(bg.thumbnail);
    for (int k = 0; k < kLayerCount; ++k) {
      ASSERT_TRUE(bg.layers[k]) << "layer " << k;
      EXPECT_GE(bg.layers[k]->WidthUnits(), 10.f) << "as wide as the view, layer " << k;
    }
    // The view reaches 8.9 above and below the camera centre, where the pivots are:
    // the sky glow covers all of it and the nearest layer reaches past its bottom.
    auto bottom = [](const SpriteRef& s) { return -s->pivotY * s->HeightUnits(); };
    // The pivot is a share of the height counted up from the bottom edge: with pivotY 0.5 and a
    // height of 17.8 the picture runs from -8.9 to 8.9.
    auto top = [](const SpriteRef& s) { return (1 - s->pivotY) * s->HeightUnits(); };
    EXPECT_LE(bottom(bg.layers[0]), -8.9f);
    EXPECT_GE(top(bg.layers[0]), 8.9f);
    EXPECT_LE(bottom(bg.layers[kLayerCount - 1]), -8.9f);
  }
  EXPECT_EQ(names.size(), 6u);
}

TEST_F(ArtKitTest, TheNinjaPosesAreAboutOneUnitTall) {
  for (const SpriteRef& s : {Kit().ninjaWall, Kit().ninjaLeap, Kit().ninjaFall, Kit().spikeNinja,
                             Kit().bombNinja, Kit().runningNinja}) {
    SCOPED_TRACE(s->name);
    EXPECT_EQ(s->pixelsPerUnit, 100);
    // The leap may be lower than the other poses; the upper limit is the same for all of them.
    EXPECT_GE(PaintedHeight(s), s == Kit().ninjaLeap ? 0.75f : 0.9f);
    EXPECT_LE(PaintedHeight(s), 1.28f);
  }
}

TEST_F(ArtKitTest, CharactersPropsAndEffectsAreNotCutOffAtTheirEdges) {
  // Pieces that meet something at their edge: the shaft pieces, the fill, and the
  // roofs, whose left end sits on the wall.
  const std::set<std::string> fullBleed = {"wall",    "ground", "white",     "progressFill", "vine",
                                           "lantern", "banner", "roofShort", "roofLong"};
  for (const auto& [name, sprite] : Kit().All()) {
    // The rfind call starting at 0 is a prefix test, so every sprite whose name begins with "bg"
    // is skipped along with the listed ones.
    if (fullBleed.count(name) || name.rfind("bg", 0) == 0) continue;
    SCOPED_TRACE(name);
    const Image& img = *sprite->image;
    int worst = 0;
    // Keeps the highest alpha found on the four border lines. The unary plus turns the bytes into
    // int, so that all values in the list given to max share one type.
    for (int x = 0; x < img.width; ++x)
      worst = std::max({worst, +img.At(x, 0)[3], +img.At(x, img.height - 1)[3]});
    for (int y = 0; y < img.height; ++y)
      worst = std::max({worst, +img.At(0, y)[3], +img.At(img.width - 1, y)[3]});
    EXPECT_LT(worst, 40) << "the picture runs into its border";
  }
}

TEST_F(ArtKitTest, TheWallIsOneSectionTallAndTilesUpwards) {
  const SpriteRef& wall = Kit().wall;
  EXPECT_NEAR(wall->WidthUnits(), 0.8f, 1e-4f);
  EXPECT_NEAR(wall->HeightUnits(), 13.4f, 1e-4f);
  const Image& img = *wall->image;
  // Sections stack, so the bottom row of one copy rests on the top row of the copy below. The two
  // rows may differ by at most 24 in each colour channel, or a seam would show.
  for (int x = 0; x < img.width; ++x) {
    const uint8_t* top = img.At(x, 0);
    const uint8_t* bottom = img.At(x, img.height - 1);
    EXPECT_EQ(top[3], 255);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(top[c], bottom[c], 24) << "column " << x;
  }
}

TEST_F(ArtKitTest, TintablePiecesArePaintedNearWhite) {
  for (const SpriteRef& s : {Kit().ground, Kit().footDust, Kit().white}) {
    SCOPED_TRACE(s->name);
    const Image& img = *s->image;
    double sum = 0, weight = 0;
    // The mean brightness is weighted by alpha, so clear pixels don't count whatever colour they
    // hold: one white pixel beside a clear black one gives 1.0, not 0.5.
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
      double a = img.rgba[i + 3] / 255.0;
      sum += a * (img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2]) / (3 * 255.0);
      weight += a;
    }
    ASSERT_GT(weight, 0);
    EXPECT_GT(sum / weight, 0.75);
  }
}

TEST_F(ArtKitTest, FourBoostKindsHaveTheirOwnColourAuraAndPip) {
  std::set<uint32_t> colours;
  for (int k = 0; k < kBoostKinds; ++k) {
    Color c = Kit().boostColors[k];
    // Packed to 8 bits a channel, so two colours that differ by less than a byte step may count as
    // the same and fail the size check below.
    colours.insert((static_cast<uint32_t>(c.r * 255) << 16) |
                   (static_cast<uint32_t>(c.g * 255) << 8) | static_cast<uint32_t>(c.b * 255));
    EXPECT_TRUE(Kit().boostAura[k]);
    EXPECT_TRUE(Kit().boostPip[k]);
  }
  EXPECT_EQ(colours.size(), 4u);
}

TEST_F(ArtKitTest, PaintingTheKitAgainGivesTheSamePictures) {
  ArtKit again = MakeArtKit();
  // The lists are compared by index, so the order of the sprites has to be repeatable as well as
  // their pixels.
  auto a = Kit().All(), b = again.All();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].first, b[i].first);
    EXPECT_TRUE(a[i].second->image->rgba == b[i].second->image->rgba) << a[i].first;
  }
}

TEST_F(ArtKitTest, TheContactSheetHasACellForEverySprite) {
  Image sheet = ContactSheet(Kit());
  // Cells are 200 pixels square; the integer division counts only whole ones.
  size_t cells = static_cast<size_t>(sheet.width / 200) * (sheet.height / 200);
  EXPECT_GE(cells, Kit().All().size());
  EXPECT_EQ(sheet.At(0, 0)[3], 255);
}

// ---------------------------------------------------------------------------
// The art as players know it: a few pictures against references recorded from
// the kit as it was painted at start-up before pictures were painted on demand.
// Pictures painted the same way must come out bit for bit (their hashes); the
// miniatures of the themes, now painted at their own size instead of shrunk
// from the layers, must stay close to the old ones (small PNGs in data/art/).

uint64_t Fnv(const Image& img) {
  // Each byte is xored in and the hash multiplied, wrapping at 64 bits. Width and height go first,
  // lowest byte first, so a 2 x 8 and an 8 x 2 picture with equal bytes differ. The recorded
  // hashes depend on these constants and this order.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
  for (int v : {img.width, img.height})
    for (int i = 0; i < 4; ++i) mix(static_cast<uint8_t>(v >> (8 * i)));
  for (uint8_t b : img.rgba) mix(b);
  return h;
}

// Averages blocks of `k` x `k` pixels (straight alpha, as the PNG keeps it).
Image Shrink(const Image& img, int k) {
  // Rows and columns left over when the size is not a multiple of `k` are dropped.
  Image out(img.width / k, img.height / k);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int j = 0; j < k; ++j)
          for (int i = 0; i < k; ++i) sum += img.At(x * k + i, y * k + j)[c];
        // Adding half the divisor rounds to nearest: for k = 2 a sum of 10 becomes (10 + 2) / 4 =
        // 3, where plain division would give 2.
        out.At(x, y)[c] = static_cast<uint8_t>((sum + k * k / 2) / (k * k));
      }
  return out;
}

bool ReadPng(const std::string& file, Image& out) {
  png_image png{};
  // libpng wants the version set before the first call. That call reads only the header, and the
  // format chosen after it makes the second one convert to 8-bit RGBA.
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return false;
  png.format = PNG_FORMAT_RGBA;
  out = Image(static_cast<int>(png.width), static_cast<int>(png.height));
  // A row stride of 0 means rows packed without gaps, which is how the buffer was sized. A result
  // of 0 is failure.
  return png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

std::string ReferenceDir() { return std::string(TW_SOURCE_DIR) + "/tests/content/data/art/"; }

// Null when no sprite has that name, so callers with an uncertain name must check it.
SpriteRef Named(const ArtKit& kit, const std::string& name) {
  for (const auto& [n, s] : kit.All())
    if (n == name) return s;
  return nullptr;
}

TEST_F(ArtKitTest, PicturesPaintedAsBeforeAreTheSameBitForBit) {
  const std::map<std::string, uint64_t> want = {
      {"avatar3", 0x16359d3edf846f78ull},      {"bg1.layer3", 0xc0591e23a40e6c3ull},
      {"bg1.layer6", 0x7042ab5c5287cbb8ull},   {"bg4.layer2", 0x9ae3fb3612ed44ccull},
      {"bg6.layer1", 0xf27bc6eb79375d22ull},   {"bombNinja", 0x8ed9eadc0a29ffabull},
      {"ground", 0xcd4db2e03563455full},       {"iconSound", 0xefa2588d56580ff9ull},
      {"ninjaWall", 0x6575e3026a3c9e7eull},    {"panel", 0xd7b6a819acc53090ull},
      {"progressFill", 0xc8aa5935c9925363ull}, {"wall", 0x5263f94026bff058ull},
  };
  for (const auto& [name, hash] : want) {
    SpriteRef s = Named(Kit(), name);
    ASSERT_TRUE(s) << name;
    // The message prints the hash actually found, in hex like the table. A picture changed on
    // purpose needs its entry replaced.
    EXPECT_EQ(Fnv(*s->image), hash) << name << std::hex << ": 0x" << Fnv(*s->image);
  }
}

TEST_F(ArtKitTest, TheMiniaturesOfTheThemesLookAsBefore) {
  // Halved, as the references keep them: the backdrop as it was, the shop
  // thumbnail as the shop showed the old one, shrunk to 150 x 266.
  struct Case {
    const char* reference;
    // A pointer to member lets one loop check both kinds of miniature; it is applied to each theme
    // with `.*` below.
    SpriteRef Background::*sprite;
  };
  const Case cases[] = {{"backdrop", &Background::backdrop}, {"shop", &Background::thumbnail}};
  for (const Case& c : cases)
    for (int i = 0; i < kBackgroundCount; ++i) {
      const SpriteRef& mini = Kit().backgrounds[i].*c.sprite;
      SCOPED_TRACE(mini->name);
      Image got = Shrink(*mini->image, 2);
      Image want;
      ASSERT_TRUE(ReadPng(ReferenceDir() + c.reference + std::to_string(i + 1) + ".png", want));
      // Must stop on a different size, since the loop below walks both buffers with one index.
      ASSERT_EQ(got.width, want.width);
      ASSERT_EQ(got.height, want.height);
      // Edges of shapes may move by a fraction of a pixel; the picture may not.
      double sum = 0;
      int far = 0;
      for (size_t k = 0; k < got.rgba.size(); ++k) {
        // The bytes are promoted to int before the subtraction, so 10 - 12 is -2 and not 254.
        int d = std::abs(got.rgba[k] - want.rgba[k]);
        sum += d;
        far += d > 48;
      }
      EXPECT_LT(sum / static_cast<double>(got.rgba.size()), 3.0) << "mean difference of a channel";
      // At most half a percent of the channels may be far off: a picture of 150 x 266 has 159,600
      // channels, so fewer than 798. The mean alone could hide a small spot that is entirely
      // wrong.
      EXPECT_LT(far, static_cast<int>(got.rgba.size() / 200)) << "channels off by more than 48";
    }
}

// ---------------------------------------------------------------------------
// Painting on demand

TEST(ArtOnDemandTest, AFreshKitHasPaintedNothingAndKnowsEverySizeBeforeThePixels) {
  ArtKit kit = MakeArtKit();
  EXPECT_LE(kit.ResidentBytes(), 64u) << "only the 4 x 4 white square";
  for (const auto& [name, sprite] : kit.All()) {
    SCOPED_TRACE(name);
    // Sizes are taken before the image is read below; the other way round they could come from the
    // finished picture.
    const int w = sprite->Width(), h = sprite->Height();
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    const Image& img = *sprite->image;  // a wrong promise stops the program
    EXPECT_EQ(img.width, w);
    EXPECT_EQ(img.height, h);
  }
  EXPECT_GT(kit.ResidentBytes(), 10'000'000u);
  // The run's deep ground is tinted with the ground's lower edge without painting it.
  const Image& ground = *kit.ground->image;
  const uint8_t* edge = ground.At(ground.width / 2, ground.height - 1);
  const Color base = kit.groundBase;
  // Rounds as the comparison needs: the colour is held as floats, the picture as bytes.
  EXPECT_EQ(edge[0], std::lround(base.r * 255));
  EXPECT_EQ(edge[1], std::lround(base.g * 255));
  EXPECT_EQ(edge[2], std::lround(base.b * 255));
}

TEST(ArtOnDemandTest, AThemeNoLongerShownIsDroppedAndPaintedAgainTheSame) {
  ArtKit kit = MakeArtKit();
  const SpriteRef& a = kit.backgrounds[0].layers[2];
  const SpriteRef& b = kit.backgrounds[3].layers[1];
  const uint64_t before = Fnv(*a->image);
  // Only called to read the picture and so get it painted; the hash is not needed.
  Fnv(*b->image);
  const size_t both = kit.ResidentBytes();
  kit.KeepTheme(3);
  EXPECT_FALSE(a->image.Painted());
  EXPECT_TRUE(b->image.Painted());
  // Exactly the dropped layer's bytes are gone, at four bytes a pixel.
  EXPECT_EQ(kit.ResidentBytes(), both - static_cast<size_t>(a->Width()) * a->Height() * 4);
  EXPECT_EQ(Fnv(*a->image), before);
  // Pictures that are not layers stay, whatever the theme.
  Fnv(*kit.ninjaWall->image);
  Fnv(*kit.backgrounds[0].thumbnail->image);
  // The pictures above are painted before the switch, so it has something to spare, and the layer
  // of theme 3, kept last time, must now go.
  kit.KeepTheme(5);
  EXPECT_TRUE(kit.ninjaWall->image.Painted());
  EXPECT_TRUE(kit.backgrounds[0].thumbnail->image.Painted());
  EXPECT_FALSE(b->image.Painted());
}

TEST(ArtOnDemandTest, TheCanvasesOfAFramesPaintingAreKeptBoundedUntilReleased) {
  ArtKit kit = MakeArtKit();
  // Paints a whole theme through one kit, so its canvases get the chance to pile up.
  for (const SpriteRef& layer : kit.backgrounds[1].layers) Fnv(*layer->image);
  Fnv(*kit.backgrounds[1].backdrop->image);
  const size_t kept = kit.KeptCanvasBytes();
  EXPECT_GT(kept, 0u);
  // About one layer's canvas, not one per picture.
  EXPECT_LE(kept, 12u << 20);
  // Pictures painted on reused canvases are the same as on fresh ones.
  ArtKit fresh = MakeArtKit();
  // These are painted while the kit still holds canvases from the loop above, so leftovers from an
  // earlier picture would change the hash.
  for (const SpriteRef& s : {kit.backgrounds[0].layers[2], kit.backgrounds[1].layers[4]})
    EXPECT_EQ(Fnv(*s->image), Fnv(*Named(fresh, s->name)->image)) << s->name;
  kit.ReleaseCanvases();
  EXPECT_EQ(kit.KeptCanvasBytes(), 0u);
}

TEST(ArtOnDemandTest, ScenesRunWithoutDrawingPaintNothing) {
  for (const char* scene : {kBootScene, "2.Home", "3.GamePlay"}) {
    SCOPED_TRACE(scene);
    // The kit and the content are declared before the engine and so outlive it, as the scenes
    // reach the art through a plain pointer.
    ArtKit kit = MakeArtKit();
    Content content;
    content.art = &kit;
    Engine e{1};
    e.Logger().SetStdout(false);
    RegisterScenes(e, content);
    e.Scenes().LoadScene(scene);
    // Two seconds of game time, so that work done in later frames is caught too, not just the
    // loading.
    for (int i = 0; i < 120; ++i) e.Frame(1.0 / 60);
    // Makes sure the scene really came up; an empty one would paint nothing either and prove
    // nothing.
    EXPECT_TRUE(e.Find("Canvas") || e.Find("Main Camera"));
    EXPECT_LE(kit.ResidentBytes(), 64u);
  }
}

}  // namespace
}  // namespace tw::art
