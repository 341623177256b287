// UI widgets over the world, and the overlay cards the stand-in SDKs put up.
#include <algorithm>
#include <cmath>

#include "backend/sdl/RendererImpl.h"

namespace tw {

using namespace sdl;

// What a Button does to the graphics on its own object.
Color Renderer::Impl::StateTint(const Graphic& g, Color c) {
  const Button* b = g.GetGameObject().GetComponent<Button>();
  if (!b || !b->Enabled()) return c;
  if (!b->interactable) {
    float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    auto dull = [grey](float v) { return (v + (grey - v) * 0.7f) * 0.75f; };
    return {dull(c.r), dull(c.g), dull(c.b), c.a * 0.6f};
  }
  if (b->Pressed()) return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
  return c;
}

// The intersection of the scroll views above `w` (not `w` itself).
bool Renderer::Impl::ClipFor(const Widget& w, Widget::Rect& out) const {
  bool any = false;
  for (const Transform* t = w.GetTransform().Parent(); t; t = t->Parent()) {
    const ScrollRect* s = t->GetGameObject().GetComponent<ScrollRect>();
    if (!s || !s->Enabled()) continue;
    Widget::Rect rc = s->CanvasRect();
    if (!any) {
      out = rc;
      any = true;
    } else {
      out = {std::max(out.minX, rc.minX), std::max(out.minY, rc.minY), std::min(out.maxX, rc.maxX),
             std::min(out.maxY, rc.maxY)};
    }
  }
  return any;
}

void Renderer::Impl::SetClip(bool on, const Widget::Rect& rc) {
  SDL_Rect want{};
  if (on) {
    SDL_FRect f = ScreenRect(rc);
    int x0 = static_cast<int>(std::floor(f.x)), y0 = static_cast<int>(std::floor(f.y));
    int x1 = static_cast<int>(std::ceil(f.x + f.w)), y1 = static_cast<int>(std::ceil(f.y + f.h));
    want = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  if (on == clipOn && (!on || SDL_RectEquals(&want, &clip))) return;
  clipOn = on;
  clip = want;
  SDL_RenderSetClipRect(r, on ? &clip : nullptr);
}

void Renderer::Impl::Fill(const SDL_FRect& d, Color c) {
  if (Op(Outward(d), Digest().Add(uint64_t{2}).Add(d).Add(ColorKey(c)).Value(), true,
         Byte(c.a) == 255 ? &d : nullptr))
    return;
  SDL_SetRenderDrawColor(r, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  Paint([&](const SDL_Rect&) { SDL_RenderFillRectF(r, &d); });
}

// Triangles over the rect `d`: each point's texture coordinate is where it
// lies in `d`, so partial fills cut the picture instead of squeezing it.
void Renderer::Impl::Geometry(SDL_Texture* tex, uint64_t serial, const SDL_FRect& d, Color c,
                              const SDL_FPoint* pts, int count, const int* indices,
                              int indexCount) {
  if (tracking) {
    float x0 = d.x, y0 = d.y, x1 = d.x + d.w, y1 = d.y + d.h;
    Digest dg;
    dg.Add(uint64_t{3}).Add(tex ? serial : 0).Add(d).Add(ColorKey(c));
    for (int i = 0; i < count; ++i) {
      x0 = std::min(x0, pts[i].x), x1 = std::max(x1, pts[i].x);
      y0 = std::min(y0, pts[i].y), y1 = std::max(y1, pts[i].y);
      dg.Add(pts[i].x).Add(pts[i].y);
    }
    for (int i = 0; i < indexCount; ++i) dg.Add(static_cast<uint64_t>(indices[i]));
    if (Op(Outward({x0, y0, x1 - x0, y1 - y0}), dg.Value(), false)) return;
  }
  SDL_Vertex v[16];
  SDL_Color col = ToSdl(c);
  for (int i = 0; i < count; ++i)
    v[i] = {pts[i], col, {(pts[i].x - d.x) / d.w, (pts[i].y - d.y) / d.h}};
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
  Paint([&](const SDL_Rect&) { SDL_RenderGeometry(r, tex, v, count, indices, indexCount); });
}

// Paints the large pictures of the scene's interface, shown or hidden, once a
// scene is loaded, before the world's pictures are painted and held.
void Renderer::Impl::PaintAhead(Engine& e) {
  const int scene = e.Scenes().ActiveIndex();
  if (scene == aheadScene) return;
  aheadScene = scene;
  auto wanted = [this](const SpriteRef& s) {
    if (s && !s->image.Painted() &&
        static_cast<size_t>(s->Width()) * s->Height() * 4 >= kPaintAheadBytes &&
        std::find(ahead.begin(), ahead.end(), s.get()) == ahead.end())
      ahead.push_back(s.get());
  };
  ahead.clear();
  e.CollectRoots(roots);
  walk.clear();
  for (const GameObject* g : roots) walk.push_back(&g->GetTransform());
  while (!walk.empty()) {
    const Transform* t = walk.back();
    walk.pop_back();
    for (int i = 0; i < t->ChildCount(); ++i) walk.push_back(t->GetChild(i));
    if (const UiImage* im = t->GetGameObject().GetComponent<UiImage>()) wanted(im->sprite);
  }
  // The world's: only what it shows (another theme's layers wait).
  e.FindObjectsOfType<Component>(comps);
  for (Component* c : comps)
    if (auto* s = dynamic_cast<SpriteRenderer*>(c); s && c->Enabled()) wanted(s->sprite);
  std::sort(ahead.begin(), ahead.end(), [](const Sprite* a, const Sprite* b) {
    return static_cast<long>(a->Width()) * a->Height() >
           static_cast<long>(b->Width()) * b->Height();
  });
  for (const Sprite* s : ahead) s->image.Pixels();
  ahead.clear();
}

void Renderer::Impl::DrawImage(const UiImage& im) {
  Color c = StateTint(im, im.color);
  SDL_FRect d = ScreenRect(im.CanvasRect());
  if (c.a <= 0 || d.w <= 0 || d.h <= 0) return;
  SpriteTexture* t = TextureFor(im.sprite);
  float f = im.FillAmount();
  if (im.fill == UiImage::Fill::None || f >= 1) {
    if (t) {
      Blit(*t, im.sprite->image, d, c, false, 0, {}, false);
    } else {
      Fill(d, c);
    }
    return;
  }
  if (f <= 0) return;
  SDL_Texture* tex = t ? TextureOf(*t) : nullptr;
  const uint64_t serial = t ? t->serial : 0;
  if (im.fill == UiImage::Fill::Radial360) {
    DrawRadial(tex, serial, d, c, f, im.fillOrigin);
    return;
  }
  // The kept part of the rect, in 0..1 from the top-left.
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  if (im.fill == UiImage::Fill::Horizontal) {
    if (im.fillOrigin == 1)
      u0 = 1 - f;
    else
      u1 = f;
  } else {
    if (im.fillOrigin == 1)
      v1 = f;  // from the top
    else
      v0 = 1 - f;  // from the bottom
  }
  SDL_FPoint q[4] = {{d.x + u0 * d.w, d.y + v0 * d.h},
                     {d.x + u1 * d.w, d.y + v0 * d.h},
                     {d.x + u1 * d.w, d.y + v1 * d.h},
                     {d.x + u0 * d.w, d.y + v1 * d.h}};
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  Geometry(tex, serial, d, c, q, 4, kQuad, 6);
}

// A clockwise fan from the centre, starting at the top (origin 0), right
// (1), bottom (2) or left (3), through every corner it passes, so that the
// rect's edges stay straight.
void Renderer::Impl::DrawRadial(SDL_Texture* tex, uint64_t serial, const SDL_FRect& d, Color c,
                                float f, int origin) {
  float hw = d.w * 0.5f, hh = d.h * 0.5f;
  SDL_FPoint centre{d.x + hw, d.y + hh};
  auto edge = [&](float phi) {  // phi: clockwise from straight up
    float dx = std::sin(phi), dy = -std::cos(phi);
    float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                       std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
    return SDL_FPoint{centre.x + dx * t, centre.y + dy * t};
  };
  float start = static_cast<float>(((origin % 4) + 4) % 4) * kPi * 0.5f;
  float end = start + f * 2 * kPi;
  float corner = std::atan2(hw, hh);
  const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
  SDL_FPoint pts[12];
  int n = 0;
  pts[n++] = centre;
  pts[n++] = edge(start);
  for (int lap = 0; lap < 2; ++lap)
    for (float k0 : corners) {
      float a = k0 + lap * 2 * kPi;
      if (a > start && a < end) pts[n++] = edge(a);
    }
  pts[n++] = edge(end);
  int idx[30];
  int m = 0;
  for (int i = 1; i + 1 < n; ++i) {
    idx[m++] = 0;
    idx[m++] = i;
    idx[m++] = i + 1;
  }
  Geometry(tex, serial, d, c, pts, n, idx, m);
}

void Renderer::Impl::DrawField(const InputField& f, Engine& e) {
  SDL_FRect d = ScreenRect(f.CanvasRect());
  if (d.w <= 0 || d.h <= 0) return;
  Vec3 scale = f.GetTransform().LossyScale();
  bool placeholder = f.Value().empty();
  const std::string& shown = placeholder ? f.placeholder : f.Value();
  float pad = kFieldPadding * std::fabs(scale.x);
  float textW = 0;
  if (!noFont && !shown.empty()) {
    int fontPx = FontPx(f.size.y * 0.5f);
    FieldLabel& l = fields[&f];
    if (l.field.Get() != &f || l.shown != shown || l.placeholder != placeholder ||
        l.fontPx != fontPx) {
      l.field = &f;
      l.shown = shown;
      l.placeholder = placeholder;
      l.caret = std::string::npos;
      MakeLabel(l, shown, fontPx, false, 0, 0, TTF_WRAPPED_ALIGN_LEFT);
    }
    if (l.tex) {
      float w = l.w / textScale * std::fabs(scale.x), h = l.h / textScale * std::fabs(scale.y);
      Color c = placeholder ? kPlaceholderInk : kFieldInk;
      if (!f.interactable) c.a *= 0.6f;
      SDL_FRect dst{d.x + pad, d.y + (d.h - h) * 0.5f, w, h};
      CopyLabel(l, dst, c);
      if (!placeholder) textW = w;
      // The caret stands after the text unless the arrows moved it back.
      if (!placeholder && f.Caret() < shown.size()) {
        if (l.caret != f.Caret()) {  // measured once per caret move, not every frame
          l.caret = f.Caret();
          l.caretPx = 0;
          if (TTF_Font* font = Font(fontPx, false))
            TTF_SizeUTF8(font, shown.substr(0, l.caret).c_str(), &l.caretPx, nullptr);
        }
        textW = static_cast<float>(l.caretPx) / textScale * std::fabs(scale.x);
      }
    }
  }
  if (f.Focused() && std::fmod(e.Time().UnscaledTime(), kCaretPeriod) < kCaretPeriod * 0.5) {
    float h = d.h * 0.6f;
    Fill({d.x + pad + textW + 2, d.y + (d.h - h) * 0.5f, 3 * std::fabs(scale.x), h}, kFieldInk);
  }
}

void Renderer::Impl::DrawScrollbar(const Scrollbar& sb) {
  SDL_FRect d = ScreenRect(sb.CanvasRect());
  if (d.w <= 0 || d.h <= 0) return;
  // The track is the bar's own image when it has one.
  if (!sb.GetGameObject().GetComponent<Graphic>()) Fill(d, {0, 0, 0, 0.25f});
  float size = std::clamp(sb.handleSize, 0.05f, 1.0f);
  float at = sb.Value() * (1 - size);
  SDL_FRect h = sb.vertical ? SDL_FRect{d.x + 2, d.y + d.h - (at + size) * d.h, d.w - 4, size * d.h}
                            : SDL_FRect{d.x + at * d.w, d.y + 2, size * d.w, d.h - 4};
  Fill(h, {1, 1, 1, 0.85f});
}

void Renderer::Impl::DrawUi(Engine& e) {
  e.UI().CollectWidgets(widgets);
  Widget::Rect clipRect{};
  for (Widget* w : widgets) {
    bool clipped = ClipFor(*w, clipRect);
    SetClip(clipped, clipRect);
    if (clipped && (clipRect.maxX <= clipRect.minX || clipRect.maxY <= clipRect.minY)) continue;
    if (auto* t = dynamic_cast<Text*>(w))
      DrawText(*t);
    else if (auto* im = dynamic_cast<UiImage*>(w))
      DrawImage(*im);
    else if (auto* f = dynamic_cast<InputField*>(w))
      DrawField(*f, e);
    else if (auto* sb = dynamic_cast<Scrollbar*>(w))
      DrawScrollbar(*sb);
  }
  SetClip(false, clipRect);
}

// A filled rect with round corners (target pixels): one rect for the
// straight middle and a row of one pixel for every line of the rounded
// bands. Rows never overlap, so a translucent colour blends once; and the
// software path fills rects far faster than it rasterises triangles.
void Renderer::Impl::FillRounded(const SDL_FRect& d, float radius, Color c) {
  if (d.w <= 0 || d.h <= 0 || c.a <= 0) return;
  float rad = std::clamp(radius, 0.0f, std::min(d.w, d.h) * 0.5f);
  int band = static_cast<int>(std::ceil(rad));
  roundRows.clear();
  for (int i = 0; i < band; ++i) {
    // How far the curve stands in from the side, at the middle of this row.
    float dy = rad - (static_cast<float>(i) + 0.5f);
    float inset = rad - std::sqrt(std::max(0.0f, rad * rad - dy * dy));
    float top = d.y + static_cast<float>(i), h = std::min(1.0f, rad - static_cast<float>(i));
    roundRows.push_back({d.x + inset, top, d.w - 2 * inset, h});
    roundRows.push_back({d.x + inset, d.y + d.h - static_cast<float>(i) - h, d.w - 2 * inset, h});
  }
  if (d.h > 2 * rad) roundRows.push_back({d.x, d.y + rad, d.w, d.h - 2 * rad});
  const SDL_FRect middle{d.x + rad, d.y + rad, d.w - 2 * rad, d.h - 2 * rad};
  if (Op(Outward(d), Digest().Add(uint64_t{4}).Add(d).Add(rad).Add(ColorKey(c)).Value(), true,
         Byte(c.a) == 255 ? &middle : nullptr))
    return;
  SDL_SetRenderDrawColor(r, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  Paint([&](const SDL_Rect&) {
    SDL_RenderFillRectsF(r, roundRows.data(), static_cast<int>(roundRows.size()));
  });
}

void Renderer::Impl::CardButton(const OverlayButton& b, Color accent) {
  Widget::Rect rc{b.centre.x - b.size.x / 2, b.centre.y - b.size.y / 2, b.centre.x + b.size.x / 2,
                  b.centre.y + b.size.y / 2};
  SDL_FRect d = ScreenRect(rc);
  Color face = b.enabled ? accent : kButtonOff;
  // A darker lip under the face reads as something to press.
  FillRounded({d.x, d.y + 4, d.w, d.h}, kButtonRadius, Darker(face, 0.7f));
  FillRounded(d, kButtonRadius, face);
  Color ink = b.enabled ? Color::White() : Color{0.92f, 0.92f, 0.94f, 1};
  CardText(b.label.empty() ? b.name : b.label, std::min(34.0f, b.size.y * 0.42f), true, ink,
           {rc.minX + 12, rc.minY, rc.maxX - 12, rc.maxY});
}

void Renderer::Impl::DrawFullScreenCard(const OverlayCard& c) {
  Fill({0, 0, static_cast<float>(kW), static_cast<float>(rows)}, kCardDim);
  const bool advert = c.kind == OverlayCard::Kind::Advert;
  // The panel: a tall sheet for an advert, a dialog otherwise; grown to
  // hold every button the card has.
  Widget::Rect p = advert ? Widget::Rect{-320, -560, 320, 560} : Widget::Rect{-300, -330, 300, 330};
  for (const OverlayButton& b : c.buttons) {
    p.minX = std::min(p.minX, b.centre.x - b.size.x / 2 - kCardMargin);
    p.maxX = std::max(p.maxX, b.centre.x + b.size.x / 2 + kCardMargin);
    p.minY = std::min(p.minY, b.centre.y - b.size.y / 2 - kCardMargin);
    p.maxY = std::max(p.maxY, b.centre.y + b.size.y / 2 + kCardMargin);
  }
  SDL_FRect pd = ScreenRect(p);
  FillRounded({pd.x, pd.y + 10, pd.w, pd.h}, kCardRadius, {0, 0, 0, 0.35f});  // shadow
  FillRounded(pd, kCardRadius, kCardPaper);

  // The header in the accent colour: most of the sheet for an advert (its
  // picture), a band for a dialog.
  float headerH = advert ? (p.maxY - p.minY) * 0.48f : 150;
  Widget::Rect head{p.minX + 14, p.maxY - 14 - headerH, p.maxX - 14, p.maxY - 14};
  FillRounded(ScreenRect(head), kCardRadius - 10, c.accent);
  if (advert) {
    // A few soft discs make the block read as artwork rather than a bar.
    Color glow{1, 1, 1, 0.12f};
    float cx = (head.minX + head.maxX) / 2, cy = (head.minY + head.maxY) / 2;
    for (float k : {1.0f, 0.7f, 0.42f}) {
      float rr = headerH * 0.36f * k;
      FillRounded(ScreenRect({cx - rr, cy - rr, cx + rr, cy + rr}), rr, glow);
    }
  }
  float titleSize = advert ? 52 : 44;
  CardText(c.title, titleSize, true, Color::White(),
           {head.minX + 24, head.minY + 16, head.maxX - 24, head.maxY - (advert ? 16 : 40)});

  // Small print at the top: what this is and who shows it.
  std::string& tag = cardTag;
  tag = advert ? "Ad" : c.kind == OverlayCard::Kind::Consent ? "Privacy" : "Rate us";
  if (!c.network.empty()) tag.append(" \u00b7 ").append(c.network);
  Widget::Rect tagBox{head.minX + 20, head.maxY - 44, head.maxX - 20, head.maxY - 8};
  if (advert) {
    tagBox = {head.minX + 16, head.maxY - 56, head.minX + 220, head.maxY - 12};
    FillRounded(ScreenRect({tagBox.minX, tagBox.minY + 6, tagBox.minX + 150, tagBox.maxY - 6}), 14,
                {0, 0, 0, 0.35f});
    CardText(tag, 22, true, Color::White(),
             {tagBox.minX + 10, tagBox.minY, tagBox.minX + 140, tagBox.maxY}, Text::Align::Left);
  } else {
    CardText(tag, 24, true, {1, 1, 1, 0.9f}, tagBox, Text::Align::Left);
  }
  if (!c.corner.empty()) {
    Widget::Rect cr{head.maxX - 200, head.maxY - 56, head.maxX - 16, head.maxY - 12};
    FillRounded(ScreenRect(cr), 20, {0, 0, 0, 0.45f});
    CardText(c.corner, 24, true, Color::White(), {cr.minX + 8, cr.minY, cr.maxX - 8, cr.maxY});
  }

  // The body between the header and the buttons.
  float lowest = p.minY + kCardMargin;
  for (const OverlayButton& b : c.buttons)
    lowest = std::max(lowest, b.centre.y + b.size.y / 2 + 16);
  Widget::Rect body{p.minX + kCardMargin, lowest, p.maxX - kCardMargin, head.minY - 20};
  if (c.progress >= 0) body.minY += 40;
  if (body.maxY > body.minY) CardText(c.body, 30, false, kCardInk, body);

  if (c.progress >= 0) {
    Widget::Rect track{p.minX + kCardMargin, body.minY - 30, p.maxX - kCardMargin, body.minY - 18};
    SDL_FRect td = ScreenRect(track);
    FillRounded(td, 6, kCardTrack);
    float f = std::clamp(c.progress, 0.0f, 1.0f);
    if (f > 0) FillRounded({td.x, td.y, td.w * f, td.h}, 6, c.accent);
  }
  for (const OverlayButton& b : c.buttons) CardButton(b, c.accent);
}

void Renderer::Impl::DrawBanner(const OverlayCard& c) {
  // At the foot of the screen, above its safe-area inset.
  const float bottom = -static_cast<float>(rows) / 2 + engine->UI().Screen().insetBottom;
  const float top = bottom + OverlayCard::kBannerHeight;
  Widget::Rect strip{-kCanvasWidth / 2, bottom, kCanvasWidth / 2, top};
  Fill(ScreenRect(strip), kBannerBack);
  Fill(ScreenRect({strip.minX, top - 4, strip.maxX, top}), c.accent);
  // An "Ad" badge, the title, and who shows it on the right.
  Widget::Rect badge{strip.minX + 16, strip.minY + 26, strip.minX + 76, top - 26};
  FillRounded(ScreenRect(badge), 10, c.accent);
  CardText("Ad", 22, true, Color::White(), badge);
  float right = c.network.empty() ? strip.maxX - 16 : strip.maxX - 170;
  CardText(c.title.empty() ? c.body : c.title, 28, true, Color::White(),
           {badge.maxX + 16, strip.minY + 8, right, top - 8}, Text::Align::Left);
  if (!c.network.empty())
    CardText(c.network, 22, false, {0.75f, 0.77f, 0.82f, 1},
             {right + 8, strip.minY, strip.maxX - 16, top}, Text::Align::Right);
  for (const OverlayButton& b : c.buttons) CardButton(b, c.accent);
}

void Renderer::Impl::DrawOverlays(Engine& e) {
  for (const OverlayCard& c : e.Overlays().Cards()) {
    if (c.FullScreen())
      DrawFullScreenCard(c);
    else
      DrawBanner(c);
  }
  DropLabels(cardLabels,
             [this](const CardLabelKey&, const CardLabel& l) { return l.used != frame; });
}

}  // namespace tw
