#include "backend/sdl/LinearScale.h"

#include <algorithm>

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

}  // namespace tw::sdl
