// The still start of a frame on the software path: in play the backdrop's
// layers are the same draws frame after frame under everything that moves.
// Once the first draws of the frame have held for kSteadyFrames frames, the
// picture they leave is taken (as runs: a backdrop is mostly flat colour) and
// laid down in their place, one copy instead of every layer blended again.
#include <algorithm>

#include "backend/sdl/RendererImpl.h"

namespace tw {

using namespace sdl;

namespace {

// A start of fewer draws than this is no dearer drawn than laid down.
constexpr size_t kStillDraws = 2;
// Draws alike for this many frames are taken: the backdrop's far layers
// drift by a whole pixel only every few frames, each at its own pace.
constexpr uint32_t kStillFrames = 4;

}  // namespace

void Renderer::Impl::PlanStill(bool whole) {
  size_t common = 0;
  while (common < opsNow.size() && common < opsLast.size() && opsNow[common] == opsLast[common])
    ++common;
  stillAges.resize(opsNow.size());
  for (size_t i = 0; i < stillAges.size(); ++i) stillAges[i] = i < common ? stillAges[i] + 1 : 0;
  const bool held = !stillOps.empty() && still.h == rows && opsNow.size() >= stillOps.size() &&
                    std::equal(stillOps.begin(), stillOps.end(), opsNow.begin());
  if (!held && !stillOps.empty()) DropStill();
  // The draws every one of the last kStillFrames frames began with.
  size_t steady = 0;
  while (steady < stillAges.size() && stillAges[steady] >= kStillFrames) ++steady;
  // Taken anew, longer, in a frame drawn whole; else laid down while it holds.
  if (whole && steady >= kStillDraws && steady > stillOps.size())
    captureAt = static_cast<int>(steady);
  else if (held)
    stillAt = static_cast<int>(stillOps.size());
}

void Renderer::Impl::TakeStill() {
  SDL_RenderFlush(r);
  Layout& all = stillAll;  // every pixel of the picture, as it is
  if (all.rows.size() != static_cast<size_t>(rows) + 1) {
    all.rows.resize(static_cast<size_t>(rows) + 1);
    for (int y = 0; y <= rows; ++y) all.rows[y] = static_cast<uint32_t>(y);
    all.spans.assign(static_cast<size_t>(rows), Span{0, static_cast<uint16_t>(kW), true});
  }
  // Taken again every few frames in play: its room is kept from one to the next.
  sdl::Pack(
      {static_cast<const uint32_t*>(surface->pixels), kW, rows, false, &all, surface->pitch / 4},
      still, /*fit=*/false);
  stillOps.assign(opsNow.begin(), opsNow.begin() + captureAt);
  captureAt = -1;
}

// As one draw just before the first it stands for: what later opaque draws
// cover side to side is left unlaid.
void Renderer::Impl::LayStill() {
  SDL_RenderFlush(r);  // the last frame's draws SDL still holds go first
  ++stats.stillFrames;
  stillUsed = frame;
  stats.stillDraws = stillAt;
  opNow = stillAt - 1;
  opBounds = {0, 0, kW, rows};
  opExact = true;
  Paint([&](const SDL_Rect& part) { sdl::ComposePacked(still, surface, 0, 0, part); });
}

void Renderer::Impl::DropStill() {
  still.w = still.h = 0;
  stillOps.clear();
}

// Its room goes once it has not been laid down for a while.
void Renderer::Impl::SweepStill() {
  if (still.Bytes() == 0 || stillUsed >= frame - kCopyKeepFrames) return;
  trimDue = trimDue || still.Bytes() >= static_cast<long>(kTrimBytes);
  still = Packed{};
  stillAll = {};
  stillOps = {};
}

}  // namespace tw
