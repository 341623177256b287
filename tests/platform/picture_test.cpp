/*
 * Checks a picture whose pixels are painted on demand: the size is known at once, the first
 * dereference runs the painter, and later ones reuse its image. Eight threads race for that first
 * use and must end with one painting and one address. Copies share the painted state, so dropping
 * through one handle empties the other, and the next access paints anew.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/image.h"
#include "web_support.h"

namespace tw {
namespace {

Image Filled(int w, int h, uint8_t v) {
  Image img(w, h);
  std::fill(img.rgba.begin(), img.rgba.end(), v);
  return img;
}

TEST(PictureTest, PaintsOnceOnFirstUseWhicheverThreadsAsk) {
  TW_SKIP_IN_WEB_BUILD("starts threads");
  std::atomic<int> paintings{0};
  Picture pic(3, 2, [&] {
    ++paintings;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the others arrive meanwhile
    return Filled(3, 2, 7);
  });
  EXPECT_EQ(pic.Width(), 3);
  EXPECT_EQ(pic.Height(), 2);
  EXPECT_FALSE(pic.Painted());
  EXPECT_EQ(pic.ResidentBytes(), 0u);
  std::vector<const Image*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes its own slot of a vector sized beforehand, so the results need no lock.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &*pic; });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(paintings.load(), 1);
  for (const Image* img : seen) EXPECT_EQ(img, seen[0]);
  EXPECT_EQ(pic->At(2, 1)[3], 7);
  // 3 x 2 pixels of 4 bytes each.
  EXPECT_EQ(pic.ResidentBytes(), 24u);
}

TEST(PictureTest, ADroppedPictureIsPaintedAgainAndAPaintedOneCannotBeDropped) {
  int paintings = 0;
  Picture lazy(1, 1, [&] {
    ++paintings;
    return Filled(1, 1, 9);
  });
  // Copies share the pixels; the copy is the point here.
  Picture copy = lazy;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_EQ(copy->rgba[0], 9);
  EXPECT_TRUE(lazy.Painted());
  lazy.Drop();
  EXPECT_FALSE(copy.Painted());
  EXPECT_EQ(lazy->rgba[0], 9);
  EXPECT_EQ(paintings, 2);

  Picture given(Filled(2, 2, 1));  // nothing could paint it again
  given.Drop();
  EXPECT_TRUE(given.Painted());
  EXPECT_FALSE(Picture());
  EXPECT_EQ(Picture().Width(), 0);
}

}  // namespace
}  // namespace tw
