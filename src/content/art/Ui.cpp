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
  // Insetting both the box and the corner radius by `width` keeps the band equally thick round the
  // corners. The panel's 592 by 752 card with radius 40 and width 7 gets a 578 by 738 hole with
  // radius 33.
  ring.AddRoundRect(x + width, y + width, w - 2 * width, h - 2 * width, r - width).AsHole();
  return ring;
}

// Adds the glyph's shapes to `white`, centred on (cx, cy), and paints nothing, so the caller can
// shadow and fill them in one go. `off` is only ever set to true here, so it must come in false.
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
      // The first point is repeated to close the outline. The stroke thickens the speaker all
      // round.
      white.AddStroke(
          {at(-22, -8), at(-11, -8), at(3, -20), at(3, 20), at(-11, 8), at(-22, 8), at(-22, -8)},
          3);
      if (g == Glyph::Sound) {
        // Angles are in degrees with 0 to the right, so both waves open away from the speaker.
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
      // The beam's ends meet the outer edges of the two stems: -5.5 less half of 4 is -7.5, and
      // 19.5 plus 2 is 21.5.
      white.AddPolygon({at(-7.5f, -14), at(21.5f, -23), at(21.5f, -14), at(-7.5f, -5)});
      if (g == Glyph::MusicOff) offSlash();
      break;
    case Glyph::Haptics:
    case Glyph::HapticsOff: {
      white.AddRoundRect(cx - 11, cy - 20, 22, 40, 5);
      // The screen hole leaves 4.5 pixels of body at the sides, 6 above and 8 below.
      white.AddRoundRect(cx - 6.5f, cy - 14, 13, 26, 2).AsHole();
      for (float side : {-1.f, 1.f}) {
        std::vector<Point> zig;
        // Five points, 6 apart in height, swing between 18 and 23 pixels from the centre; `side`
        // mirrors them to the left and right.
        for (int k = 0; k < 5; ++k) zig.push_back(at(side * (18 + (k % 2) * 5), -12 + k * 6.f));
        white.AddStroke(zig, 3.5f);
      }
      if (g == Glyph::HapticsOff) offSlash();
      break;
    }
    case Glyph::Home:
      white.AddPolygon({at(-25, 1), at(0, -22), at(25, 1)});
      white.AddStroke({at(-25, 1), at(0, -22), at(25, 1)}, 4);
      // The walls start 3 pixels above the roof's base line, so no gap shows between them.
      white.AddRect(cx - 16, cy - 2, 32, 22);
      // The door ends at the same height as the walls, cy + 20, so it is open at the bottom.
      white.AddRect(cx - 5, cy + 6, 10, 14).AsHole();
      break;
    case Glyph::Retry: {
      // The same -60 degrees as the start of the arc below, in radians for cos and sin. Change
      // both together or the arrowhead leaves the arc.
      const float r = 17, a0 = -60 * 3.14159f / 180;
      white.AddStroke(ArcPoints(at(0, 2), r, -60, 215), 7);
      Point end{cx + r * std::cos(a0), cy + 2 + r * std::sin(a0)};
      // The arc runs clockwise on screen from here, so this tangent points the other way, up and
      // to the left, and the arrowhead leads off the arc's open end.
      Point tangent{std::sin(a0), -std::cos(a0)}, normal{std::cos(a0), std::sin(a0)};
      // The tip lies 15 pixels ahead; the base is 24 wide against the arc's 7 and sits 2 pixels
      // back, so that it overlaps the stroke.
      white.AddPolygon(
          {{end.x + tangent.x * 15, end.y + tangent.y * 15},
           {end.x + normal.x * 12 - tangent.x * 2, end.y + normal.y * 12 - tangent.y * 2},
           {end.x - normal.x * 12 - tangent.x * 2, end.y - normal.y * 12 - tangent.y * 2}});
      break;
    }
    case Glyph::Play:
      // The corners' x values average about zero, so the triangle looks centred although it
      // reaches further right than left.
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

// Paints from back to front: shadow, card, gold rim, then a thin white line. The margin is 16
// pixels above and 32 below, as the shadow falls downwards.
Image PaintPanel() {
  Painter p(640, 800);
  const float x = 24, y = 16, w = 592, h = 752, r = 40;
  Path card;
  card.AddRoundRect(x, y, w, h, r);
  p.Shadow(card, Color::Hex(0x1A1030, 0.45f), 12, 0, 10);
  p.Fill(card, Paint::Linear({0, y}, {0, y + h}, Color::Hex(0xFFFAF1), Color::Hex(0xF5E3CB)));
  p.Fill(RoundRing(x, y, w, h, r, 7),
         Paint::Linear({0, y}, {0, y + h}, Color::Hex(0xE2BE86), Color::Hex(0xB2804A)));
  // An inset of 9 against the rim's width of 7 leaves 2 pixels of card showing between the two
  // rings.
  p.Fill(RoundRing(x + 9, y + 9, w - 18, h - 18, r - 9, 2.5f),
         Paint::Solid(Color::Hex(0xFFFFFF, 0.7f)));
  return p.ToImage();
}

// The lip is the face's own shape moved down 10 pixels and painted first, so only its lower edge
// stays visible. Both are pills because the radius of 52 is half the height.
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
  // The gradient spans exactly the gloss's own height, fading from strong to faint.
  p.Fill(gloss, Paint::Linear({0, y + 8}, {0, y + 8 + h * 0.38f}, WithAlpha(Color::White(), 0.55f),
                              WithAlpha(Color::White(), 0.08f)));
  p.PopClip();
  p.Fill(RoundRing(x, y, w, h, r, 3), Paint::Solid(WithAlpha(Shade(bottom, -0.4f), 0.5f)));
  return p.ToImage();
}

// Layers as in PaintButton, on a circle with the lip 8 pixels lower, and then the glyph on top.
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
  // 195 to 255 degrees is the upper left of the face, as 180 points left and 270 up.
  gloss.AddTaperedStroke(ArcPoints({cx, cy}, r - 10, 195, 255), 9, 3);
  p.Fill(gloss, Paint::Solid(WithAlpha(Color::White(), 0.55f)));
  Path ring;
  ring.AddCircle(cx, cy, r);
  ring.AddCircle(cx, cy, r - 3).AsHole();
  p.Fill(ring, Paint::Solid(WithAlpha(Shade(bottom, -0.4f), 0.5f)));
  Path white;
  bool off = false;
  AddGlyph(white, off, glyph, cx, cy);
  // The slash joins the glyph's path before the shadow and the fill, so both treat them as one
  // shape. At 12 wide it leaves 3.25 pixels of white on each side of the 5.5 red bar.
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

// The 4-pixel ring leaves an opening of 532 by 54. The 516 by 42 image from PaintProgressFill,
// centred there, has 8 pixels free at each end and 6 above and below, so resize the two together.
Image PaintProgressFrame() {
  Painter p(548, 72);
  Path frame;
  frame.AddRoundRect(4, 4, 540, 62, 31);
  p.Shadow(frame, Color::Hex(0x1A1030, 0.35f), 3, 0, 3);
  p.Fill(frame,
         Paint::Linear({0, 4}, {0, 66}, Color::Hex(0x2A2040, 0.92f), Color::Hex(0x43365E, 0.92f)));
  p.Fill(RoundRing(4, 4, 540, 62, 31, 4),
         Paint::Linear({0, 4}, {0, 66}, Color::Hex(0xFFFFFF, 0.9f), Color::Hex(0xD8CCEE, 0.8f)));
  return p.ToImage();
}

Image PaintProgressFill() {
  Painter p(516, 42);
  Path bar;
  bar.AddRoundRect(0, 0, 516, 42, 21);
  p.Fill(bar, Paint::Linear({0, 0}, {0, 42}, Color::Hex(0xFFE27A), Color::Hex(0xFF8F2A)));
  // The dark strip along the bottom is a plain rectangle; without the clip its corners would stick
  // out past the rounded ends.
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

namespace tw::art::parts {

namespace {

// One avatar's colours and marks.
struct AvatarLook {
  uint32_t skyTop, skyBottom;  // the disc behind the head
  uint32_t hood;
  // As 0 stands for no band, pure black can't be a band colour; the ember look uses a very dark
  // violet instead.
  uint32_t band;  // headband; 0: none
  // Has no effect when `band` is 0.
  bool tails;     // the headband's knot flutters out to the right
  bool brows;     // a stern frown over the eyes
};

// The position in this table is the index PaintAvatar takes. Adding a look means raising
// kAvatarCount too, and a missing row would be all zeros, a black avatar.
constexpr AvatarLook kLooks[kAvatarCount] = {
    {0xFFD27A, 0xF28A3A, 0x2A2238, 0xE8404A, true, false},     // the classic: black, red band
    {0x9EE6FF, 0x3C8EDB, 0x2F5FB8, 0xFFFFFF, false, true},     // river blue
    {0xC7F59A, 0x4CAF50, 0x2E7D3A, 0xFFD54A, true, false},     // bamboo green
    {0xFFC1D9, 0xE0609A, 0xB03A78, 0x00000000, false, false},  // blossom pink, no band
    {0xE2D1FF, 0x8E6BE0, 0x5B3DA8, 0x6FDDF2, true, true},      // twilight violet
    {0xFFE9A8, 0xE0A030, 0xF2F0EA, 0xE8404A, false, false},    // snow white
    {0xFFB199, 0xD9503A, 0xA82E24, 0x2A2238, true, true},      // ember red
    {0xB9F0E6, 0x2FA89A, 0x3A4A52, 0xFF9A2E, false, true},     // slate, orange band
};

}  // namespace

// The index must not be negative; one past the last look wraps round to the first.
Image PaintAvatar(int index) {
  const AvatarLook& look = kLooks[index % kAvatarCount];
  Painter p(160, 160);
  const float cx = 80, cy = 76, r = 68;
  Path disc;
  disc.AddCircle(cx, cy, r);
  p.Shadow(disc, Color::Hex(0x1A1030, 0.4f), 5, 0, 5);
  p.Fill(disc, Paint::Linear({0, cy - r}, {0, cy + r}, Color::Hex(look.skyTop),
                             Color::Hex(look.skyBottom)));
  // Holds until the matching PopClip before the rim. The shoulders reach below the disc and would
  // otherwise spill out of it.
  p.PushClip(disc);
  const Color hood = Color::Hex(look.hood);
  // Shoulders, then the hooded head on them.
  Path shoulders;
  shoulders.AddEllipse(cx, cy + 78, 58, 34);
  p.Fill(shoulders, Shade(hood, -0.15f));
  // Painted before the head, which then covers the roots of the tails at cx + 34.
  if (look.band && look.tails) {
    Path tails;
    tails.AddTaperedStroke({{cx + 34, cy - 4}, {cx + 52, cy - 14}, {cx + 68, cy - 6}}, 11, 4);
    tails.AddTaperedStroke({{cx + 34, cy}, {cx + 50, cy + 8}, {cx + 66, cy + 20}}, 10, 3);
    p.Fill(tails, Color::Hex(look.band));
  }
  Path head;
  head.AddCircle(cx, cy + 6, 44);
  p.Fill(head, Paint::Radial({cx - 14, cy - 12}, 64, Shade(hood, 0.25f), Shade(hood, -0.2f)));
  if (look.band) {
    Path band;
    band.AddRoundRect(cx - 45, cy - 22, 90, 13, 6);
    // The band is 90 wide and straight while the head is a circle 88 across, so the head has to
    // trim its ends. Popping this clip brings back the disc's.
    p.PushClip(head);
    p.Fill(band, Color::Hex(look.band));
    p.PopClip();
  }
  // The eye slit shows the face.
  Path slit;
  slit.AddRoundRect(cx - 32, cy - 4, 64, 24, 12);
  p.Fill(slit, Color::Hex(0xFFD9B8));
  Path eyes;
  eyes.AddEllipse(cx - 13, cy + 8, 5.5f, 6.5f);
  eyes.AddEllipse(cx + 13, cy + 8, 5.5f, 6.5f);
  p.Fill(eyes, kInk);
  Path glint;
  // Both glints sit 2 pixels right of and above their eye's centre, as if lit by one lamp.
  glint.AddCircle(cx - 11, cy + 6, 1.8f);
  glint.AddCircle(cx + 15, cy + 6, 1.8f);
  p.Fill(glint, Color::White());
  if (look.brows) {
    Path brows;
    // The inner ends are 4 pixels lower than the outer ones, which makes the frown.
    brows.AddStroke({{cx - 22, cy - 1}, {cx - 6, cy + 3}}, 3.5f);
    brows.AddStroke({{cx + 22, cy - 1}, {cx + 6, cy + 3}}, 3.5f);
    p.Fill(brows, kInk);
  }
  p.PopClip();
  // Painted after the clip is popped, so it covers the edge where the picture was cut off.
  Path rim;
  rim.AddCircle(cx, cy, r);
  rim.AddCircle(cx, cy, r - 4).AsHole();
  p.Fill(rim, Paint::Solid(Color::Hex(0xFFFFFF, 0.85f)));
  return p.ToImage();
}

// The ring's inner radius of 72 clears the avatar's 68 by 4 pixels. Both images hold their circle
// 4 pixels above the middle, so centring one image on the other lines the circles up.
Image PaintAvatarMarker() {
  Painter p(184, 184);
  const float cx = 92, cy = 88;
  Path ring;
  ring.AddCircle(cx, cy, 80);
  ring.AddCircle(cx, cy, 72).AsHole();
  p.Shadow(ring, Color::Hex(0xFFB23E, 0.7f), 4);
  p.Fill(ring, Paint::Linear({0, 8}, {0, 168}, Color::Hex(0xFFE27A), Color::Hex(0xF2771E)));
  // A tick on a green badge at the lower right.
  Path badge;
  badge.AddCircle(cx + 54, cy + 54, 20);
  p.Shadow(badge, Color::Hex(0x1A1030, 0.4f), 3, 0, 2);
  p.Fill(badge,
         Paint::Linear({0, cy + 34}, {0, cy + 74}, Color::Hex(0x96E67E), Color::Hex(0x36A947)));
  Path tick;
  tick.AddStroke({{cx + 45, cy + 54}, {cx + 52, cy + 61}, {cx + 64, cy + 47}}, 5);
  p.Fill(tick, Color::White());
  return p.ToImage();
}

// The lit dot's image is 36 pixels wide and the other 28, with radii of 14 and 10, so place them
// by their centres.
Image PaintPageDot(bool on) {
  const int size = on ? 36 : 28;
  const float c = size / 2.0f, r = c - 4;
  Painter p(size, size);
  Path dot;
  dot.AddCircle(c, c, r);
  if (on) {
    p.Shadow(dot, Color::Hex(0xFFB23E, 0.6f), 2);
    p.Fill(dot,
           Paint::Radial({c - 3, c - 3}, r * 1.6f, Color::Hex(0xFFE27A), Color::Hex(0xF2771E)));
  } else {
    p.Fill(dot, Color::Hex(0xFFFFFF, 0.55f));
  }
  return p.ToImage();
}

}  // namespace tw::art::parts
