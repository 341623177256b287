#include "backend/sdl/Damage.h"

#include <algorithm>

namespace tw::sdl {

namespace {

// Beyond this many draws changed on each side they are all taken as damaged
// rather than matched one by one (a frame where everything moves).
constexpr size_t kMatchCells = 96 * 96;
// More raw rects than this are one rect round them all.
constexpr size_t kRawRects = 64;

long Area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

void DamageTracker::Begin() {
  std::swap(prev_, cur_);
  cur_.clear();
}

void DamageTracker::Add(const SDL_Rect& bounds, uint64_t digest, bool exact,
                        const SDL_Rect& opaque) {
  if (bounds.w <= 0 || bounds.h <= 0) return;
  cur_.push_back({bounds, digest, exact, opaque});
}

// The bounds of each unmatched draw of `ops`, unless a later matched draw
// covers them with opaque pixels.
void DamageTracker::DamageUnseen(const std::vector<PaintOp>& ops,
                                 const std::vector<uint8_t>& matched) {
  for (size_t i = 0; i < ops.size(); ++i) {
    if (matched[i]) continue;
    bool hidden = false;
    for (size_t j = i + 1; j < ops.size() && !hidden; ++j)
      hidden = matched[j] && ops[j].opaque.w > 0 && Contains(ops[j].opaque, ops[i].bounds);
    if (!hidden) raw_.push_back(ops[i].bounds);
  }
}

const std::vector<SDL_Rect>& DamageTracker::Diff(const SDL_Rect& screen) {
  rects_.clear();
  raw_.clear();
  if (!havePrevious_) {
    havePrevious_ = true;
    rects_.push_back(screen);
    return rects_;
  }
  size_t from = 0, prevTo = prev_.size(), curTo = cur_.size();
  while (from < prevTo && from < curTo && prev_[from] == cur_[from]) ++from;
  while (prevTo > from && curTo > from && prev_[prevTo - 1] == cur_[curTo - 1]) --prevTo, --curTo;
  if (from == prevTo && from == curTo) return rects_;
  MatchMiddle(from, prevTo, curTo);
  MergeRects();
  for (int round = 0; GrowForInexact(); ++round) {
    if (round >= 16 && rects_.size() > 1) {  // one rect round them all settles at once
      SDL_Rect all = rects_[0];
      for (const SDL_Rect& r : rects_) all = Union(all, r);
      rects_.assign(1, all);
    }
    MergeRects();
  }
  for (auto it = rects_.begin(); it != rects_.end();)
    if (SDL_Rect in; SDL_IntersectRect(&*it, &screen, &in)) {
      *it++ = in;
    } else {
      it = rects_.erase(it);
    }
  return rects_;
}

// Matches the changed middle of the two lists by their longest common run
// in order: a pixel that only matched draws cover is drawn as it was.
void DamageTracker::MatchMiddle(size_t from, size_t prevTo, size_t curTo) {
  const size_t a = prevTo - from, b = curTo - from;
  // The common start and end are matched; the middle as far as it can be.
  prevMatched_.assign(prev_.size(), 1);
  curMatched_.assign(cur_.size(), 1);
  std::fill(prevMatched_.begin() + static_cast<long>(from),
            prevMatched_.begin() + static_cast<long>(prevTo), 0);
  std::fill(curMatched_.begin() + static_cast<long>(from),
            curMatched_.begin() + static_cast<long>(curTo), 0);
  if (a * b <= kMatchCells) {
    const size_t cols = b + 1;
    table_.assign((a + 1) * cols, 0);
    for (size_t i = a; i-- > 0;)
      for (size_t j = b; j-- > 0;)
        table_[i * cols + j] = prev_[from + i] == cur_[from + j]
                                   ? static_cast<uint16_t>(table_[(i + 1) * cols + j + 1] + 1)
                                   : std::max(table_[(i + 1) * cols + j], table_[i * cols + j + 1]);
    for (size_t i = 0, j = 0; i < a && j < b;) {
      if (prev_[from + i] == cur_[from + j]) {
        prevMatched_[from + i++] = curMatched_[from + j++] = 1;
      } else if (table_[(i + 1) * cols + j] >= table_[i * cols + j + 1]) {
        ++i;
      } else {
        ++j;
      }
    }
  }
  if (a * b > kMatchCells) {  // everything between changed: no draw hides another
    for (size_t i = from; i < prevTo; ++i) raw_.push_back(prev_[i].bounds);
    for (size_t j = from; j < curTo; ++j) raw_.push_back(cur_[j].bounds);
    return;
  }
  DamageUnseen(prev_, prevMatched_);
  DamageUnseen(cur_, curMatched_);
}

// Makes the rects disjoint (a translucent draw must blend once) and few.
void DamageTracker::MergeRects() {
  rects_.insert(rects_.end(), raw_.begin(), raw_.end());
  raw_.clear();
  if (rects_.size() > kRawRects) {
    SDL_Rect all = rects_[0];
    for (const SDL_Rect& r : rects_) all = Union(all, r);
    rects_.assign(1, all);
    return;
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects_.size(); ++j) {
        const SDL_Rect u = Union(rects_[i], rects_[j]);
        // Overlapping, or costing no more drawn as one.
        if (SDL_HasIntersection(&rects_[i], &rects_[j]) ||
            Area(u) <= Area(rects_[i]) + Area(rects_[j])) {
          rects_[i] = u;
          rects_.erase(rects_.begin() + static_cast<long>(j));
          merged = true;
          break;
        }
      }
    if (!merged && rects_.size() > kMaxRects) {
      // Too many: the pair that grows least as one.
      size_t bi = 0, bj = 1;
      long best = -1;
      for (size_t i = 0; i < rects_.size(); ++i)
        for (size_t j = i + 1; j < rects_.size(); ++j) {
          long grow = Area(Union(rects_[i], rects_[j])) - Area(rects_[i]) - Area(rects_[j]);
          if (best < 0 || grow < best) best = grow, bi = i, bj = j;
        }
      rects_[bi] = Union(rects_[bi], rects_[bj]);
      rects_.erase(rects_.begin() + static_cast<long>(bj));
      merged = true;
    }
  }
}

// A draw that a clip would change is held whole by every rect it touches.
bool DamageTracker::GrowForInexact() {
  bool grew = false;
  for (const PaintOp& op : cur_) {
    if (op.exact) continue;
    for (SDL_Rect& r : rects_)
      if (SDL_HasIntersection(&r, &op.bounds) && !Contains(r, op.bounds)) {
        r = Union(r, op.bounds);
        grew = true;
      }
  }
  return grew;
}

}  // namespace tw::sdl
