#include "backend/sdl/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tw {

namespace {

struct Tap {
  int index;
  float weight;
};

// For each of `dst` samples along an axis of `src` pixels: the source pixels
// it draws on and how much. Weights of one sample add up to 1.
std::vector<std::vector<Tap>> AxisTaps(int src, int dst) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(dst));
  const float scale = static_cast<float>(src) / static_cast<float>(dst);
  for (int i = 0; i < dst; ++i) {
    std::vector<Tap>& t = taps[static_cast<size_t>(i)];
    if (scale > 1) {  // shrinking: the share of each pixel under [a, b)
      float a = i * scale, b = a + scale;
      for (int s = static_cast<int>(a); s < src && static_cast<float>(s) < b; ++s) {
        float w = std::min(b, s + 1.0f) - std::max(a, static_cast<float>(s));
        if (w > 0) t.push_back({s, w / scale});
      }
    } else {  // growing: the two nearest pixel centres
      float c = (i + 0.5f) * scale - 0.5f;
      int s0 = static_cast<int>(std::floor(c));
      float f = c - static_cast<float>(s0);
      t.push_back({std::clamp(s0, 0, src - 1), 1 - f});
      t.push_back({std::clamp(s0 + 1, 0, src - 1), f});
    }
  }
  return taps;
}

// The resampling itself; `store(x, y, rgba)` takes each pixel made.
template <class Store>
void ResampleInto(const Image& image, int width, int height, bool mirror, Store store) {
  const auto xs = AxisTaps(image.width, width), ys = AxisTaps(image.height, height);

  // Across first, into premultiplied floats, each source row when the rows
  // down first need it. The taps of one row down are neighbours and move only
  // down the picture, so a ring of as many rows as the widest tap holds all
  // that is still needed: a few rows, not a float copy of the whole picture.
  size_t ring = 1;
  for (const auto& t : ys) ring = std::max(ring, t.size());
  const size_t rowFloats = static_cast<size_t>(width) * 4;
  std::vector<float> rows(ring * rowFloats);
  std::vector<int> held(ring, -1);
  auto across = [&](int y) -> const float* {
    float* out = &rows[static_cast<size_t>(y) % ring * rowFloats];
    if (held[static_cast<size_t>(y) % ring] == y) return out;
    held[static_cast<size_t>(y) % ring] = y;
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : xs[static_cast<size_t>(x)]) {
        const uint8_t* p = image.At(mirror ? image.width - 1 - t.index : t.index, y);
        float a = p[3] * t.weight;
        acc[0] += p[0] * a, acc[1] += p[1] * a, acc[2] += p[2] * a, acc[3] += a;
      }
      std::copy(acc, acc + 4, &out[static_cast<size_t>(x) * 4]);
    }
    return out;
  };
  // Then down, back to straight alpha.
  std::vector<const float*> from(ring);
  for (int y = 0; y < height; ++y) {
    const std::vector<Tap>& taps = ys[static_cast<size_t>(y)];
    for (size_t i = 0; i < taps.size(); ++i) from[i] = across(taps[i].index);
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (size_t i = 0; i < taps.size(); ++i) {
        const float* p = from[i] + static_cast<size_t>(x) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * taps[i].weight;
      }
      uint8_t q[4];
      for (int c = 0; c < 3; ++c)
        q[c] = acc[3] > 0 ? static_cast<uint8_t>(std::clamp(std::lround(acc[c] / acc[3]), 0L, 255L))
                          : 0;
      q[3] = static_cast<uint8_t>(std::clamp(std::lround(acc[3]), 0L, 255L));
      store(x, y, q);
    }
  }
}

}  // namespace

Image Resample(const Image& image, int width, int height, bool mirror) {
  Image out(std::max(1, width), std::max(1, height));
  if (image.width <= 0 || image.height <= 0) return out;
  ResampleInto(image, out.width, out.height, mirror,
               [&out](int x, int y, const uint8_t* q) { std::copy(q, q + 4, out.At(x, y)); });
  return out;
}

void ResampleArgb(const Image& image, int width, int height, bool mirror,
                  std::vector<uint32_t>& out) {
  width = std::max(1, width);
  height = std::max(1, height);
  out.assign(static_cast<size_t>(width) * height, 0);
  if (image.width <= 0 || image.height <= 0) return;
  ResampleInto(image, width, height, mirror, [&out, width](int x, int y, const uint8_t* q) {
    out[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(q[3]) << 24 |
                                              static_cast<uint32_t>(q[0]) << 16 |
                                              static_cast<uint32_t>(q[1]) << 8 | q[2];
  });
}

}  // namespace tw
