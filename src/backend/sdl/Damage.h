// What changed on screen from one frame to the next, for the software path:
// a frame is first walked without drawing, each draw giving its bounds and a
// digest of everything that decides its pixels (picture, place, tint, clip).
// The two frames' lists are matched in order; a draw without a match in the
// other frame marks its bounds as damaged, and only those rects are drawn.
//   tracker.Begin();
//   tracker.Add(bounds, digest, exact);       // every draw, in order
//   const auto& rects = tracker.Diff(screen); // empty: the picture is unchanged
// A draw may also give a rect it covers with opaque pixels: a change wholly
// under a later draw's opaque rect, that draw the same in both frames, is
// not seen (the menu moving behind a panel's card).
// A draw that is not `exact` under a clip (SDL stretching a picture works
// out its source from the clipped rect) is never cut by a damaged rect:
// each rect it touches grows to hold it whole.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tw::sdl {

// Folds words into a 64-bit digest.
class Digest {
 public:
  Digest& Add(uint64_t v) {
    h_ = (h_ ^ v) * 0x100000001B3ull;
    h_ ^= h_ >> 29;
    return *this;
  }
  Digest& Add(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return Add(static_cast<uint64_t>(bits));
  }
  Digest& Add(const SDL_FRect& r) { return Add(r.x).Add(r.y).Add(r.w).Add(r.h); }
  Digest& Add(const SDL_Rect& r) {
    return Add(static_cast<uint64_t>(static_cast<uint32_t>(r.x)) << 32 | static_cast<uint32_t>(r.y))
        .Add(static_cast<uint64_t>(static_cast<uint32_t>(r.w)) << 32 | static_cast<uint32_t>(r.h));
  }
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 0xCBF29CE484222325ull;
};

struct PaintOp {
  SDL_Rect bounds;
  uint64_t digest;
  bool exact;
  SDL_Rect opaque;  // covered with opaque pixels; empty when none is known
  bool operator==(const PaintOp& o) const {
    return digest == o.digest && SDL_RectEquals(&bounds, &o.bounds) && exact == o.exact &&
           SDL_RectEquals(&opaque, &o.opaque);
  }
};

class DamageTracker {
 public:
  // At most this many rects come out; more are merged.
  static constexpr size_t kMaxRects = 8;

  // Starts a frame's list; the last one is kept to compare with.
  void Begin();
  void Add(const SDL_Rect& bounds, uint64_t digest, bool exact, const SDL_Rect& opaque = {});
  // The disjoint rects (inside `screen`) where this frame differs from the
  // last; all of `screen` for the first frame or after Forget().
  const std::vector<SDL_Rect>& Diff(const SDL_Rect& screen);
  // The next Diff reports the whole screen (what was drawn is not on it).
  void Forget() { havePrevious_ = false; }

 private:
  void DamageUnseen(const std::vector<PaintOp>& ops, const std::vector<uint8_t>& matched);
  void MatchMiddle(size_t from, size_t prevTo, size_t curTo);
  void MergeRects();
  bool GrowForInexact();

  std::vector<PaintOp> prev_, cur_;
  std::vector<SDL_Rect> raw_, rects_;
  std::vector<uint16_t> table_;  // the longest common run, row by row
  std::vector<uint8_t> prevMatched_, curMatched_;
  bool havePrevious_ = false;
};

}  // namespace tw::sdl
