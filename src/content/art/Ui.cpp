// Interface pieces: the card panel, pill buttons, round icon buttons with their
// glyphs and the progress bar. Glossy faces over a darker lip, soft shadows below.
#include <cmath>

#include "content/art/ArtParts.h"

namespace tw::art::parts {

namespace {

// A ring along a rounded rectangle, `width` pixels wide, inside its edge.
Path RoundRing(float x, float y, float w, float h, float r, float width) {
  Path ring;
  ring.AddRoundRect(x, y, w, h, r);
  ring.AddRoundRect(x + width, y + width, w - 2 * width, h - 2 * width, r - width).AsHole();
  return ring;
}

void AddGlyph(Path& white, bool& off, Glyph g, float cx, float cy) {
  auto at = [&](float x, float y) { return Point{cx + x, cy + y}; };
  auto offSlash = [&] { off = true; };
  switch (g) {
    case Glyph::Pause:
      white.AddRoundRect(cx - 15, cy - 19, 11, 38, 3.5f);
      white.AddRoundRect(cx + 4, cy - 19, 11, 38, 3.5f);
      break;
    case Glyph::Sound:
    case Glyph::SoundOff:
      white.AddPolygon({at(-22, -8), at(-11, -8), at(3, -20), at(3, 20), at(-11, 8), at(-22, 8)});
      white.AddStroke({at(-22, -8), at(-11, -8), at(3, -20), at(3, 20), at(-11, 8), at(-22, 8), at(-22, -8)}, 3);
      if (g == Glyph::Sound) {
        white.AddStroke(ArcPoints(at(2, 0), 11, -48, 48), 4.5f);
        white.AddStroke(ArcPoints(at(2, 0), 21, -50, 50), 4.5f);
      } else {
        offSlash();
      }
      break;
    case Glyph::Music:
    case Glyph::MusicOff:
      white.AddEllipse(cx - 13, cy + 14, 8.5f, 6.5f);
      white.AddEllipse(cx + 12, cy + 9, 8.5f, 6.5f);
      white.AddStroke({at(-5.5f, 13), at(-5.5f, -16)}, 4);
      white.AddStroke({at(19.5f, 8), at(19.5f, -21)}, 4);
      white.AddPolygon({at(-7.5f, -14), at(21.5f, -23), at(21.5f, -14), at(-7.5f, -5)});
      if (g == Glyph::MusicOff) offSlash();
      break;
    case Glyph::Haptics:
    case Glyph::HapticsOff: {
      white.AddRoundRect(cx - 11, cy - 20, 22, 40, 5);
      white.AddRoundRect(cx - 6.5f, cy - 14, 13, 26, 2).AsHole();
      for (float side : {-1.f, 1.f}) {
        std::vector<Point> zig;
        for (int k = 0; k < 5; ++k) zig.push_back(at(side * (18 + (k % 2) * 5), -12 + k * 6.f));
        white.AddStroke(zig, 3.5f);
      }
      if (g == Glyph::HapticsOff) offSlash();
      break;
    }
    case Glyph::Home:
      white.AddPolygon({at(-25, 1), at(0, -22), at(25, 1)});
      white.AddStroke({at(-25, 1), at(0, -22), at(25, 1)}, 4);
      white.AddRect(cx - 16, cy - 2, 32, 22);
      white.AddRect(cx - 5, cy + 6, 10, 14).AsHole();
      break;
    case Glyph::Retry: {
      const float r = 17, a0 = -60 * 3.14159f / 180;
      white.AddStroke(ArcPoints(at(0, 2), r, -60, 215), 7);
      Point end{cx + r * std::cos(a0), cy + 2 + r * std::sin(a0)};
      Point tangent{std::sin(a0), -std::cos(a0)}, normal{std::cos(a0), std::sin(a0)};
      white.AddPolygon({{end.x + tangent.x * 15, end.y + tangent.y * 15},
                        {end.x + normal.x * 12 - tangent.x * 2, end.y + normal.y * 12 - tangent.y * 2},
                        {end.x - normal.x * 12 - tangent.x * 2, end.y - normal.y * 12 - tangent.y * 2}});
      break;
    }
    case Glyph::Play:
      white.AddPolygon({at(-11, -19), at(21, 0), at(-11, 19)});
      white.AddStroke({at(-11, -19), at(21, 0), at(-11, 19), at(-11, -19)}, 7);
      break;
    case Glyph::Close:
      white.AddStroke({at(-15, -15), at(15, 15)}, 8);
      white.AddStroke({at(15, -15), at(-15, 15)}, 8);
      break;
  }
}

}  // namespace

Image PaintPanel() {
  Painter p(640, 800);
  const float x = 24, y = 16, w = 592, h = 752, r = 40;
  Path card;
  card.AddRoundRect(x, y, w, h, r);
  p.Shadow(card, Color::Hex(0x1A1030, 0.45f), 12, 0, 10);
  p.Fill(card, Paint::Linear({0, y}, {0, y + h}, Color::Hex(0xFFFAF1), Color::Hex(0xF5E3CB)));
  p.Fill(RoundRing(x, y, w, h, r, 7), Paint::Linear({0, y}, {0, y + h}, Color::Hex(0xE2BE86), Color::Hex(0xB2804A)));
  p.Fill(RoundRing(x + 9, y + 9, w - 18, h - 18, r - 9, 2.5f), Paint::Solid(Color::Hex(0xFFFFFF, 0.7f)));
  return p.ToImage();
}

Image PaintButton(Color top, Color bottom) {
  Painter p(360, 136);
  const float x = 12, y = 8, w = 336, h = 104, r = 52;
  Path lip;
  lip.AddRoundRect(x, y + 10, w, h, r);
  p.Shadow(lip, Color::Hex(0x1A1030, 0.4f), 6, 0, 5);
  p.Fill(lip, Shade(bottom, -0.35f));
  Path face;
  face.AddRoundRect(x, y, w, h, r);
  p.Fill(face, Paint::Linear({0, y}, {0, y + h}, top, bottom));
  p.PushClip(face);
  Path gloss;
  gloss.AddRoundRect(x + 22, y + 8, w - 44, h * 0.38f, h * 0.19f);
  p.Fill(gloss, Paint::Linear({0, y + 8}, {0, y + 8 + h * 0.38f}, WithAlpha(Color::White(), 0.55f),
                              WithAlpha(Color::White(), 0.08f)));
  p.PopClip();
  p.Fill(RoundRing(x, y, w, h, r, 3), Paint::Solid(WithAlpha(Shade(bottom, -0.4f), 0.5f)));
  return p.ToImage();
}

Image PaintIconButton(Glyph glyph, Color top, Color bottom) {
  Painter p(136, 140);
  const float cx = 68, cy = 64, r = 56;
  Path lip;
  lip.AddCircle(cx, cy + 8, r);
  p.Shadow(lip, Color::Hex(0x1A1030, 0.4f), 6, 0, 5);
  p.Fill(lip, Shade(bottom, -0.35f));
  Path face;
  face.AddCircle(cx, cy, r);
  p.Fill(face, Paint::Linear({0, cy - r}, {0, cy + r}, top, bottom));
  Path gloss;
  gloss.AddTaperedStroke(ArcPoints({cx, cy}, r - 10, 195, 255), 9, 3);
  p.Fill(gloss, Paint::Solid(WithAlpha(Color::White(), 0.55f)));
  Path ring;
  ring.AddCircle(cx, cy, r);
  ring.AddCircle(cx, cy, r - 3).AsHole();
  p.Fill(ring, Paint::Solid(WithAlpha(Shade(bottom, -0.4f), 0.5f)));
  Path white;
  bool off = false;
  AddGlyph(white, off, glyph, cx, cy);
  if (off) white.AddStroke({{cx - 25, cy - 25}, {cx + 25, cy + 25}}, 12);
  p.Shadow(white, WithAlpha(Shade(bottom, -0.5f), 0.6f), 1.5f, 0, 3);
  p.Fill(white, Color::White());
  if (off) {  // a red bar across the glyph, ringed by its white border
    Path bar;
    bar.AddStroke({{cx - 22, cy - 22}, {cx + 22, cy + 22}}, 5.5f);
    p.Fill(bar, Color::Hex(0xE8404A));
  }
  return p.ToImage();
}

Image PaintProgressFrame() {
  Painter p(548, 72);
  Path frame;
  frame.AddRoundRect(4, 4, 540, 62, 31);
  p.Shadow(frame, Color::Hex(0x1A1030, 0.35f), 3, 0, 3);
  p.Fill(frame, Paint::Linear({0, 4}, {0, 66}, Color::Hex(0x2A2040, 0.92f), Color::Hex(0x43365E, 0.92f)));
  p.Fill(RoundRing(4, 4, 540, 62, 31, 4), Paint::Linear({0, 4}, {0, 66}, Color::Hex(0xFFFFFF, 0.9f),
                                                          Color::Hex(0xD8CCEE, 0.8f)));
  return p.ToImage();
}

Image PaintProgressFill() {
  Painter p(516, 42);
  Path bar;
  bar.AddRoundRect(0, 0, 516, 42, 21);
  p.Fill(bar, Paint::Linear({0, 0}, {0, 42}, Color::Hex(0xFFE27A), Color::Hex(0xFF8F2A)));
  p.PushClip(bar);
  Path shine;
  shine.AddRoundRect(14, 5, 488, 12, 6);
  p.Fill(shine, Paint::Solid(Color::Hex(0xFFFFFF, 0.5f)));
  Path low;
  low.AddRect(0, 34, 516, 8);
  p.Fill(low, Paint::Solid(Color::Hex(0xC2500F, 0.3f)));
  p.PopClip();
  return p.ToImage();
}

}  // namespace tw::art::parts
