// Hazard props and effects: hit puffs, sparks and debris, the shuriken and the
// bomb, the roof pieces, the shield, the foot dust and the boost looks.
#include <cmath>

#include "content/art/ArtParts.h"

namespace tw::art::parts {

namespace {

constexpr float kDeg = 3.14159265f / 180.f;

// Angles run from the +x axis towards +y. On this canvas y grows downwards, so they turn
// clockwise: 90 is straight below the centre and -90 straight above.
Point Polar(float cx, float cy, float r, float deg) {
  return {cx + r * std::cos(deg * kDeg), cy + r * std::sin(deg * kDeg)};
}

// The cloud gets its own generator from `seed`, so it takes no numbers from a caller's sequence.
// The gradient's centre lies up and to the left of the shape's, which puts the light there: for
// size 96 it moves 14.4 left and 19.2 up, and `shade` is reached 59.5 away.
void PaintPuffCloud(Painter& p, float cx, float cy, float size, Color light, Color shade,
                    uint64_t seed) {
  Random rng(seed);
  Path puff;
  AddPuff(puff, cx, cy, size, size * 0.8f, rng, 7);
  p.Fill(puff, Paint::Radial({cx - size * 0.15f, cy - size * 0.2f}, size * 0.62f, light, shade));
}

// Drawn along x around the origin, then placed by the transform. Translate has to come before
// Rotate, or `at` itself would be swung round the canvas origin. The gradient turns with the
// feather, because Fill reads paint coordinates through the same transform.
void PaintFeather(Painter& p, Point at, float len, float deg, Color c) {
  p.Save();
  p.Translate(at.x, at.y);
  p.Rotate(deg);
  Path vane;
  vane.AddTaperedStroke(QuadPoints({-len / 2, 0}, {0, -len * 0.18f}, {len / 2, 0}, 10), len * 0.34f,
                        len * 0.08f);
  p.Fill(vane, Paint::Linear({0, -len * 0.2f}, {0, len * 0.2f}, Shade(c, 0.3f), c));
  Path vein;
  vein.AddTaperedStroke(QuadPoints({-len * 0.6f, 0.5f}, {0, -len * 0.12f}, {len * 0.42f, 0}, 10),
                        2.2f, 0.8f);
  p.Fill(vein, Paint::Solid(WithAlpha(Color::White(), 0.85f)));
  p.Restore();
}

}  // namespace

// The layers go on back to front and the outline comes last, since AddOutline works from the alpha
// already on the canvas and lays its colour behind it.
Image PaintSquirrelHit() {
  Painter p(140, 140);
  PaintPuffCloud(p, 70, 72, 96, Color::Hex(0xFFFFFF), Color::Hex(0xFFD9A8), 11);
  PaintPuffCloud(p, 70, 76, 56, Color::Hex(0xFFFFFF, 0.9f), Color::Hex(0xFFEBD0, 0.9f), 12);
  Path tufts;
  for (int i = 0; i < 7; ++i) {
    Point at = Polar(70, 72, 52 + (i % 2) * 6, i * 51.f + 20);
    tufts.AddCircle(at.x, at.y, 5.5f - (i % 3));
  }
  p.Fill(tufts, Paint::Solid(Color::Hex(0xE58A32)));
  Path sparks;
  AddSparkle(sparks, 24, 28, 12);
  AddSparkle(sparks, 118, 40, 9);
  AddSparkle(sparks, 106, 118, 11);
  p.Fill(sparks, Color::Hex(0xFFD54A));
  p.AddOutline(2, WithAlpha(Color::Hex(0x7A3A10), 0.8f));
  return p.ToImage();
}

Image PaintBirdHit() {
  Painter p(140, 140);
  PaintPuffCloud(p, 70, 70, 84, Color::Hex(0xFFFFFF), Color::Hex(0xCDEBFF), 21);
  const float angles[6] = {-30, 35, 95, 150, 215, 275};
  for (int i = 0; i < 6; ++i) {
    // The feather turns with its place on the ring, 70 degrees ahead of the radius, so it lies
    // almost across it. For i = 1 that gives distance 52, length 34 and a turn of 105.
    Point at = Polar(70, 70, 44 + (i % 2) * 8, angles[i]);
    PaintFeather(p, at, 30 + (i % 3) * 4, angles[i] + 70,
                 i % 2 ? Color::Hex(0x47B4F5) : Color::Hex(0x1F74C4));
  }
  Path sparks;
  AddSparkle(sparks, 70, 70, 16);
  p.Fill(sparks, Color::Hex(0xFFF4B0));
  p.AddOutline(2, WithAlpha(kInk, 0.75f));
  return p.ToImage();
}

Image PaintShuriken() {
  Painter p(64, 64);
  Path star;
  AddStar(star, 32, 32, 29, 9.5f, 4, -45);
  // AsHole marks the contour added last, so it must follow the circle directly. The outline later
  // grows into the hole too: of its radius of 5, about 3 stays open.
  star.AddCircle(32, 32, 5).AsHole();
  p.Fill(star, Paint::Linear({6, 6}, {58, 58}, Color::Hex(0xF4F8FC), Color::Hex(0x6D7888)));
  // Bevel: the lit half of each blade.
  Path bevel;
  for (int i = 0; i < 4; ++i) {
    float a = -45 + 90.f * i;
    // Each triangle darkens one half of a blade, from its axis at angle `a` to the valley 45
    // degrees on, so the other half looks lit. The inner corner at radius 6 keeps the tint out of
    // the hole of radius 5. The start of -45 has to match the one given to AddStar.
    bevel.AddPolygon({Polar(32, 32, 28, a), Polar(32, 32, 9, a + 45), Polar(32, 32, 6, a)});
  }
  p.Fill(bevel, Paint::Solid(WithAlpha(Color::Hex(0x2C3442), 0.3f)));
  Path ring;
  ring.AddStroke(ArcPoints({32, 32}, 9, 0, 360), 2.4f);
  p.Fill(ring, Color::Hex(0xD8373F));
  p.AddOutline(2, kInk);
  return p.ToImage();
}

// There is no outline here: AddOutline puts its colour behind translucent pixels too, which would
// darken the glow.
Image PaintSpikeHit() {
  Painter p(112, 112);
  Path glow;
  glow.AddCircle(56, 56, 55);
  p.Fill(glow, Paint::Radial({56, 56}, 55, Color::Hex(0xFF8A3D, 0.7f), Color::Hex(0xFF3D2E, 0)));
  Path rays;
  for (int i = 0; i < 8; ++i) {
    float a = i * 45.f + 10;
    float len = i % 2 ? 34 : 50;
    rays.AddTaperedStroke({Polar(56, 56, 6, a), Polar(56, 56, len, a)}, 10, 1.5f);
  }
  p.Fill(rays, Paint::Radial({56, 56}, 50, Color::Hex(0xFFFFFF), Color::Hex(0xFFC93A)));
  Path core;
  core.AddCircle(56, 56, 11);
  p.Fill(core, Paint::Radial({56, 56}, 11, Color::White(), Color::Hex(0xFFF1A8)));
  return p.ToImage();
}

// Order matters twice: the body goes over the tilted cap and hides its lower part, and the glow
// and spark follow AddOutline so that no ink gets behind them.
Image PaintBomb() {
  Painter p(72, 72);
  const float cx = 32, cy = 42, r = 24;
  Path cap;
  p.Save();
  p.Translate(cx + 13, cy - 19);
  p.Rotate(40);
  cap.AddRoundRect(-7, -6, 14, 11, 2.5f);
  // A path keeps its points untransformed. What counts is the transform in force at Fill, so this
  // call has to stay between Save and Restore.
  p.Fill(cap, Paint::Linear({0, -6}, {0, 5}, Color::Hex(0xB9BDCC), Color::Hex(0x6C7086)));
  p.Restore();
  Path body;
  body.AddCircle(cx, cy, r);
  p.Fill(body,
         Paint::Radial({cx - 9, cy - 10}, r * 1.45f, Color::Hex(0x8C63C2), Color::Hex(0x170B28)));
  Path gloss;
  gloss.AddEllipse(cx - 9, cy - 11, 7, 4.5f);
  p.Fill(gloss, Paint::Solid(WithAlpha(Color::White(), 0.55f)));
  Path fuse;
  fuse.AddStroke(QuadPoints({cx + 17, cy - 24}, {cx + 22, cy - 34}, {cx + 30, cy - 32}, 10), 3.5f);
  p.Fill(fuse, Color::Hex(0x9A6B3A));
  p.AddOutline(2, kInk);
  Path glow;
  glow.AddCircle(cx + 31, cy - 33, 10);
  p.Fill(glow, Paint::Radial({cx + 31, cy - 33}, 10, Color::Hex(0xFFE066, 0.9f),
                             Color::Hex(0xFF7A1A, 0)));
  Path spark;
  AddSparkle(spark, cx + 31, cy - 33, 8);
  p.Fill(spark, Color::Hex(0xFFF6C0));
  return p.ToImage();
}

Image PaintBombHit() {
  Painter p(170, 170);
  // Smoke, burst and bits draw from this one generator in turn, so an added or dropped draw
  // changes the shapes after it.
  Random rng(41);
  Path smoke;
  for (int i = 0; i < 9; ++i) {
    // Drawing angle and distance in separate statements fixes their order; as arguments of one
    // call they could be evaluated in either order.
    const float angle = i * 40.f + rng.Range(-10.f, 10.f);
    const float dist = 50 + rng.Range(-6.f, 6.f);
    Point at = Polar(85, 85, dist, angle);
    smoke.AddCircle(at.x, at.y, rng.Range(17.f, 23.f));
  }
  p.Fill(smoke, Paint::Radial({85, 80}, 84, Color::Hex(0x9C8FB0), Color::Hex(0x4E4460)));
  Path burst;
  {
    std::vector<Point> pts;
    for (int i = 0; i < 24; ++i) {
      // Odd points fall back to 38..46 and even ones go out to 60..72, so 24 points, 15 degrees
      // apart, make 12 uneven spikes. The gradient below ends at 72, the longest a spike can be.
      float r = i % 2 ? rng.Range(38.f, 46.f) : rng.Range(60.f, 72.f);
      pts.push_back(Polar(85, 85, r, i * 15.f));
    }
    burst.AddPolygon(pts);
  }
  p.Fill(burst, Paint::Radial({85, 85}, 72, Color::Hex(0xFFD23F), Color::Hex(0xF2541B)));
  Path inner;
  AddStar(inner, 85, 85, 40, 24, 9, -80);
  p.Fill(inner, Paint::Radial({85, 85}, 40, Color::Hex(0xFFFFFF), Color::Hex(0xFFE27A)));
  Path bits;
  for (int i = 0; i < 7; ++i) {
    Point at = Polar(85, 85, rng.Range(70.f, 80.f), i * 51.f + 12);
    bits.AddCircle(at.x, at.y, rng.Range(3.f, 5.f));
  }
  p.Fill(bits, Color::Hex(0x3B2356));
  p.AddOutline(2, WithAlpha(kInk, 0.8f));
  return p.ToImage();
}

// Several parts are placed back from L, by up to 50, so `length` has to be well above that. The
// wall end sits at x = 0, where the canvas cuts off the outline and round stroke ends. At the tip,
// L + 9 plus 4 for half the ridge cap and 2.2 for the outline stays within the 16 spare pixels.
Image PaintRoof(int length) {
  const float L = static_cast<float>(length);
  Painter p(length + 16, 88);
  const Color tile = Color::Hex(0x3F8C8A), tileDark = Color::Hex(0x22575A),
              beam = Color::Hex(0xC23A2C);
  // Beam and brackets under the eave.
  Path beamPath;
  beamPath.AddRect(0, 54, L - 34, 13);
  p.Fill(beamPath, Paint::Linear({0, 54}, {0, 67}, Shade(beam, 0.15f), Shade(beam, -0.25f)));
  Path brackets;
  // The spacing is fixed and the count follows from the length: L = 200 gives brackets at 18, 74
  // and 130. The separate one below, at 160, covers the beam's end at 166.
  for (float x = 18; x < L - 44; x += 56) brackets.AddRoundRect(x, 64, 12, 12, 3);
  brackets.AddRoundRect(L - 40, 54, 8, 15, 2);
  p.Fill(brackets, Shade(beam, -0.45f));
  // The tiled roof: its ridge sags from the wall, then sweeps up to the eave tip.
  auto ridgeLine = QuadPoints({0, 12}, {L * 0.55f, 30}, {L - 30, 24}, 16);
  auto sweep = QuadPoints({L - 30, 24}, {L - 6, 21}, {L + 9, 5}, 8);
  ridgeLine.insert(ridgeLine.end(), sweep.begin() + 1, sweep.end());
  Path roof;
  roof.MoveTo({0, 12});
  for (size_t i = 1; i < ridgeLine.size(); ++i) roof.LineTo(ridgeLine[i]);
  roof.LineTo({L + 6, 18}).QuadTo({L - 10, 50}, {L - 50, 55}).LineTo({0, 56}).Close();
  p.Fill(roof, Paint::Linear({0, 12}, {0, 56}, Shade(tile, 0.18f), tileDark));
  // The joints and light lines run past the roof's edges and the clip trims them. It has to come
  // off before the tile ends, which hang below the eave.
  p.PushClip(roof);
  Path ridges;
  for (float x = 10; x < L + 10; x += 14) ridges.AddStroke({{x, 10}, {x + 3, 60}}, 3);
  p.Fill(ridges, Paint::Solid(WithAlpha(Color::Hex(0x123638), 0.45f)));
  Path lights;
  for (float x = 16; x < L + 10; x += 14) lights.AddStroke({{x, 14}, {x + 2, 48}}, 2);
  p.Fill(lights, Paint::Solid(WithAlpha(Color::Hex(0xA8E6DC), 0.35f)));
  p.PopClip();
  // Round tile ends along the eave.
  Path ends, dots;
  // The step of 14 is the one used for the joints above, so change both together to keep one tile
  // end between two joints.
  for (float x = 7; x < L - 50; x += 14) {
    ends.AddCircle(x, 56, 6);
    dots.AddCircle(x, 56, 2.2f);
  }
  p.Fill(ends, Paint::Linear({0, 50}, {0, 62}, Shade(tile, 0.3f), tile));
  p.Fill(dots, tileDark);
  // Ridge cap with a highlight along it.
  Path cap;
  cap.AddStroke(ridgeLine, 8);
  p.Fill(cap, Paint::Linear({0, 6}, {0, 30}, Color::Hex(0x2E6E6C), Color::Hex(0x173E40)));
  // Takes the first 14 of the 25 points, so the highlight stops before the upward sweep. With far
  // fewer segments in `ridgeLine`, this range would run past the vector's end.
  std::vector<Point> shineLine(ridgeLine.begin(), ridgeLine.begin() + 14);
  for (Point& pt : shineLine) pt.y -= 1.5f;
  Path shine;
  shine.AddStroke(shineLine, 2);
  p.Fill(shine, Paint::Solid(WithAlpha(Color::Hex(0xBDF2E8), 0.7f)));
  p.AddOutline(2.2f, kInk);
  return p.ToImage();
}

Image PaintRoofHit() {
  Painter p(176, 136);
  Random rng(77);
  PaintPuffCloud(p, 88, 74, 110, Color::Hex(0xFFF8EC, 0.95f), Color::Hex(0xD9C2A6, 0.85f), 78);
  for (int i = 0; i < 11; ++i) {
    const float angle = i * 33.f + rng.Range(-10.f, 10.f);
    const float dist = rng.Range(26.f, 56.f);
    Point at = Polar(88, 70, dist, angle);
    p.Save();
    p.Translate(at.x, at.y);
    p.Rotate(rng.Range(0.f, 360.f));
    Path shard;
    float w = rng.Range(12.f, 20.f), h = rng.Range(8.f, 12.f);
    shard.AddPolygon(
        {{-w / 2, -h / 2}, {w / 2, -h / 2 + 2}, {w / 2 - 3, h / 2}, {-w / 2 + 2, h / 2 - 1}});
    bool beam = i % 4 == 3;
    p.Fill(shard, beam ? Paint::Solid(Color::Hex(0xC23A2C))
                       : Paint::Linear({0, -h / 2}, {0, h / 2}, Color::Hex(0x5EAAA6),
                                       Color::Hex(0x22575A)));
    p.Restore();
  }
  p.AddOutline(2, kInk);
  return p.ToImage();
}

Image PaintShieldPickup() {
  Painter p(104, 104);
  Path glow;
  glow.AddCircle(52, 52, 51);
  p.Fill(glow, Paint::Radial({52, 52}, 51,
                             {{0, Color::Hex(0x7CF3FF, 0.75f)},
                              {0.55f, Color::Hex(0x3FD0F0, 0.35f)},
                              {1, Color::Hex(0x3FD0F0, 0)}}));
  Path orb;
  orb.AddCircle(52, 52, 28);
  // The highlight sits up and to the left of the orb's centre. The far rim is about 12.8 + 28 =
  // 40.8 away from it, beyond the radius of 36, and there the last stop's colour carries on.
  p.Fill(orb, Paint::Radial({44, 42}, 36, 36,
                            {{0, Color::Hex(0xE8FFFF)},
                             {0.45f, Color::Hex(0x4CD3EE)},
                             {1, Color::Hex(0x1670B0)}}));
  Path emblem;
  // The two halves mirror each other about x = 52 (66 and 38, 60 and 44, 64 and 40), so a point
  // moved on one side needs its twin moved too.
  emblem.MoveTo({52, 34})
      .QuadTo({60, 38}, {66, 36})
      .LineTo({66, 50})
      .QuadTo({64, 62}, {52, 70})
      .QuadTo({40, 62}, {38, 50})
      .LineTo({38, 36})
      .QuadTo({44, 38}, {52, 34})
      .Close();
  p.Fill(emblem, Paint::Linear({52, 34}, {52, 70}, Color::White(), Color::Hex(0xBFF4FF)));
  Path mark;
  mark.AddStroke({{45, 51}, {51, 57}, {60, 45}}, 4);
  p.Fill(mark, Color::Hex(0x1C86C4));
  Path gloss;
  gloss.AddTaperedStroke(ArcPoints({52, 52}, 22, 200, 250), 5, 2);
  p.Fill(gloss, Paint::Solid(WithAlpha(Color::White(), 0.85f)));
  return p.ToImage();
}

// Almost clear in the middle, from 0.05 alpha, and dense only near the rim, so that what lies
// under the bubble stays visible.
Image PaintShieldBubble() {
  Painter p(170, 170);
  const Color cyan = Color::Hex(0x5FE3FF);
  Path ball;
  ball.AddCircle(85, 85, 82);
  p.Fill(ball, Paint::Radial({85, 85}, 82,
                             {{0, WithAlpha(cyan, 0.05f)},
                              {0.7f, WithAlpha(cyan, 0.12f)},
                              {0.93f, WithAlpha(cyan, 0.42f)},
                              {1, WithAlpha(cyan, 0.7f)}}));
  Path rim;
  rim.AddStroke(ArcPoints({85, 85}, 81, 0, 360), 2.5f);
  p.Fill(rim, Paint::Solid(WithAlpha(Color::Hex(0xD8FAFF), 0.9f)));
  Path shine;
  shine.AddTaperedStroke(ArcPoints({85, 85}, 66, 196, 252), 11, 3);
  p.Fill(shine, Paint::Solid(WithAlpha(Color::White(), 0.75f)));
  Path dot;
  dot.AddCircle(50, 36, 4.5f);
  p.Fill(dot, Paint::Solid(WithAlpha(Color::White(), 0.8f)));
  Path low;
  low.AddTaperedStroke(ArcPoints({85, 85}, 70, 20, 70), 3, 6);
  p.Fill(low, Paint::Solid(WithAlpha(Color::White(), 0.35f)));
  return p.ToImage();
}

Image PaintFootDust() {
  Painter p(32, 32);
  Path dot;
  dot.AddCircle(16, 16, 15.5f);
  p.Fill(dot, Paint::Radial({16, 16}, 15.5f, 15.5f,
                            {{0, Color::White()},
                             {0.45f, WithAlpha(Color::White(), 0.75f)},
                             {1, WithAlpha(Color::White(), 0)}}));
  return p.ToImage();
}

Image PaintBoostAura(Color c) {
  Painter p(168, 256);
  const float cx = 84, cy = 84;
  Path trail;
  trail.AddTaperedStroke({{cx, cy}, {cx, 250}}, 104, 6);
  p.Fill(trail, Paint::Linear({0, cy}, {0, 252}, WithAlpha(c, 0.8f), WithAlpha(c, 0)));
  Path streaks;
  // The outer streaks start higher, end sooner and lean inwards: -26 runs from (58, 111) to (73.6,
  // 184), while 0 runs from y 124 down to 236.
  for (float dx : {-26.f, 0.f, 24.f})
    streaks.AddTaperedStroke(
        {{cx + dx, cy + 40 - std::fabs(dx) * 0.5f}, {cx + dx * 0.4f, 236 - std::fabs(dx) * 2}}, 7,
        1);
  p.Fill(streaks, Paint::Linear({0, cy}, {0, 240}, WithAlpha(Color::White(), 0.75f),
                                WithAlpha(Color::White(), 0)));
  Path glow;
  glow.AddCircle(cx, cy, 82);
  p.Fill(glow, Paint::Radial({cx, cy}, 82, WithAlpha(c, 0.6f), WithAlpha(c, 0)));
  Path ring;
  ring.AddCircle(cx, cy, 54);
  // A filled disc, not a stroke: the stops keep it faint inside and let alpha climb to 0.95 at the
  // edge, which reads as a ring.
  p.Fill(ring, Paint::Radial({cx, cy}, 54, 54,
                             {{0, WithAlpha(c, 0.12f)},
                              {0.68f, WithAlpha(c, 0.3f)},
                              {0.9f, WithAlpha(Shade(c, 0.45f), 0.9f)},
                              {1, WithAlpha(Color::White(), 0.95f)}}));
  Path sparks;
  AddSparkle(sparks, cx - 58, cy - 34, 9);
  AddSparkle(sparks, cx + 60, cy - 20, 7);
  AddSparkle(sparks, cx + 40, cy + 58, 8);
  AddSparkle(sparks, cx - 46, cy + 70, 6);
  p.Fill(sparks, Paint::Solid(WithAlpha(Color::White(), 0.95f)));
  return p.ToImage();
}

// Values of `kind` other than 0, 1 and 2, negative ones included, get the bomb. The badge's radius
// of 24 plus an outline of 2 fits the 28 pixels from centre to edge.
Image PaintBoostPip(int kind, Color c) {
  Painter p(56, 56);
  Path badge;
  badge.AddCircle(28, 28, 24);
  p.Fill(badge, Paint::Linear({28, 4}, {28, 52}, Shade(c, 0.3f), Shade(c, -0.2f)));
  Path ring;
  ring.AddStroke(ArcPoints({28, 28}, 21.5f, 0, 360), 2.5f);
  p.Fill(ring, Paint::Solid(WithAlpha(Color::White(), 0.8f)));
  Path glyph;
  const Color white = Color::White();
  switch (kind) {
    case 0: {  // acorn
      glyph.AddEllipse(28, 32, 9, 10.5f);
      p.Fill(glyph, white);
      Path cap;
      cap.AddRoundRect(17, 19, 22, 9, 4.5f);
      cap.AddStroke({{28, 19}, {30, 13}}, 3);
      p.Fill(cap, Shade(c, -0.45f));
      break;
    }
    case 1:  // feather
      glyph.AddTaperedStroke(QuadPoints({18, 40}, {22, 18}, {40, 14}, 12), 12, 3);
      p.Fill(glyph, white);
      {
        // The braces end the scope of `vein` here, as C++ does not let the later case labels jump
        // past its initialisation.
        Path vein;
        vein.AddStroke(QuadPoints({16, 44}, {24, 24}, {38, 16}, 12), 2);
        p.Fill(vein, Shade(c, -0.3f));
      }
      break;
    case 2:  // shuriken
      AddStar(glyph, 28, 28, 16, 5.5f, 4, -45);
      glyph.AddCircle(28, 28, 3).AsHole();
      p.Fill(glyph, white);
      break;
    default: {  // bomb
      glyph.AddCircle(26, 31, 11);
      glyph.AddRoundRect(30, 15, 8, 7, 2);
      p.Fill(glyph, white);
      Path fuse;
      fuse.AddStroke(QuadPoints({35, 16}, {38, 10}, {43, 11}, 6), 2.2f);
      p.Fill(fuse, white);
      break;
    }
  }
  p.AddOutline(2, kInk);
  return p.ToImage();
}

}  // namespace tw::art::parts
