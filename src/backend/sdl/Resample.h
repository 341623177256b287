// Resizing pictures ahead of drawing, for the software path: a blit at 1:1 is
// many times cheaper there than a stretched one, so still sprites are drawn
// from copies made at the size they appear.
//   Image small = Resample(big, 92, 92, /*mirror=*/true);
// Shrinking averages the covered area; growing interpolates linearly. Colours
// are weighted by their alpha, so transparent pixels do not darken the edges.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace tw {

// `image` at `width` x `height` (both at least 1), mirrored left to right when asked.
Image Resample(const Image& image, int width, int height, bool mirror);
// The same pixels as ARGB words (what the compositor lays down), made
// straight into `out` without an Image in between.
void ResampleArgb(const Image& image, int width, int height, bool mirror,
                  std::vector<uint32_t>& out);

}  // namespace tw
