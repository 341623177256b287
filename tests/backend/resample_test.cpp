/*
 * Checks the image scaler on tiny pictures whose results can be worked out by hand. Pixels builds
 * a source, Resample scales it with or without mirroring, and At reads one result pixel back as
 * four numbers. The last test takes Resample's output as the reference for ResampleArgb, so it
 * means little while the tests before it fail.
 */
#include "backend/sdl/Resample.h"

#include <gtest/gtest.h>

#include <array>

namespace tw {
namespace {

// The list gives the pixels row by row and must not hold more than w * h of them, as each is
// copied straight into the buffer.
Image Pixels(int w, int h, std::initializer_list<std::array<uint8_t, 4>> rgba) {
  Image img(w, h);
  size_t i = 0;
  for (const auto& p : rgba) {
    std::copy(p.begin(), p.end(), img.rgba.begin() + static_cast<long>(i));
    i += 4;
  }
  return img;
}

// Widened to int so that a failed comparison prints numbers, not characters.
std::array<int, 4> At(const Image& img, int x, int y) {
  const uint8_t* p = img.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

TEST(Resample, ShrinkingAveragesTheCoveredPixels) {
  Image img =
      Pixels(2, 2, {{255, 0, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}});
  // Red and blue each cover half the area: 255 / 2 = 127.5, which rounds up to 128.
  Image one = Resample(img, 1, 1, false);
  EXPECT_EQ(At(one, 0, 0), (std::array<int, 4>{128, 0, 128, 255}));
}

TEST(Resample, TransparentPixelsDoNotBleedTheirColourIntoTheEdge) {
  // A transparent black pixel beside opaque white: the edge is half as
  // opaque, and still white, not grey.
  Image img = Pixels(2, 1, {{0, 0, 0, 0}, {255, 255, 255, 255}});
  // The clear pixel carries no weight in the colour, so white stays 255; alpha is the plain mean,
  // 127.5 rounded to 128.
  EXPECT_EQ(At(Resample(img, 1, 1, false), 0, 0), (std::array<int, 4>{255, 255, 255, 128}));
}

TEST(Resample, MirroringSwapsLeftAndRightAtAnySize) {
  Image img = Pixels(3, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}});
  Image same = Resample(img, 3, 1, true);
  EXPECT_EQ(At(same, 0, 0), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(At(same, 2, 0), (std::array<int, 4>{255, 0, 0, 255}));
  Image wide = Resample(img, 9, 2, true);
  EXPECT_EQ(At(wide, 0, 1), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(At(wide, 8, 0), (std::array<int, 4>{255, 0, 0, 255}));
  // The centre of column 4 lies at 4.5 / 3 = 1.5 in the source, the middle of the green pixel, so
  // no neighbour mixes in.
  EXPECT_EQ(At(wide, 4, 0), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST(Resample, GrowingBlendsBetweenNeighbours) {
  Image img = Pixels(2, 1, {{0, 0, 0, 255}, {200, 200, 200, 255}});
  // Column x samples the source at (x + 0.5) / 2 - 0.5, so column 1 lands at 0.25 and gets 0.25 *
  // 200 = 50.
  Image four = Resample(img, 4, 1, false);
  EXPECT_EQ(At(four, 0, 0)[0], 0);   // outer samples sit on the outer pixels
  EXPECT_EQ(At(four, 1, 0)[0], 50);  // a quarter of the way
  EXPECT_EQ(At(four, 2, 0)[0], 150);
  EXPECT_EQ(At(four, 3, 0)[0], 200);
}

// The compositor's copies come from ResampleArgb: they must be Resample's
// pixels to the unit, growing, shrinking and mirrored, with soft edges.
TEST(Resample, ArgbWordsAreTheImagesPixels) {
  Image img(7, 5);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = static_cast<uint8_t>(x * 37);
      p[1] = static_cast<uint8_t>(y * 51);
      // Reaches 6 * 4 * 13 = 312, which the cast wraps to 56.
      p[2] = static_cast<uint8_t>(x * y * 13);
      p[3] = static_cast<uint8_t>(x == 0 ? 0 : (x + y) % 3 == 0 ? 90 : 255);
    }
  struct Case {
    int w, h;
    bool mirror;
  };
  for (const Case& c : {Case{7, 5, true}, Case{23, 31, false}, Case{3, 2, false}, Case{19, 4, true},
                        Case{1, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.mirror ? " mirrored" : ""));
    Image want = Resample(img, c.w, c.h, c.mirror);
    std::vector<uint32_t> got;
    ResampleArgb(img, c.w, c.h, c.mirror, got);
    ASSERT_EQ(got.size(), static_cast<size_t>(c.w) * c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        // Each word is 0xAARRGGBB, and rows follow one another without padding.
        const uint32_t v = got[static_cast<size_t>(y) * c.w + x];
        ASSERT_EQ(
            At(want, x, y),
            (std::array<int, 4>{static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF),
                                static_cast<int>(v & 0xFF), static_cast<int>(v >> 24)}))
            << "at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace tw
