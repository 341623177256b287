// The software path's canvas shown in the window: scaled straight into the
// window's own framebuffer, only where the canvas changed, and only those
// rects sent to the display. The buffer is the window's, kept from frame to
// frame; nothing is allocated per frame once the window's size is known.
//   WindowPicture shown;
//   shown.Show(window, renderer, canvas, renderer_damage, /*whole=*/exposed);
// The scaling is SDL's linear stretch to the unit (its SSE2 arithmetic: the
// rows blended first, kept at 7 bits more, then the columns), so a pixel of
// the window comes out the same whether its rect was redrawn alone or with
// the whole frame. The canvas goes where SDL's logical size puts it, black bars
// around it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backend/sdl/LinearScale.h"

namespace tw::sdl {

// Scales the part of `canvas` (ARGB8888) that the window pixels in `area`
// (relative to `to`, the rect the whole canvas fills) sample, into `window`.
void ScaleArea(const SDL_Surface* canvas, SDL_Surface* window, const SDL_Rect& to,
               const AxisSamples& xs, const AxisSamples& ys, const SDL_Rect& area);

class WindowPicture {
 public:
  // Shows `canvas`: all of it (and the bars) when `whole`, else the window
  // pixels that `changed` (canvas rects) reach. False when the window's
  // surface cannot be drawn on directly; the caller shows it through SDL.
  bool Show(SDL_Window* window, SDL_Renderer* renderer, const SDL_Surface* canvas,
            const std::vector<SDL_Rect>& changed, bool whole);

 private:
  AxisSamples xs_, ys_;
  std::vector<SDL_Rect> sent_;
};

}  // namespace tw::sdl
