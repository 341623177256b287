// SDL's linear stretch (SDL_SoftStretchLinear), to the unit, a pixel at a
// time: its SSE2 arithmetic blends the two rows first, kept at 7 bits more,
// then the two columns. Any rect of the stretched picture comes out as it
// would stretched whole.
//   AxisSamples xs, ys;  xs.Make(srcW, dstW);  ys.Make(srcH, dstH);
//   out = StretchedPixel(row(ys.first[j]), row(ys.first[j] + 1), xs.first[i], xs.weight[i], fy);
#pragma once
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw::sdl {

// Where each of `dst` pixels along one axis samples `src` pixels: the first
// of the two it blends and the second's weight out of 128.
struct AxisSamples {
  int src = 0, dst = 0;
  std::vector<int> first;
  std::vector<uint8_t> weight;
  std::vector<uint8_t> pad;  // past the source's edge: both samples are the edge pixel
  void Make(int srcCount, int dstCount);
};

// One stretched pixel from the pixel pairs at `x` of two source rows, `fx`
// and `fy` the weights (of 128) of the right and the lower one. Channels are
// blended alike whatever their order.
inline uint32_t StretchedPixel(const uint32_t* r0, const uint32_t* r1, int x, int fx, int fy) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i a =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + x)), zero);
  const __m128i b =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + x)), zero);
  const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(128 - fy))),
                                  _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(fy))));
  // Each channel of the left pixel beside the same of the right one.
  const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
  const __m128i w = _mm_set_epi16(static_cast<short>(fx), static_cast<short>(128 - fx),
                                  static_cast<short>(fx), static_cast<short>(128 - fx),
                                  static_cast<short>(fx), static_cast<short>(128 - fx),
                                  static_cast<short>(fx), static_cast<short>(128 - fx));
  __m128i s = _mm_srli_epi32(_mm_madd_epi16(pairs, w), 14);
  s = _mm_packs_epi32(s, s);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, s)));
#else
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    auto c = [shift](uint32_t p) { return static_cast<int>((p >> shift) & 0xFFu); };
    const int left = c(r0[x]) * (128 - fy) + c(r1[x]) * fy;
    const int right = c(r0[x + 1]) * (128 - fy) + c(r1[x + 1]) * fy;
    out |= static_cast<uint32_t>((left * (128 - fx) + right * fx) >> 14) << shift;
  }
  return out;
#endif
}

}  // namespace tw::sdl
