// In a page the screen's safe-area insets come from the browser's CSS
// (env(safe-area-inset-top) and -bottom): the page measures how far each
// reaches over the canvas, in CSS pixels, as Module.twInsets.
#include <emscripten/emscripten.h>

#include <algorithm>

#include "backend/sdl/ScreenFit.h"

namespace tw {

namespace {

// NOLINTBEGIN: the bodies are JavaScript.
// clang-format off
EM_JS(double, InsetTop, (), { return (Module.twInsets && +Module.twInsets.top) || 0; });
EM_JS(double, InsetBottom, (), { return (Module.twInsets && +Module.twInsets.bottom) || 0; });
// clang-format on
// NOLINTEND

}  // namespace

ScreenShape ScreenFor(int w, int h) {
  ScreenShape s{ScreenShape::HeightFor(w, h), 0, 0};
  if (w <= 0) return s;
  const float perPoint = kCanvasWidth / static_cast<float>(w);
  s.insetTop = std::max(0.0f, static_cast<float>(InsetTop()) * perPoint);
  s.insetBottom = std::max(0.0f, static_cast<float>(InsetBottom()) * perPoint);
  return s;
}

}  // namespace tw
