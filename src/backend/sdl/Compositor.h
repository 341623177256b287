// The software path's own compositor: lays pictures at 1:1 onto the 720 x 1280
// ARGB8888 frame row by row, skipping transparent runs, copying opaque ones
// and blending the rest several pixels at a time, branch-free.
//   Layout spans = LayOut(pixels, w, h);            // once per picture
//   Compose({pixels, w, h, /*rgba=*/true, &spans}, frame, x, y, clip, mod);
// A tint that holds still is baked into a premultiplied copy instead:
//   Bake(view, mod, baked);  ComposeBaked(baked, frame, x, y, clip);
// The arithmetic is SDL's software renderer's, to the unit: a picture drawn
// with a colour or alpha modulation blends as s*m/255 premultiplied by a/255
// over d*(255-a)/255; one drawn as it is, as (s*a >> 8) + (d*(255-a) >> 8)
// (SDL's MMX blitter). So the compositor and SDL give the same pixels.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backend/sdl/LinearScale.h"

namespace tw::sdl {

// One run of a row: `n` pixels from column `x`, all opaque or all translucent.
struct Span {
  uint16_t x, n;
  bool opaque;
};

// The runs of every row: row y's are spans[rows[y]] .. spans[rows[y + 1]].
struct Layout {
  std::vector<Span> spans;
  std::vector<uint32_t> rows;
};

// Pixels to compose: 32-bit words, ARGB, or the bytes R, G, B, A in memory
// (an Image's own) when `rgba`; rows `stride` words apart (0: `w`).
struct PictureView {
  const uint32_t* pixels;
  int w, h;
  bool rgba;
  const Layout* layout;
  int stride = 0;
  int Stride() const { return stride ? stride : w; }
};

// A picture with a tint baked in: ARGB, colour premultiplied, alpha as drawn.
// A picture whose rows are all alike (a solid rectangle) keeps only its first.
struct Baked {
  int w = 0, h = 0;
  bool sameRows = false;
  std::vector<uint32_t> pixels;
  Layout layout;
};

// A picture (ARGB, straight alpha) kept as runs, a run of one colour held as
// that colour alone: most of a painted backdrop is rows of flat colour.
struct Packed {
  struct Run {
    uint16_t x, n;
    bool opaque, flat;
    uint32_t at;  // where its pixels start in `pixels`; for a flat run, its colour
  };
  int w = 0, h = 0;
  std::vector<Run> runs;
  std::vector<uint32_t> rows;  // row y's runs: runs[rows[y]] .. runs[rows[y + 1]]
  std::vector<uint32_t> pixels;
  long Bytes() const {
    return static_cast<long>(runs.capacity() * sizeof(Run) +
                             (rows.capacity() + pixels.capacity()) * 4);
  }
};

// The runs of `pixels` by their alpha.
void LayOut(const PictureView& p, Layout& out);

// Lays `p` with its top-left at (x, y) onto `target` (ARGB8888) inside `clip`,
// modulated by `mod` (RGBA bytes; opaque white leaves it as it is).
void Compose(const PictureView& p, SDL_Surface* target, int x, int y, const SDL_Rect& clip,
             const uint8_t mod[4]);

// `p` modulated by `mod` (not opaque white, which Compose takes as it is),
// premultiplied, with its runs.
void Bake(const PictureView& p, const uint8_t mod[4], Baked& out);
void ComposeBaked(const Baked& b, SDL_Surface* target, int x, int y, const SDL_Rect& clip);

// `p` (ARGB, with its layout) as runs; `fit`: holding no more room than they take.
void Pack(const PictureView& p, Packed& out, bool fit = true);
// Lays `p` down as Compose would lay the picture it was packed from, as it
// is (no tint).
void ComposePacked(const Packed& p, SDL_Surface* target, int x, int y, const SDL_Rect& clip);
// The same modulated by `mod`, as Compose would lay that picture (ARGB).
void ComposePacked(const Packed& p, SDL_Surface* target, int x, int y, const SDL_Rect& clip,
                   const uint8_t mod[4]);

// `p` stretched to xs.dst x ys.dst as SDL's linear stretch does (xs and ys
// made for p's size), laid with its top-left at (x, y): the pixels of
// stretching it into a picture of its own and composing that, worked out
// only where they show. `row` is scratch. `mirror`: the stretched picture
// laid down mirrored left to right.
void ComposeStretched(const PictureView& p, const AxisSamples& xs, const AxisSamples& ys,
                      SDL_Surface* target, int x, int y, const SDL_Rect& clip, const uint8_t mod[4],
                      std::vector<uint32_t>& row, bool mirror = false);

}  // namespace tw::sdl
