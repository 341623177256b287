/*
 * Stretches the canvas into the window's own surface and sends the touched rectangles to the
 * display. Show checks the surface, works out where the picture lies, prepares the samples for
 * both axes and then has ScaleArea fill each area. A partial update relies on the surface still
 * holding the previous picture, since the bars are repainted only when whole is set.
 */
#include "backend/sdl/WindowPicture.h"

#include <algorithm>
#include <cmath>

namespace tw::sdl {

void ScaleArea(const SDL_Surface* canvas, SDL_Surface* window, const SDL_Rect& to,
               const AxisSamples& xs, const AxisSamples& ys, const SDL_Rect& area) {
  const auto* src = static_cast<const uint8_t*>(canvas->pixels);
  auto* dst = static_cast<uint8_t*>(window->pixels);
  auto row = [&](int y) {
    return reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * canvas->pitch);
  };
  for (int j = area.y; j < area.y + area.h; ++j) {
    // A row past the edge is the edge row twice over.
    const bool pad = ys.pad[j];
    // For a padded row the weight only picks the edge: zero means the top row, anything else the
    // bottom one.
    const uint32_t* r0 = row(pad ? (ys.weight[j] ? canvas->h - 1 : 0) : ys.first[j]);
    const uint32_t* r1 = pad ? r0 : row(ys.first[j] + 1);
    const int fy = pad ? 0 : ys.weight[j];
    auto* out =
        reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(to.y + j) * window->pitch) + to.x;
    for (int i = area.x; i < area.x + area.w; ++i)
      out[i] = StretchedPixel(r0, r1, xs.first[i], xs.weight[i], fy);
  }
}

bool WindowPicture::Show(SDL_Window* window, SDL_Renderer* renderer, const SDL_Surface* canvas,
                         const std::vector<SDL_Rect>& changed, bool whole) {
  SDL_Surface* win = SDL_GetWindowSurface(window);
  // ScaleArea writes plain 32-bit pixels, so both accepted formats must keep red, green and blue
  // in the same bits.
  if (!win || SDL_MUSTLOCK(win) ||
      (win->format->format != SDL_PIXELFORMAT_RGB888 &&
       win->format->format != SDL_PIXELFORMAT_ARGB8888))
    return false;
  // Where SDL's logical size puts the canvas, in the window's pixels.
  SDL_Rect view{};
  float sx = 1, sy = 1;
  SDL_RenderGetViewport(renderer, &view);
  SDL_RenderGetScale(renderer, &sx, &sy);
  // The viewport is in logical units, so it is scaled back: at scale 0.5, x 90 becomes window
  // pixel 45.
  SDL_Rect to{static_cast<int>(std::lround(view.x * sx)),
              static_cast<int>(std::lround(view.y * sy)),
              static_cast<int>(static_cast<float>(canvas->w) * sx),
              static_cast<int>(static_cast<float>(canvas->h) * sy)};
  const SDL_Rect screen{0, 0, win->w, win->h};
  SDL_Rect fits{};
  // Blending needs two pixels per axis, and ScaleArea does not clip, so the picture must lie
  // wholly inside the window.
  if (to.w < 2 || to.h < 2 || canvas->w < 2 || canvas->h < 2 ||
      !SDL_IntersectRect(&to, &screen, &fits) || !SDL_RectEquals(&fits, &to))
    return false;
  xs_.Make(canvas->w, to.w);
  ys_.Make(canvas->h, to.h);
  sent_.clear();
  if (whole) {
    SDL_FillRect(win, nullptr, SDL_MapRGB(win->format, 0, 0, 0));
    ScaleArea(canvas, win, to, xs_, ys_, {0, 0, to.w, to.h});
    sent_.push_back(screen);
  } else {
    // A canvas pixel reaches the window pixels that sample it or its
    // neighbour: its rect scaled, two more on each side.
    const double kx = static_cast<double>(to.w) / canvas->w,
                 ky = static_cast<double>(to.h) / canvas->h;
    for (const SDL_Rect& c : changed) {
      // At half scale, a change at x 100, 10 wide, redraws columns 48 to 56. Clamping keeps the
      // sample indexes in range.
      const int x0 = std::max(0, static_cast<int>(std::floor(c.x * kx)) - 2);
      const int y0 = std::max(0, static_cast<int>(std::floor(c.y * ky)) - 2);
      const int x1 = std::min(to.w, static_cast<int>(std::ceil((c.x + c.w) * kx)) + 2);
      const int y1 = std::min(to.h, static_cast<int>(std::ceil((c.y + c.h) * ky)) + 2);
      if (x0 >= x1 || y0 >= y1) continue;
      const SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
      ScaleArea(canvas, win, to, xs_, ys_, area);
      sent_.push_back({to.x + area.x, to.y + area.y, area.w, area.h});
    }
  }
  // With nothing changed, the window already shows the right picture, so this counts as success.
  if (sent_.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(window, sent_.data(), static_cast<int>(sent_.size())) == 0;
}

}  // namespace tw::sdl
