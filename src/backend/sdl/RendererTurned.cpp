// Turned pictures on the software path: SDL turns a pre-sized copy once for
// each angle it is drawn at (to a hundredth of a degree) into a picture of
// the turned pixels, and the compositor lays that down from then on, as
// SDL's blit of its turned picture would.
#include <algorithm>
#include <cmath>

#include "backend/sdl/RendererImpl.h"

namespace tw {

using namespace sdl;

namespace {

// Angles the same to this share of a degree share a turned picture.
constexpr float kAngleSteps = 100;

}  // namespace

// SDL's turn of `copy` into `d` (target pixels) about `p` (relative to d), as
// it draws it with the texture's blend mode: blended, the turned pixels as
// they are (a tint is applied as they are laid down); copied over (an opaque
// picture at full alpha), the tinted pixels and the mask of those it writes.
bool Renderer::Impl::ComposeTurned(SizedCopy& copy, const CopyKey& key, const SDL_Rect& d,
                                   SDL_Point p, float degrees, Color tint, bool opaque) {
  if (turnWithSdl) return false;
  const bool over = opaque && Byte(tint.a) == 255;  // SDL_BLENDMODE_NONE
  const long steps = std::lround(degrees * kAngleSteps);
  const TurnedKey k{key, static_cast<int>(((steps % 36000) + 36000) % 36000), p.x, p.y,
                    over ? static_cast<uint32_t>(ColorKey(tint) | 0xFFu) : 0u};
  auto it = turned.find(k);
  if (it == turned.end()) {
    Turned t;
    if (!Turn(copy, d, p, degrees, tint, over, t)) return false;
    t.bytes = t.picture.Bytes();
    // Held within a budget: the picture drawn longest ago makes room.
    while (!turned.empty() && turnedBytes + t.bytes > kTurnedBytes) {
      auto oldest = turned.begin();
      for (auto i = turned.begin(); i != turned.end(); ++i)
        if (i->second.used < oldest->second.used) oldest = i;
      turnedBytes -= oldest->second.bytes;
      turned.erase(oldest);
    }
    turnedBytes += t.bytes;
    it = turned.emplace(k, std::move(t)).first;
  }
  Turned& t = it->second;
  t.used = frame;
  SDL_RenderFlush(r);
  const int x = d.x + t.dx, y = d.y + t.dy;
  if (over) {
    Paint([&](const SDL_Rect& part) { sdl::ComposePacked(t.picture, surface, x, y, part); });
  } else {
    const uint8_t mod[4] = {Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    Paint([&](const SDL_Rect& part) { sdl::ComposePacked(t.picture, surface, x, y, part, mod); });
  }
  return true;
}

// Has SDL draw the turn into a picture of its own: on a clear picture, and for
// a copy laid over, on a white one too, the pixels it wrote being those alike
// in both.
bool Renderer::Impl::Turn(SizedCopy& copy, const SDL_Rect& d, SDL_Point p, float degrees,
                          Color tint, bool over, Turned& out) {
  const SDL_Rect reach = TurnedOutward({static_cast<float>(d.x), static_cast<float>(d.y),
                                        static_cast<float>(d.w), static_cast<float>(d.h)},
                                       degrees, {static_cast<float>(p.x), static_cast<float>(p.y)});
  const int w = reach.w + 2, h = reach.h + 2;
  if (!turnTarget || turnW < w || turnH < h) {
    if (turnTarget) SDL_DestroyTexture(turnTarget);
    turnW = std::max(w, turnW);
    turnH = std::max(h, turnH);
    turnTarget =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, turnW, turnH);
    if (!turnTarget) return false;
  }
  turnUsed = frame;
  // The copy's place in the turning picture: moved by whole pixels only.
  const SDL_Rect at{d.x - reach.x + 1, d.y - reach.y + 1, d.w, d.h};
  const SDL_Rect area{0, 0, w, h};
  SDL_RenderFlush(r);
  SDL_SetRenderTarget(r, turnTarget);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetTextureBlendMode(copy.tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(copy.tex, over ? Byte(tint.r) : 255, over ? Byte(tint.g) : 255,
                         over ? Byte(tint.b) : 255);
  SDL_SetTextureAlphaMod(copy.tex, 255);
  std::vector<uint32_t>& clear = turnClear;
  clear.resize(static_cast<size_t>(w) * h);
  bool ok = true;
  auto draw = [&](uint8_t ground, uint32_t* into) {
    SDL_SetRenderDrawColor(r, ground, ground, ground, ground);
    ok = ok && SDL_RenderFillRect(r, &area) == 0 &&
         SDL_RenderCopyEx(r, copy.tex, nullptr, &at, degrees, &p, SDL_FLIP_NONE) == 0 &&
         SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, into, w * 4) == 0;
  };
  draw(0, clear.data());
  if (over) {
    turnScratch.resize(clear.size());
    draw(255, turnScratch.data());
  }
  SDL_SetRenderTarget(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  if (!ok) return false;
  out.dx = reach.x - 1 - d.x;
  out.dy = reach.y - 1 - d.y;
  Layout& laid = turnLaid;
  if (over) {
    // Written: every pixel the two grounds agree on, copied as it is.
    laid.spans.clear();
    laid.rows.assign(static_cast<size_t>(h) + 1, 0);
    for (int y = 0; y < h; ++y) {
      laid.rows[y] = static_cast<uint32_t>(laid.spans.size());
      const size_t row = static_cast<size_t>(y) * w;
      for (int x = 0; x < w;) {
        if (clear[row + x] != turnScratch[row + x]) {
          ++x;
          continue;
        }
        int e = x + 1;
        while (e < w && clear[row + e] == turnScratch[row + e]) ++e;
        laid.spans.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(e - x), true});
        x = e;
      }
    }
    laid.rows[h] = static_cast<uint32_t>(laid.spans.size());
  } else {
    sdl::LayOut({clear.data(), w, h, false, nullptr}, laid);
  }
  sdl::Pack({clear.data(), w, h, false, &laid}, out.picture);
  return true;
}

void Renderer::Impl::SweepTurned() {
  std::erase_if(turned, [this](const auto& e) {
    const bool gone =
        e.second.used < frame - kTurnedKeepFrames || !sprites.count(e.first.copy.sprite);
    if (gone) turnedBytes -= e.second.bytes;
    return gone;
  });
  if (turnTarget && turnUsed < frame - kCopyKeepFrames) {
    SDL_DestroyTexture(turnTarget);
    turnTarget = nullptr;
    turnW = turnH = 0;
    turnScratch = std::vector<uint32_t>();
    turnClear = std::vector<uint32_t>();
    turnLaid = {};
  }
}

}  // namespace tw
