// Text: fonts, label textures (made once per text change) and their drawing.
#include <algorithm>
#include <cmath>

#include "backend/sdl/FontFolder.h"
#include "backend/sdl/RendererImpl.h"

namespace tw {

using namespace sdl;

// Fonts are opened on first use and stay owned by the cache. A failure sets noFont, which ends
// every later call at the top, so the failure is logged once and not retried each frame.
TTF_Font* Renderer::Impl::Font(int px, bool bold) {
  if (noFont) return nullptr;
  // Doubling the size leaves the lowest bit free for the weight: 24 px gives 48 regular and 49
  // bold, so no two pairs share a key.
  int key = px * 2 + (bold ? 1 : 0);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  // A full cache is emptied whole, so a call for a new size can close fonts that earlier calls
  // returned. Labels already made are unaffected, as they hold textures, not fonts.
  if (fonts.size() >= kMaxFonts) CloseFonts();
  if (fontFolder.empty()) {
    std::string error;
    fontFolder = FontFolder(error);
    if (fontFolder.empty()) {
      noFont = true;
      Log(error + "; text is not drawn");
      return nullptr;
    }
  }
  std::string first = fontFolder + (bold ? kBoldFont : kRegularFont);
  TTF_Font* font = nullptr;
  if (ttf) {
    font = TTF_OpenFont(first.c_str(), px);
    // The other weight stands in when the wanted file does not open. It is stored under the wanted
    // key, so later lookups find it without trying the files again.
    if (!font) font = TTF_OpenFont((fontFolder + (bold ? kRegularFont : kBoldFont)).c_str(), px);
  }
  if (!font) {
    noFont = true;
    Log("cannot load the font " + first + " (" + (ttf ? TTF_GetError() : "SDL_ttf did not start") +
        "); text is not drawn");
    return nullptr;
  }
  return fonts[key] = font;
}

void Renderer::Impl::CloseFonts() {
  for (auto& [key, f] : fonts) TTF_CloseFont(f);
  fonts.clear();
}

// The caller owns the surface and must free it; null means no font or a failed rendering. With
// wrapPx 0 the text breaks only at its own newlines.
SDL_Surface* Renderer::Impl::Rasterise(const std::string& s, int fontPx, bool bold, int wrapPx,
                                       int align) {
  TTF_Font* font = Font(fontPx, bold);
  if (!font) return nullptr;
  // Alignment is a setting of the shared cached font, so it is set before each rendering, or the
  // previous label's would carry over.
  TTF_SetFontWrappedAlign(font, align);
  return TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255},
                                        static_cast<Uint32>(std::max(0, wrapPx)));
}

// Rasterises `s` white. Text wider than `wrapPx` (when positive) is wrapped
// at word boundaries if the lines fit in `heightPx`, else drawn smaller on
// one line so that it fits the width.
bool Renderer::Impl::MakeLabel(LabelTexture& l, std::string_view text, int fontPx, bool bold,
                               int wrapPx, int heightPx, int align) {
  // The font takes a terminated string: a copy kept from label to label.
  labelText.assign(text);
  const std::string& s = labelText;
  // The old texture goes and the request is recorded before any early return. An empty or failed
  // label thus has a null tex but still remembers what was asked, and callers do not retry it
  // every frame.
  if (l.tex) SDL_DestroyTexture(l.tex);
  l.tex = nullptr;
  l.w = l.h = 0;
  l.fit = 1;
  l.fontPx = fontPx;
  l.wrapPx = wrapPx;
  l.heightPx = heightPx;
  l.bold = bold;
  if (s.empty() || noFont) return false;
  // Rendered unwrapped first, to learn the natural width that decides whether wrapping or
  // shrinking is needed at all.
  SDL_Surface* surf = Rasterise(s, fontPx, bold, 0, align);
  if (surf && wrapPx > 0 && surf->w > wrapPx) {
    SDL_Surface* wrapped =
        s.find(' ') != std::string::npos ? Rasterise(s, fontPx, bold, wrapPx, align) : nullptr;
    // The width is checked again because a single word longer than the line can still stick out
    // after wrapping.
    if (wrapped && wrapped->w <= wrapPx && wrapped->h <= heightPx) {
      SDL_FreeSurface(surf);
      surf = wrapped;
    } else {
      if (wrapped) SDL_FreeSurface(wrapped);
      // Scaled by the overshoot: 40 px text that came out 400 wide for a width of 300 is rendered
      // again at 40 * 300 / 400 = 30 px, but never below 4.
      int smaller = std::max(4, fontPx * wrapPx / surf->w);
      if (SDL_Surface* shrunk = Rasterise(s, smaller, bold, 0, align)) {
        SDL_FreeSurface(surf);
        surf = shrunk;
      }
      // Glyph widths do not scale exactly with size, and the floor of 4 or a failed second
      // rendering can leave it too wide. The rest is squeezed when drawn: 303 pixels for 300 gives
      // a fit of about 0.99.
      if (surf->w > wrapPx) l.fit = static_cast<float>(wrapPx) / static_cast<float>(surf->w);
    }
  }
  if (!surf) {
    if (noFont) return false;
    Log(std::string("cannot draw the text \"") + s + "\": " + TTF_GetError());
    return false;
  }
  l.tex = SDL_CreateTextureFromSurface(r, surf);
  l.serial = ++serials;
  l.w = surf->w;
  l.h = surf->h;
  SDL_FreeSurface(surf);
  if (!l.tex) return false;
  SDL_SetTextureScaleMode(l.tex, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(l.tex, SDL_BLENDMODE_BLEND);
  ++stats.textTextures;
  return true;
}

// Because the result is at least 4, a label's fontPx of 0 can only mean that it was never made.
int Renderer::Impl::FontPx(float canvasUnits) const {
  return std::clamp(static_cast<int>(std::lround(canvasUnits * textScale)), 4, 512);
}

void Renderer::Impl::DrawText(const Text& t) {
  if (t.Value().empty() || noFont) return;
  Color c = StateTint(t, t.color);
  // Checked before the lookup, so fully transparent text costs no rasterising.
  if (c.a <= 0) return;
  int fontPx = FontPx(t.fontSize);
  int wrapPx = std::max(0, static_cast<int>(std::lround(t.size.x * textScale)));
  int heightPx = std::max(0, static_cast<int>(std::lround(t.size.y * textScale)));
  TextLabel& l = texts[&t];
  // The map is keyed by address, so the reference check catches a new component living where a
  // dead one was. Colour is not compared: the texture is white and tinted when drawn, so a fade
  // makes no new texture.
  if (l.text.Get() != &t || l.revision != t.Revision() || l.fontPx != fontPx ||
      l.wrapPx != wrapPx || l.heightPx != heightPx || l.bold != t.bold || l.align != t.align) {
    l.text = &t;
    l.revision = t.Revision();
    l.align = t.align;
    int align = t.align == Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                : t.align == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_CENTER;
    MakeLabel(l, t.Value(), fontPx, t.bold, wrapPx, heightPx, align);
  }
  if (!l.tex) return;
  Vec3 scale = t.GetTransform().LossyScale();
  SDL_FRect d = ScreenRect(t.CanvasRect());
  // Texture pixels go back to canvas units: 300 pixels at a textScale of 1.5 span 200. The
  // absolute value keeps the size positive under a mirrored transform, so the text still reads
  // forwards.
  float w = l.w * l.fit / textScale * std::fabs(scale.x),
        h = l.h * l.fit / textScale * std::fabs(scale.y);
  float x = t.align == Text::Align::Left    ? d.x
            : t.align == Text::Align::Right ? d.x + d.w - w
                                            : d.x + (d.w - w) * 0.5f;
  // Text taller than its box sticks out equally above and below.
  SDL_FRect dst{x, d.y + (d.h - h) * 0.5f, w, h};
  CopyLabel(l, dst, c);
}

// Draws `s` in the box (canvas units): wrapped to its width when it fits
// its height, else shrunk; aligned left, centred or right, centred vertically.
void Renderer::Impl::CardText(const std::string& s, float size, bool bold, Color c,
                              const Widget::Rect& box, Text::Align align) {
  if (s.empty() || noFont) return;
  int fontPx = FontPx(size);
  int wrapPx = std::max(0, static_cast<int>(std::lround((box.maxX - box.minX) * textScale)));
  int heightPx = std::max(0, static_cast<int>(std::lround((box.maxY - box.minY) * textScale)));
  // The key is filled in place so that finding a label made before allocates nothing.
  cardKey.text.assign(s);
  cardKey.fontPx = fontPx;
  cardKey.wrapPx = wrapPx;
  cardKey.bold = bold;
  auto it = cardLabels.find(cardKey);
  if (it == cardLabels.end()) it = cardLabels.emplace(cardKey, CardLabel{}).first;
  CardLabel& l = it->second;
  l.used = frame;
  // Tried once per entry: MakeLabel records fontPx even when it fails, so a text that cannot be
  // drawn is not rasterised again while its entry lives.
  if (!l.tex && l.fontPx == 0) {
    int a = align == Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
            : align == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                          : TTF_WRAPPED_ALIGN_CENTER;
    MakeLabel(l, s, fontPx, bold, wrapPx, heightPx, a);
    l.fontPx = fontPx;
  }
  if (!l.tex) return;
  SDL_FRect d = ScreenRect(box);
  float w = l.w * l.fit / textScale, h = l.h * l.fit / textScale;
  float x = align == Text::Align::Left    ? d.x
            : align == Text::Align::Right ? d.x + d.w - w
                                          : d.x + (d.w - w) * 0.5f;
  SDL_FRect dst{x, d.y + (d.h - h) * 0.5f, w, h};
  CopyLabel(l, dst, c);
}

// Labels of components that are gone (or whose address now holds another).
void Renderer::Impl::SweepLabels() {
  // The key may point to a destroyed component, so it is only compared, never dereferenced.
  DropLabels(texts, [](const Text* t, const TextLabel& l) { return l.text.Get() != t; });
  DropLabels(fields, [](const InputField* f, const FieldLabel& l) { return l.field.Get() != f; });
  stats.cachedLabels = static_cast<int>(texts.size() + fields.size());
}

}  // namespace tw
