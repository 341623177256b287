/*
 * Draws pictures onto a 32-bit ARGB surface in software, clipped to the target and a caller's
 * rectangle. LayOut cuts each row into spans of opaque or translucent pixels and leaves the clear
 * ones out, so that Compose copies or blends whole stretches. Pack refines such a layout into
 * one-colour and literal runs for ComposePacked, Bake works a tint into a copy for ComposeBaked,
 * and ComposeStretched samples a row at a time and sorts its pixels afterwards. Layouts and copies
 * describe the pixels they were made from and must be made again when those change.
 */
#include "backend/sdl/Compositor.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw::sdl {

namespace {

// floor(x / 255) for x up to 255 * 255, without a division.
constexpr uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// An Image's bytes R, G, B, A read as one little-endian word, to ARGB.
constexpr uint32_t ToArgb(uint32_t s) {
  // Alpha and green stay where they are, red and blue change places: bytes 11 22 33 FF read as
  // 0xFF332211 and become 0xFF112233.
  return (s & 0xFF00FF00u) | ((s & 0xFFu) << 16) | ((s >> 16) & 0xFFu);
}

// An Image's bytes are read as words through memcpy: no aliasing questions,
// and still one load.
inline uint32_t Word(const uint32_t* p, size_t i) {
  uint32_t v;
  std::memcpy(&v, p + i, 4);
  return v;
}

// The byte order is a template argument so that the choice falls at compile time and the pixel
// loops carry no branch for it.
template <bool kRgba>
uint32_t Load(const uint32_t* p, int i) {
  if constexpr (kRgba)
    return ToArgb(Word(p, static_cast<size_t>(i)));
  else
    return p[i];
}

// For opaque runs, whose pixels replace the target's. Only pixels already in ARGB order can be
// copied as a block; the others are reordered one by one.
template <bool kRgba>
void CopyRun(const uint32_t* __restrict src, uint32_t* __restrict dst, int n) {
  if constexpr (kRgba) {
    for (int i = 0; i < n; ++i) dst[i] = Load<true>(src, i);
  } else {
    std::memcpy(dst, src, static_cast<size_t>(n) * 4);
  }
}

// SDL's blend of a picture drawn as it is, for 0 < alpha < 255. Two channels
// share one 32-bit word (red with blue): every product stays under 2^16, so
// the lanes never carry into each other.
template <bool kRgba>
void BlendScalar(const uint32_t* __restrict src, uint32_t* __restrict dst, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t s = Load<kRgba>(src, i), d = dst[i];
    // The sums divide by 256, not 255, so the two ends of the alpha range would come out wrong: at
    // alpha 0 a target value of 200 would become 200 * 255 >> 8 = 199, and at 255 a source value
    // of 255 would become 254. Callers therefore skip clear pixels and copy opaque ones.
    uint32_t a = s >> 24, inv = 255 - a;
    uint32_t rb = ((((s & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu) +
                  ((((d & 0x00FF00FFu) * inv) >> 8) & 0x00FF00FFu);
    // Each product is shifted before the sum, and the vector code does the same; shifting the sum
    // once would round differently. Source 200 at alpha 128 over 100 gives (25600 >> 8) + (12700
    // >> 8) = 100 + 49 = 149.
    uint32_t g = ((((s >> 8) & 0xFFu) * a) >> 8) + ((((d >> 8) & 0xFFu) * inv) >> 8);
    dst[i] = 0xFF000000u | rb | (g << 8);
  }
}

// Baked pixels over `dst`, /255 as SDL's modulated blend does.
void BakedScalar(const uint32_t* __restrict src, uint32_t* __restrict dst, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t s = src[i], d = dst[i];
    uint32_t inv = 255 - (s >> 24);
    // The source is already multiplied by its alpha, so only the target is scaled. The second word
    // carries green in its low lane and the target's alpha in its high one; the alpha is masked
    // away at the end.
    uint32_t rb = (d & 0x00FF00FFu) * inv, g = ((d >> 8) & 0x00FF00FFu) * inv;
    // Div255 on two lanes at once. The largest lane is 65025 + 1 + 254 = 65280, still below 2^16,
    // so nothing spills into the neighbour.
    rb = (rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8;
    g = (g + 0x00010001u + ((g >> 8) & 0x00FF00FFu)) >> 8;
    // A plain addition cannot carry between channels: a baked colour is at most its alpha and the
    // scaled target at most 255 minus that alpha, so each sum stays within 255.
    dst[i] = ((s & 0x00FFFFFFu) + ((rb & 0x00FF00FFu) | ((g & 0xFFu) << 8))) | 0xFF000000u;
  }
}

#if defined(__SSE2__)
// The same sums four pixels at a time, a channel to each 16-bit lane.
template <bool kRgba, bool kBaked>
__m128i BlendHalf(__m128i s, __m128i d) {
  // Swapping red and blue here, once the bytes are widened, brings the source into the target's
  // lane order before the two are added.
  if constexpr (kRgba) {  // R, G, B, A lanes to B, G, R, A
    s = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2)),
                            _MM_SHUFFLE(3, 0, 1, 2));
  }
  // Copies the alpha lane of each pixel over all four of its lanes, so one multiplication scales
  // every channel. The alpha lane of the result means nothing; the caller sets it to 255.
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i inv = _mm_xor_si128(a, _mm_set1_epi16(0xFF));
  // A product of two bytes reaches 65025, which fits the lane only as an unsigned number, hence
  // the logical shifts below.
  __m128i t = _mm_mullo_epi16(d, inv);
  if constexpr (kBaked) {
    // The sum of Div255, lane by lane. It has to round exactly as BakedScalar does, or the last
    // pixels of a run would differ in shade from the rest.
    t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
    return _mm_add_epi16(s, t);
  } else {
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, a), 8), _mm_srli_epi16(t, 8));
  }
}

// Blends whole groups of four and returns how many pixels it did, a multiple of four; the caller
// hands the rest to the scalar loop. Of 10 pixels it does 8 and leaves 2.
template <bool kRgba, bool kBaked>
int BlendVector(const uint32_t* __restrict src, uint32_t* __restrict dst, int n) {
  const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    // Unaligned loads and stores, since a clipped run can start at any pixel of a row.
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i lo = BlendHalf<kRgba, kBaked>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    __m128i hi = BlendHalf<kRgba, kBaked>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
  }
  return i;
}
#endif

#if defined(__SSE2__)
// The modulated blend four pixels at a time; every product fits a 16-bit lane.
template <bool kRgba>
int ModulateVector(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                   const uint8_t mod[4]) {
  const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i one = _mm_set1_epi16(1), full = _mm_set1_epi16(0xFF);
  // Lanes B, G, R, A of two pixels.
  const __m128i m = _mm_set_epi16(mod[3], mod[0], mod[1], mod[2], mod[3], mod[0], mod[1], mod[2]);
  // Same rounding as Div255, so that this loop and ModulateScalar agree to the bit.
  auto div255 = [one](__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
  };
  auto half = [&](__m128i s, __m128i d) {
    if constexpr (kRgba)
      s = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2)),
                              _MM_SHUFFLE(3, 0, 1, 2));
    // The order matters: the tint is applied to colour and alpha first, and the alpha that then
    // scales the colour and the target is the tinted one. Each step rounds down by itself, as in
    // ModulateScalar.
    s = div255(_mm_mullo_epi16(s, m));
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    s = div255(_mm_mullo_epi16(s, a));
    return _mm_add_epi16(s, div255(_mm_mullo_epi16(d, _mm_xor_si128(a, full))));
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
  }
  return i;
}
#endif

// For translucent runs only; clear and opaque pixels must not come here, for the reason given in
// BlendScalar. Without SSE2 nothing is done beforehand and the scalar loop takes the whole run.
template <bool kRgba>
void BlendRun(const uint32_t* __restrict src, uint32_t* __restrict dst, int n) {
  int done = 0;
#if defined(__SSE2__)
  done = BlendVector<kRgba, false>(src, dst, n);
#endif
  BlendScalar<kRgba>(src + done, dst + done, n - done);
}

// BlendRun of `n` pixels all of colour `s` (ARGB): its share worked out once.
void BlendFlat(uint32_t s, uint32_t* __restrict dst, int n) {
  const uint32_t a = s >> 24, inv = 255 - a;
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // The source's part of the sum is the same for every pixel, so it is multiplied and shifted
  // once, here for the vector loop and again below for the scalar one. The rounding stays that of
  // BlendRun.
  const __m128i share =
      _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(s)), zero),
                                     _mm_set1_epi16(static_cast<short>(a))),
                     8);
  const __m128i rest = _mm_set1_epi16(static_cast<short>(inv));
  for (; i + 4 <= n; i += 4) {
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i lo =
        _mm_add_epi16(share, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), rest), 8));
    __m128i hi =
        _mm_add_epi16(share, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), rest), 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
  }
#endif
  const uint32_t srb = (((s & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
  const uint32_t sg = (((s >> 8) & 0xFFu) * a) >> 8;
  for (; i < n; ++i) {
    const uint32_t d = dst[i];
    const uint32_t rb = srb + ((((d & 0x00FF00FFu) * inv) >> 8) & 0x00FF00FFu);
    const uint32_t g = sg + ((((d >> 8) & 0xFFu) * inv) >> 8);
    dst[i] = 0xFF000000u | rb | (g << 8);
  }
}

// Baked pixels are stored as ARGB whatever the picture's order was, hence no reordering variant.
void BakedRun(const uint32_t* __restrict src, uint32_t* __restrict dst, int n) {
  int done = 0;
#if defined(__SSE2__)
  done = BlendVector<false, true>(src, dst, n);
#endif
  BakedScalar(src + done, dst + done, n - done);
}

// SDL's blend of a modulated picture, worked out per pixel (a tint that
// changes from frame to frame); any alpha, 0 and 255 included.
template <bool kRgba>
void ModulateScalar(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                    const uint8_t mod[4]) {
  const uint32_t mr = mod[0], mg = mod[1], mb = mod[2], ma = mod[3];
  for (int i = 0; i < n; ++i) {
    uint32_t s = Load<kRgba>(src, i), d = dst[i];
    // Source alpha 128 under a tint alpha of 128 gives 16384 / 255 = 64, leaving 191 for the
    // target; a channel of 200 with tint 255 over 100 then becomes 50 + 74 = 124. At alpha 0 the
    // target's colour comes back exactly, since d * 255 / 255 is d, so clear pixels need no case
    // of their own.
    uint32_t a = Div255((s >> 24) * ma), inv = 255 - a;
    uint32_t r = Div255(Div255(((s >> 16) & 0xFFu) * mr) * a);
    uint32_t g = Div255(Div255(((s >> 8) & 0xFFu) * mg) * a);
    uint32_t b = Div255(Div255((s & 0xFFu) * mb) * a);
    r += Div255(((d >> 16) & 0xFFu) * inv);
    g += Div255(((d >> 8) & 0xFFu) * inv);
    b += Div255((d & 0xFFu) * inv);
    dst[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

// Takes runs of any alpha mixed together, unlike BlendRun, because its division by 255 is exact at
// both ends.
template <bool kRgba>
void ModulateRun(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                 const uint8_t mod[4]) {
  int done = 0;
#if defined(__SSE2__)
  done = ModulateVector<kRgba>(src, dst, n, mod);
#endif
  ModulateScalar<kRgba>(src + done, dst + done, n - done, mod);
}

// Calls run(span, from, to, srcRow, dstRow) for the visible part of every
// span of a w x h picture placed at (x, y), inside `clip`; with `sameRows`,
// the picture's first row stands for all of them.
template <class Run>
void ForVisibleSpans(const Layout& layout, const uint32_t* pixels, int w, int h, int stride,
                     SDL_Surface* target, int x, int y, const SDL_Rect& clip, Run run,
                     bool sameRows = false) {
  // The clip rectangle may reach past the surface, so it is cut to the surface first; everything
  // below relies on that to stay within the target's memory.
  SDL_Rect bounds{0, 0, target->w, target->h}, area{};
  if (!SDL_IntersectRect(&bounds, &clip, &area)) return;
  const int x0 = std::max(area.x, x), x1 = std::min(area.x + area.w, x + w);
  const int y0 = std::max(area.y, y), y1 = std::min(area.y + area.h, y + h);
  if (x0 >= x1 || y0 >= y1) return;
  auto* base = static_cast<uint8_t*>(target->pixels);
  for (int ty = y0; ty < y1; ++ty) {
    // With one stored row, the layout too holds just that row's entries, so both are read at row 0
    // for every target row.
    const int sy = sameRows ? 0 : ty - y;
    const uint32_t* src = pixels + static_cast<size_t>(sy) * stride;
    // The surface's pitch counts bytes while the picture's stride counts pixels. The target
    // pointer is set at the picture's column 0, so one column number serves both source and
    // target.
    auto* dst = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(ty) * target->pitch) + x;
    for (uint32_t i = layout.rows[sy]; i < layout.rows[sy + 1]; ++i) {
      const Span& s = layout.spans[i];
      // Cuts the span to the visible columns, counted from the picture's left edge: at x = -5 the
      // first visible column is 5, and a span over columns 2 to 9 is drawn from 5.
      int from = std::max<int>(s.x, x0 - x), to = std::min<int>(s.x + s.n, x1 - x);
      if (from < to) run(s, from, to, src, dst);
    }
  }
}

#if defined(__SSE2__)
// A row laid as it is, four pixels at a time whatever their alpha: each
// comes out as its run would lay it (clear: left; opaque: copied; else
// blended), without looking for the runs.
template <bool kRgba>
int LayVector(const uint32_t* __restrict src, uint32_t* __restrict dst, int n) {
  const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i full = _mm_set1_epi32(255);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // Taken before any reordering, which is fine because alpha is the top byte in both orders.
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i lo =
        BlendHalf<kRgba, false>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi =
        BlendHalf<kRgba, false>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    const __m128i blended = _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
    if constexpr (kRgba) {  // R, G, B, A bytes to ARGB words
      const __m128i rb = _mm_set1_epi32(0x00FF00FF);
      const __m128i swapped =
          _mm_or_si128(_mm_slli_epi32(_mm_and_si128(s, _mm_set1_epi32(0xFF)), 16),
                       _mm_and_si128(_mm_srli_epi32(s, 16), _mm_set1_epi32(0xFF)));
      // The opaque case copies these words as they are, so they need the target's order too; the
      // blended ones were reordered in BlendHalf.
      s = _mm_or_si128(_mm_andnot_si128(rb, s), swapped);
    }
    const __m128i isOpaque = _mm_cmpeq_epi32(a, full), isClear = _mm_cmpeq_epi32(a, zero);
    // All outcomes are computed and masks pick one per pixel. The plain blend is off by one at
    // alpha 0 and 255, so those pixels must take the target's or the source's own value instead.
    __m128i out = _mm_or_si128(_mm_and_si128(isOpaque, s), _mm_andnot_si128(isOpaque, blended));
    out = _mm_or_si128(_mm_and_si128(isClear, d), _mm_andnot_si128(isClear, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  return i;
}
#endif

// Lays one row of pixels down by their alpha, as the runs of its layout would.
template <bool kRgba>
void ComposeRow(const uint32_t* src, uint32_t* dst, int n, const uint8_t mod[4], bool plain) {
  // Modulated, a clear pixel leaves its pixel as it was and an opaque one
  // blends as any other: the row is one run.
  if (!plain) return ModulateRun<kRgba>(src, dst, n, mod);
  // The vector loop needs no runs; only the pixels it leaves over, or the whole row without SSE2,
  // are sorted into runs below.
  int k = 0;
#if defined(__SSE2__)
  k = LayVector<kRgba>(src, dst, n);
#endif
  for (; k < n;) {
    const uint32_t a = src[k] >> 24;  // the alpha byte, in either order
    if (a == 0) {
      ++k;
      continue;
    }
    const bool opaque = a == 255;
    // A run ends at a clear pixel or where opaque turns to translucent or back, so each one can be
    // copied or blended as a whole.
    int e = k + 1;
    while (e < n && (src[e] >> 24) != 0 && ((src[e] >> 24) == 255) == opaque) ++e;
    if (!plain)
      ModulateRun<kRgba>(src + k, dst + k, e - k, mod);
    else if (opaque)
      CopyRun<kRgba>(src + k, dst + k, e - k);
    else
      BlendRun<kRgba>(src + k, dst + k, e - k);
    k = e;
  }
}

// Needs the picture's layout, made from the same pixels and size.
template <bool kRgba>
void ComposeAs(const PictureView& p, SDL_Surface* target, int x, int y, const SDL_Rect& clip,
               const uint8_t mod[4]) {
  const bool plain = mod[0] == 255 && mod[1] == 255 && mod[2] == 255 && mod[3] == 255;
  ForVisibleSpans(*p.layout, p.pixels, p.w, p.h, p.Stride(), target, x, y, clip,
                  [&](const Span& s, int from, int to, const uint32_t* src, uint32_t* dst) {
                    // Under a tint the span's opaque mark no longer decides anything, since the
                    // tint's alpha can make those pixels translucent.
                    if (!plain)
                      ModulateRun<kRgba>(src + from, dst + from, to - from, mod);
                    else if (s.opaque)
                      CopyRun<kRgba>(src + from, dst + from, to - from);
                    else
                      BlendRun<kRgba>(src + from, dst + from, to - from);
                  });
}

// Appends the runs of one row, given each pixel's alpha.
template <class AlphaAt>
void LayOutRow(int w, AlphaAt alphaAt, Layout& out) {
  // -1 means that no run is open. Alphas 0, 255, 255, 128, 0 give an opaque run at 1 of length 2
  // and a translucent one at 3 of length 1.
  int start = -1;
  bool opaque = false;
  // Goes one step past the row, with an alpha of 0 there, so that a run reaching the right edge is
  // closed as well.
  for (int x = 0; x <= w; ++x) {
    uint32_t a = x < w ? alphaAt(x) : 0;
    bool o = a == 255;
    // Closing comes before opening: the pixel that ends an opaque run may itself start a
    // translucent one. Starts and lengths are stored in 16 bits, which limits the width of a
    // picture.
    if (start >= 0 && (a == 0 || o != opaque)) {
      out.spans.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(x - start), opaque});
      start = -1;
    }
    if (a != 0 && start < 0) {
      start = x;
      opaque = o;
    }
  }
}

}  // namespace

// Row y owns the spans from rows[y] up to rows[y + 1]; the extra last entry closes the final row,
// and a fully clear row has two equal numbers. The view's own layout is not read, so it may be
// null, as in Bake.
void LayOut(const PictureView& p, Layout& out) {
  out.spans.clear();
  out.rows.assign(static_cast<size_t>(p.h) + 1, 0);
  for (int y = 0; y < p.h; ++y) {
    out.rows[y] = static_cast<uint32_t>(out.spans.size());
    const uint32_t* row = p.pixels + static_cast<size_t>(y) * p.Stride();
    LayOutRow(
        p.w, [row](int x) { return Word(row, static_cast<size_t>(x)) >> 24; }, out);
  }
  out.rows[p.h] = static_cast<uint32_t>(out.spans.size());
}

void Compose(const PictureView& p, SDL_Surface* target, int x, int y, const SDL_Rect& clip,
             const uint8_t mod[4]) {
  // The byte order is chosen once per picture, outside the loops.
  if (p.rgba)
    ComposeAs<true>(p, target, x, y, clip, mod);
  else
    ComposeAs<false>(p, target, x, y, clip, mod);
}

// Works without the picture's layout, because which pixels are clear or opaque is known only after
// sampling. The caller lends `row` as working space, so repeated draws can reuse its memory.
void ComposeStretched(const PictureView& p, const AxisSamples& xs, const AxisSamples& ys,
                      SDL_Surface* target, int x, int y, const SDL_Rect& clip, const uint8_t mod[4],
                      std::vector<uint32_t>& row, bool mirror) {
  SDL_Rect bounds{0, 0, target->w, target->h}, area{};
  if (!SDL_IntersectRect(&bounds, &clip, &area)) return;
  const int x0 = std::max(area.x, x), x1 = std::min(area.x + area.w, x + xs.dst);
  const int y0 = std::max(area.y, y), y1 = std::min(area.y + area.h, y + ys.dst);
  if (x0 >= x1 || y0 >= y1) return;
  const bool plain = mod[0] == 255 && mod[1] == 255 && mod[2] == 255 && mod[3] == 255;
  // Holds only the visible columns, so a large picture that is mostly clipped away costs little.
  row.resize(static_cast<size_t>(x1 - x0));
  auto line = [&p](int sy) { return p.pixels + static_cast<size_t>(sy) * p.Stride(); };
  auto* base = static_cast<uint8_t*>(target->pixels);
  for (int ty = y0; ty < y1; ++ty) {
    const int j = ty - y;
    // A row past the edge is the edge row twice over.
    const bool pad = ys.pad[j];
    // For a padded row the weight is no mixing share but tells which edge is meant: nonzero the
    // last row, zero the first.
    const uint32_t* r0 = line(pad ? (ys.weight[j] ? p.h - 1 : 0) : ys.first[j]);
    // Unpadded rows mix a source row with the one below it, so first[j] + 1 must still be a row of
    // the picture.
    const uint32_t* r1 = pad ? r0 : line(ys.first[j] + 1);
    const int fy = pad ? 0 : ys.weight[j];
    if (mirror) {
      // Mirrored, the column samples are walked from the far end: with 10 target columns and the
      // first 2 clipped away, sampling starts at column 7 and goes down.
      for (int i = xs.dst - 1 - (x0 - x), k = 0; k < x1 - x0; --i, ++k)
        row[k] = StretchedPixel(r0, r1, xs.first[i], xs.weight[i], fy);
    } else {
      for (int i = x0 - x, k = 0; i < x1 - x; ++i, ++k)
        row[k] = StretchedPixel(r0, r1, xs.first[i], xs.weight[i], fy);
    }
    // Set at the first visible column, not at x as in the span loops, because `row` begins there
    // too.
    auto* dst = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(ty) * target->pitch) + x0;
    if (p.rgba)
      ComposeRow<true>(row.data(), dst, x1 - x0, mod, plain);
    else
      ComposeRow<false>(row.data(), dst, x1 - x0, mod, plain);
  }
}

// Reads the picture through its layout and copies words unchanged; ComposePacked takes them for
// ARGB, so the picture has to be in that order. Runs never cross a span, so each keeps one opaque
// mark.
void Pack(const PictureView& p, Packed& out, bool fit) {
  // Shorter runs of one colour are kept as they are: not worth a run of their own.
  constexpr int kFlatRun = 16;
  out.w = p.w;
  out.h = p.h;
  out.runs.clear();
  out.pixels.clear();
  out.rows.assign(static_cast<size_t>(p.h) + 1, 0);
  for (int y = 0; y < p.h; ++y) {
    out.rows[y] = static_cast<uint32_t>(out.runs.size());
    const uint32_t* row = p.pixels + static_cast<size_t>(y) * p.Stride();
    for (uint32_t i = p.layout->rows[y]; i < p.layout->rows[y + 1]; ++i) {
      const Span& s = p.layout->spans[i];
      int literal = s.x;  // the start of the pixels not yet in a run
      // Stores the pixels gathered since the last flat run as a literal run. Here `at` is an index
      // into the pixels, while for a flat run it is the colour itself.
      auto flush = [&](int to) {
        if (to <= literal) return;
        out.runs.push_back({static_cast<uint16_t>(literal), static_cast<uint16_t>(to - literal),
                            s.opaque, false, static_cast<uint32_t>(out.pixels.size())});
        out.pixels.insert(out.pixels.end(), row + literal, row + to);
      };
      for (int x = s.x; x < s.x + s.n;) {
        int e = x + 1;
        while (e < s.x + s.n && row[e] == row[x]) ++e;
        // A span of 5 mixed pixels, 20 equal ones and 5 mixed becomes a literal run at index 0, a
        // flat run, and a literal run at index 5. The waiting literals go out first, which keeps
        // the runs in order from left to right.
        if (e - x >= kFlatRun) {
          flush(x);
          out.runs.push_back(
              {static_cast<uint16_t>(x), static_cast<uint16_t>(e - x), s.opaque, true, row[x]});
          literal = e;
        }
        // A shorter stretch is stepped over but stays behind `literal`, so the next flush picks it
        // up.
        x = e;
      }
      flush(s.x + s.n);
    }
  }
  out.rows[p.h] = static_cast<uint32_t>(out.runs.size());
  // Without `fit` the vectors keep their spare room, which helps when the same Packed is filled
  // again.
  if (!fit) return;
  out.runs.shrink_to_fit();
  out.pixels.shrink_to_fit();
}

// Calls lay(run, dst, from, to) for the part [from, to) of each run of `p` at
// x, y that lies inside `clip` and the target; `dst` is the target row at x.
namespace {

// Clips as ForVisibleSpans does. The callback gets the uncut run, because a literal run needs its
// own start to find the first visible pixel.
template <class Lay>
void EachRun(const Packed& p, SDL_Surface* target, int x, int y, const SDL_Rect& clip, Lay lay) {
  SDL_Rect bounds{0, 0, target->w, target->h}, area{};
  if (!SDL_IntersectRect(&bounds, &clip, &area)) return;
  const int x0 = std::max(area.x, x), x1 = std::min(area.x + area.w, x + p.w);
  const int y0 = std::max(area.y, y), y1 = std::min(area.y + area.h, y + p.h);
  if (x0 >= x1 || y0 >= y1) return;
  auto* base = static_cast<uint8_t*>(target->pixels);
  for (int ty = y0; ty < y1; ++ty) {
    const int sy = ty - y;
    auto* dst = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(ty) * target->pitch) + x;
    for (uint32_t i = p.rows[sy]; i < p.rows[sy + 1]; ++i) {
      const Packed::Run& run = p.runs[i];
      const int from = std::max<int>(run.x, x0 - x), to = std::min<int>(run.x + run.n, x1 - x);
      if (from < to) lay(run, dst, from, to);
    }
  }
}

}  // namespace

void ComposePacked(const Packed& p, SDL_Surface* target, int x, int y, const SDL_Rect& clip,
                   const uint8_t mod[4]) {
  // An all-255 tint takes the untinted path, with its copies and its own rounding, as Compose
  // does.
  if (mod[0] == 255 && mod[1] == 255 && mod[2] == 255 && mod[3] == 255)
    return ComposePacked(p, target, x, y, clip);
  constexpr int kChunk = 64;
  uint32_t flat[kChunk];
  EachRun(p, target, x, y, clip, [&](const Packed::Run& run, uint32_t* dst, int from, int to) {
    if (!run.flat) {
      // Clipping can cut the start of a run: one at column 10 with its pixels at index 100, drawn
      // from column 14, reads from 104.
      ModulateRun<false>(p.pixels.data() + run.at + (from - run.x), dst + from, to - from, mod);
      return;
    }
    std::fill_n(flat, kChunk, run.at);
    // ModulateRun wants an array of pixels, so a flat run is fed from a small buffer of its
    // colour, again and again: 150 pixels go as 64, 64 and 22.
    for (int k = from; k < to; k += kChunk)
      ModulateRun<false>(flat, dst + k, std::min(kChunk, to - k), mod);
  });
}

void ComposePacked(const Packed& p, SDL_Surface* target, int x, int y, const SDL_Rect& clip) {
  EachRun(p, target, x, y, clip, [&](const Packed::Run& run, uint32_t* dst, int from, int to) {
    const int n = to - from;
    if (run.flat && run.opaque) {
      std::fill_n(dst + from, n, run.at);
    } else if (run.flat) {
      // The colour is translucent here, as BlendFlat needs: clear pixels are in no span and opaque
      // runs were filled above.
      BlendFlat(run.at, dst + from, n);
    } else if (run.opaque) {
      std::memcpy(dst + from, p.pixels.data() + run.at + (from - run.x),
                  static_cast<size_t>(n) * 4);
    } else {
      BlendRun<false>(p.pixels.data() + run.at + (from - run.x), dst + from, n);
    }
  });
}

// Works the tint and the alpha into an ARGB copy, so that drawing it needs one multiplication per
// channel instead of several. Worth it when the same tint is drawn repeatedly.
void Bake(const PictureView& p, const uint8_t mod[4], Baked& out) {
  out.w = p.w;
  out.h = p.h;
  // A picture whose rows are all equal, such as a vertical bar pattern, is kept as one row. Only
  // the visible width is compared, not what the stride adds.
  out.sameRows = p.h > 1;
  for (int y = 1; y < p.h && out.sameRows; ++y)
    out.sameRows = std::memcmp(p.pixels, p.pixels + static_cast<size_t>(y) * p.Stride(),
                               static_cast<size_t>(p.w) * 4) == 0;
  const int rows = out.sameRows ? 1 : p.h;
  out.pixels.resize(static_cast<size_t>(p.w) * rows);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    // Output rows are packed tight while the source may have a wider stride: with width 3 and
    // stride 4, pixel 7 is row 2, column 1, read from word 9.
    uint32_t s = Word(p.pixels, i / p.w * p.Stride() + i % p.w);
    if (p.rgba) s = ToArgb(s);
    uint32_t a = (s >> 24) * mod[3] / 255;
    uint32_t c[3] = {((s >> 16) & 0xFFu) * mod[0] / 255, ((s >> 8) & 0xFFu) * mod[1] / 255,
                     (s & 0xFFu) * mod[2] / 255};
    // Colours are scaled by the tinted alpha, which BakedScalar relies on: red 200 at alpha 128 is
    // stored as 100.
    if (a < 255)
      for (uint32_t& v : c) v = v * a / 255;
    out.pixels[i] = a << 24 | c[0] << 16 | c[1] << 8 | c[2];
  }
  // Laid out from the baked alphas, not the picture's, since the tint may have turned opaque
  // pixels translucent or clear.
  LayOut({out.pixels.data(), out.w, rows, false, nullptr}, out.layout);
  out.pixels.shrink_to_fit();
  out.layout.spans.shrink_to_fit();
}

void ComposeBaked(const Baked& b, SDL_Surface* target, int x, int y, const SDL_Rect& clip) {
  // The full height is passed even when one row is stored; `sameRows` then keeps the reading on
  // row 0.
  ForVisibleSpans(
      b.layout, b.pixels.data(), b.w, b.h, b.w, target, x, y, clip,
      [](const Span& s, int from, int to, const uint32_t* src, uint32_t* dst) {
        if (s.opaque)
          std::memcpy(dst + from, src + from, (to - from) * 4u);
        else
          BakedRun(src + from, dst + from, to - from);
      },
      b.sameRows);
}

}  // namespace tw::sdl
