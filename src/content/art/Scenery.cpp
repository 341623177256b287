// The shaft (walls, wall decorations, ground strip) and the six background themes.
// Background layers are painted in view pixels: the portrait view is 720 x 1281.6
// pixels at 72 pixels per unit, y from its top; a layer is a horizontal band of it,
// 20 pixels wider on each side.
#include <cmath>
#include <functional>

#include "content/art/ArtParts.h"

namespace tw::art::parts {

namespace {

// kBottom is 1281.6 + 28 = 1309.6, a little below the view's lower edge, so land that runs down to
// it still covers the last row of the view.
constexpr float kViewW = 720, kViewH = 17.8f * 72, kSide = 20, kBottom = kViewH + 28;
// 720 + 2 * 20 = 760, the width of a layer in view pixels. Full-width rectangles start at -kSide
// and use this as their width.
constexpr int kLayerPx = static_cast<int>(kViewW + 2 * kSide);

Color Hex(uint32_t rgb, float a = 1) { return Color::Hex(rgb, a); }

// A band of the view from `top` to `bottom` (view pixels), painted by `paint` in
// view pixels. Soft, distant layers keep fewer pixels per unit than the 72 of the
// view; the upscale on screen reads as haze.
LayerArt Band(float top, float bottom, std::function<void(Painter&)> paint, float ppu = 72) {
  // Nothing is painted here: `paint` is kept and runs when LayerArt::Paint or PaintThumbnail calls
  // it, perhaps several times. So a painter must capture by value, and must seed its own Random
  // inside the lambda so that each run gives the same picture.
  return LayerArt{top, bottom, ppu, std::move(paint)};
}

// The sky glow over the whole view, a soft gradient that needs few pixels
// (12 per unit).
LayerArt SkyGlow(std::initializer_list<GradientStop> stops) {
  // The band reaches 40 pixels beyond the view at both ends: 1361.6 view pixels, which at 12 per
  // unit become an image of 127 x 227 pixels.
  const float top = -40, bottom = kViewH + 40;
  // Built now and captured by value. The array behind `stops` ends with the caller's full
  // expression, so the lambda, which runs later, could not read it.
  Paint paint = Paint::Linear({0, 0}, {0, kViewH}, stops);
  return Band(
      top, bottom,
      [top, bottom, paint](Painter& p) {
        Path all;
        // Ten pixels larger than the band on each side, so the edge pixels of the image are fully
        // covered and not blended with emptiness.
        all.AddRect(-kSide - 10, top - 10, kLayerPx + 20, bottom - top + 20);
        p.Fill(all, paint);
      },
      12);
}

// Jagged skyline from x0 to x1: `peaks` summits between minY and maxY (view pixels).
std::vector<Point> Ridge(Random& rng, float x0, float x1, float minY, float maxY, int peaks,
                         float rough) {
  std::vector<Point> pts;
  // Gives 2 * peaks + 1 coarse points: odd ones are summits, even ones valleys, so the ridge
  // begins and ends in a valley.
  int n = peaks * 2;
  for (int i = 0; i <= n; ++i) {
    // Inner points shift by up to a quarter of the spacing. Two neighbours therefore stay at least
    // half a spacing apart and keep their order, while the two ends stay exactly at x0 and x1.
    float x =
        x0 + (x1 - x0) * i / n + (i > 0 && i < n ? rng.Range(-0.25f, 0.25f) * (x1 - x0) / n : 0);
    // y grows downwards, so summits take the smaller values. For 650 to 780, summits fall in 650
    // to 708.5 and valleys in 728 to 780; the gap between the ranges keeps each summit above its
    // valleys.
    float y = i % 2 ? rng.Range(minY, minY + (maxY - minY) * 0.45f)
                    : rng.Range(minY + (maxY - minY) * 0.6f, maxY);
    pts.push_back({x, y});
  }
  // Two rounds of midpoint displacement for a rocky edge.
  for (int round = 0; round < 2; ++round) {
    std::vector<Point> finer;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      finer.push_back(pts[i]);
      // The two draws sit in a braced list, which C++ evaluates from left to right, so x always
      // gets its number before y.
      finer.push_back({(pts[i].x + pts[i + 1].x) / 2 + rng.Range(-rough, rough) * 0.5f,
                       (pts[i].y + pts[i + 1].y) / 2 + rng.Range(-rough, rough)});
    }
    // The loop adds only the left end of each pair, so the last point has to be added by hand.
    finer.push_back(pts.back());
    pts = std::move(finer);
    // The second round moves points half as far, giving finer detail on the larger shapes. With a
    // rough of 26, a point can rise at most 26 + 13 = 39 above minY, which a band's top has to
    // allow for.
    rough *= 0.5f;
  }
  return pts;
}

// Smooth rolling skyline through `knots` evenly spread points.
std::vector<Point> Hills(Random& rng, float x0, float x1, float minY, float maxY, int knots) {
  // The knots sit at equal steps in x, the first at x0 and the last at x1. `knots` must be at
  // least 1, as it is the divisor.
  std::vector<Point> ctrl;
  for (int i = 0; i <= knots; ++i)
    ctrl.push_back({x0 + (x1 - x0) * i / knots, rng.Range(minY, maxY)});
  // Through the midpoints, with the knots as control points.
  std::vector<Point> pts{ctrl[0]};
  // Each inner knot bends one curve that ends halfway to the next knot. Neighbouring curves meet
  // on the line between their two control points, so they join without a corner. A curve stays
  // within the span of its control points, so the skyline never leaves minY to maxY.
  for (size_t i = 1; i + 1 < ctrl.size(); ++i) {
    Point mid{(ctrl[i].x + ctrl[i + 1].x) / 2, (ctrl[i].y + ctrl[i + 1].y) / 2};
    auto seg = QuadPoints(pts.back(), ctrl[i], mid, 16);
    // Skips the first point of the segment, which repeats the last one already in `pts`.
    pts.insert(pts.end(), seg.begin() + 1, seg.end());
  }
  // The curves stop at the midpoint before the last knot; this adds the straight piece that
  // carries the skyline all the way to x1.
  pts.push_back(ctrl.back());
  return pts;
}

// Closes the skyline along `bottom`, first under its right end and then under its left, so a
// skyline running from left to right gives an outline that does not cross itself. The skyline must
// not be empty.
Path Land(const std::vector<Point>& skyline, float bottom = kBottom) {
  std::vector<Point> poly = skyline;
  poly.push_back({skyline.back().x, bottom});
  poly.push_back({skyline.front().x, bottom});
  Path path;
  path.AddPolygon(poly);
  return path;
}

// Shadowed right face of each summit of a ridge made by Ridge().
void RidgeShadows(Painter& p, const std::vector<Point>& ridge, Color c, float bottom = kBottom) {
  Path faces;
  // Summits are the local minima of y on the coarse ridge: every 8th point from 4.
  for (size_t i = 4; i + 4 < ridge.size(); i += 8) {
    Point top = ridge[i];
    Point valley = ridge[i + 4];
    // The five points from summit to valley, both included, so the upper edge of the shadow
    // follows the rocky skyline exactly.
    std::vector<Point> face(ridge.begin() + i, ridge.begin() + i + 5);
    // The foot of the shadow is pulled in on both sides. With the summit at x = 100 and the valley
    // at 200, it spans 115 to 180 at the bottom.
    face.push_back({valley.x - (valley.x - top.x) * 0.2f, bottom});
    face.push_back({top.x + (valley.x - top.x) * 0.15f, bottom});
    faces.AddPolygon(face);
  }
  p.Fill(faces, c);
}

void AddPine(Path& path, float x, float base, float h) {
  float w = h * 0.44f;
  for (int t = 0; t < 3; ++t) {
    // Each tier starts 0.24 h below the last but is 0.42 h tall, so tiers overlap by 0.18 h. For h
    // = 100 the half widths are about 24, 34 and 44. SnowPeaks repeats these formulas to lay snow
    // on the tiers, so the two must change together.
    float top = base - h + t * h * 0.24f, bot = top + h * 0.42f, hw = w * (0.55f + 0.22f * t);
    path.AddPolygon({{x, top},
                     {x + hw, bot},
                     {x + hw * 0.3f, bot - h * 0.04f},
                     {x - hw * 0.3f, bot - h * 0.04f},
                     {x - hw, bot}});
  }
  // The trunk starts 0.12 h above the base, hidden behind the lowest tier that ends at 0.1 h, and
  // goes 0.02 h below the base so that it sinks into the ground.
  path.AddRect(x - h * 0.035f, base - h * 0.12f, h * 0.07f, h * 0.14f);
}

void AddCloud(Path& path, float cx, float cy, float w) {
  // All parts scale with w: a fully rounded bar 0.26 w high carries three puffs. The middle puff
  // is the tallest and reaches about 0.4 w above cy.
  float h = w * 0.26f;
  path.AddRoundRect(cx - w / 2, cy - h / 2, w, h, h / 2);
  path.AddCircle(cx - w * 0.2f, cy - h * 0.45f, w * 0.17f);
  path.AddCircle(cx + w * 0.06f, cy - h * 0.7f, w * 0.22f);
  path.AddCircle(cx + w * 0.28f, cy - h * 0.35f, w * 0.13f);
}

void PaintCloud(Painter& p, float cx, float cy, float w, Color top, Color bottom,
                float opacity = 1) {
  Path c;
  AddCloud(c, cx, cy, w);
  // The gradient ends at cy + 0.13 w, which is exactly the lower edge of the bar, since half of
  // its 0.26 w height is 0.13 w.
  p.Fill(c, Paint::Linear({0, cy - w * 0.35f}, {0, cy + w * 0.13f}, top, bottom), opacity);
}

void Stars(Painter& p, Random& rng, float y0, float y1, int count, Color c) {
  // Small dots and sparkles are gathered in separate paths, because they are filled at different
  // opacities.
  Path small, big;
  for (int i = 0; i < count; ++i) {
    float x = rng.Range(-kSide, kViewW + kSide), y = rng.Range(y0, y1);
    if (rng.Range(0, 9) == 0)
      AddSparkle(big, x, y, rng.Range(4.f, 7.f));
    else
      small.AddCircle(x, y, rng.Range(0.9f, 2.1f));
  }
  p.Fill(small, Paint::Solid(c), 0.8f);
  p.Fill(big, Paint::Solid(c));
}

void Sun(Painter& p, float cx, float cy, float r, Color core, Color rim, Color glow, float glowR) {
  Path halo;
  halo.AddCircle(cx, cy, glowR);
  // The outer stop is the glow colour itself at zero alpha, so the halo fades out without changing
  // hue and its circle shows no edge.
  p.Fill(halo, Paint::Radial({cx, cy}, glowR, glow, WithAlpha(glow, 0)));
  Path disc;
  disc.AddCircle(cx, cy, r);
  // The gradient's centre is moved up and to the left for a lit side. The far edge of the disc is
  // about 1.32 r from that centre, past the gradient's 1.2 r, so the lower right rim reaches the
  // full rim colour.
  p.Fill(disc, Paint::Radial({cx - r * 0.2f, cy - r * 0.25f}, r * 1.2f, core, rim));
}

void BambooStalk(Painter& p, Random& rng, float x, float w, float top, float bottom, Color c,
                 int leafEvery) {
  Path stalk;
  stalk.AddRect(x - w / 2, top, w, bottom - top);
  p.Fill(stalk, Paint::Linear({x - w / 2, 0}, {x + w / 2, 0}, Shade(c, 0.2f), Shade(c, -0.15f)));
  Path nodes, shine, leaves;
  int k = 0;
  // The first node is 20 to 90 below the top and later ones 90 to 120 apart, so neighbouring
  // stalks do not line up. `k` counts the nodes for the choice of leaves below.
  for (float y = top + rng.Range(20.f, 90.f); y < bottom; y += rng.Range(90.f, 120.f), ++k) {
    nodes.AddRoundRect(x - w / 2 - 1.5f, y - 2, w + 3, 4.5f, 2);
    shine.AddRect(x - w / 2, y + 2.5f, w, 3);
    // Every leafEvery-th node, beginning with the first, gets leaves. Zero or less means no
    // leaves, and testing that first also prevents a modulo by zero.
    if (leafEvery > 0 && k % leafEvery == 0) {
      float side = rng.Range(0, 2) ? 1.f : -1.f;
      for (int l = 0; l < 3; ++l) {
        // Three leaves fan out at 18, 40 and 62 degrees below the horizontal. The length is a
        // multiple of the stalk's width, so thin, distant bamboo gets small leaves.
        float len = w * rng.Range(2.6f, 3.6f), ang = (18 + l * 22.f) * 3.14159f / 180;
        Point a{x + side * w * 0.4f, y};
        Point b{a.x + side * len * std::cos(ang), a.y + len * std::sin(ang) * 0.8f};
        // The control point is lifted by 0.15 of the length, which makes the leaf arch before it
        // droops to its tip.
        Point m{(a.x + b.x) / 2 + side * 2, (a.y + b.y) / 2 - len * 0.15f};
        leaves.AddTaperedStroke(QuadPoints(a, m, b, 8), w * 0.55f, 1);
      }
    }
  }
  // The order of the fills matters: the light line lies over the dark node rings, and the leaves
  // cover both.
  p.Fill(nodes, Shade(c, -0.3f));
  p.Fill(shine, Paint::Solid(WithAlpha(Shade(c, 0.45f), 0.6f)));
  p.Fill(leaves, Paint::Solid(Shade(c, 0.05f)));
}

void AddBlock(Path& body, float x, float w, float top, float bottom) {
  body.AddRect(x, top, w, bottom - top);
}

// Lit windows on a block, a share of its cells.
void Windows(Painter& p, Random& rng, float x, float w, float top, float bottom, float cell,
             float litShare, Color lit) {
  Path on;
  // Rows step by one cell and columns by 0.9 of a cell. The limits keep every window inside the
  // block: the last one starts more than 0.7 cell from the right side and is 0.42 wide. Each cell
  // takes one draw whether lit or not, so resizing one block changes the windows of all blocks
  // after it.
  for (float y = top + cell * 0.8f; y < bottom - cell; y += cell)
    for (float wx = x + cell * 0.5f; wx < x + w - cell * 0.7f; wx += cell * 0.9f)
      if (rng.Value() < litShare) on.AddRect(wx, y, cell * 0.42f, cell * 0.5f);
  p.Fill(on, lit);
}

// A pagoda of `tiers` roofs standing on `base`, centred at x.
void AddPagoda(Path& path, float x, float base, float w, int tiers) {
  // `y` climbs from the base as tiers are stacked. A tier takes 0.2 w for its body and 0.13 w for
  // its roof, so three tiers of w = 180 are 178.2 high before the spire.
  float y = base;
  for (int t = 0; t < tiers; ++t) {
    // Bodies and roofs narrow with each tier. The widths stay positive for at most seven tiers; an
    // eighth would make both negative.
    float bw = w * (0.62f - 0.09f * t), bh = w * 0.2f;
    // Two pixels taller than its share, so it overlaps the roof below and no seam shows between
    // tiers.
    path.AddRect(x - bw / 2, y - bh, bw, bh + 2);
    y -= bh;
    float rw = w * (1.0f - 0.16f * t), rh = w * 0.13f;
    // The eaves curl: the tips lie 0.06 w outside the nominal roof and 0.6 of its height above its
    // lower edge, and the curves flatten towards the middle.
    path.MoveTo({x - rw / 2 - w * 0.06f, y - rh * 0.6f})
        .QuadTo({x - rw * 0.35f, y}, {x - rw * 0.25f, y})
        .LineTo({x + rw * 0.25f, y})
        .QuadTo({x + rw * 0.35f, y}, {x + rw / 2 + w * 0.06f, y - rh * 0.6f})
        .LineTo({x + rw * 0.2f, y - rh})
        .LineTo({x - rw * 0.2f, y - rh})
        .Close();
    y -= rh;
  }
  path.AddRect(x - w * 0.015f, y - w * 0.3f, w * 0.03f, w * 0.3f);
  path.AddCircle(x, y - w * 0.3f, w * 0.03f);
}

void AddTorii(Path& path, float x, float base, float w) {
  float h = w * 0.85f;
  path.AddRect(x - w * 0.36f, base - h, w * 0.08f, h);
  path.AddRect(x + w * 0.28f, base - h, w * 0.08f, h);
  path.AddRect(x - w * 0.45f, base - h * 0.78f, w * 0.9f, w * 0.07f);
  // The top beam sags because its control points are lower than its ends. The ends rise 0.04 w
  // above the posts, while the middle of the upper edge comes out 0.02 w below their tops.
  path.MoveTo({x - w * 0.56f, base - h - w * 0.04f})
      .QuadTo({x, base - h + w * 0.08f}, {x + w * 0.56f, base - h - w * 0.04f})
      .LineTo({x + w * 0.5f, base - h + w * 0.08f})
      .QuadTo({x, base - h + w * 0.18f}, {x - w * 0.5f, base - h + w * 0.08f})
      .Close();
}

void CherryTree(Painter& p, Random& rng, float x, float base, float h, Color trunk, Color bloom) {
  Path wood;
  // The trunk is one tapered curve that ends at 0.62 h; the two branches start lower on it, at
  // 0.42 h and 0.5 h, so their thick ends are hidden in the wood.
  wood.AddTaperedStroke(QuadPoints({x, base}, {x - h * 0.05f, base - h * 0.4f},
                                   {x + h * 0.08f, base - h * 0.62f}, 10),
                        h * 0.1f, h * 0.05f);
  wood.AddTaperedStroke(QuadPoints({x, base - h * 0.42f}, {x - h * 0.2f, base - h * 0.55f},
                                   {x - h * 0.34f, base - h * 0.66f}, 8),
                        h * 0.05f, h * 0.02f);
  wood.AddTaperedStroke(
      QuadPoints({x + h * 0.03f, base - h * 0.5f}, {x + h * 0.25f, base - h * 0.56f},
                 {x + h * 0.36f, base - h * 0.7f}, 8),
      h * 0.045f, h * 0.02f);
  p.Fill(wood, trunk);
  Path canopy;
  // Offsets in units of h from the foot of the tree; negative y is up. The circles drawn from them
  // overlap into one crown that covers the ends of the branches.
  const Point lumps[7] = {{0, -0.78f},     {-0.3f, -0.7f},  {0.3f, -0.74f}, {-0.16f, -0.9f},
                          {0.16f, -0.93f}, {-0.4f, -0.62f}, {0.42f, -0.64f}};
  for (const Point& l : lumps)
    canopy.AddCircle(x + l.x * h, base + l.y * h, h * rng.Range(0.14f, 0.19f));
  // One gradient for the whole crown, centred near its upper left, so the circles read as one lit
  // mass and not as seven balls.
  p.Fill(canopy, Paint::Radial({x - h * 0.1f, base - h * 0.95f}, h * 0.6f, Shade(bloom, 0.35f),
                               Shade(bloom, -0.1f)));
  Path petals;
  for (int i = 0; i < 14; ++i) {
    // Both numbers are drawn before the call below. Function arguments have no fixed order of
    // evaluation, so several draws inside one call could give a different picture with another
    // compiler. The same pattern recurs throughout this code.
    const float r = h * rng.Range(0.012f, 0.022f), py = base - h * rng.Range(0.6f, 1.0f);
    petals.AddCircle(x + rng.Range(-0.45f, 0.45f) * h, py, r);
  }
  p.Fill(petals, Paint::Solid(WithAlpha(Color::White(), 0.7f)));
}

// A flat-topped butte: a cap rock with a step, steep cliffs, and scree flaring out below.
void Mesa(Path& path, float x, float w, float top, float bottom) {
  // The cliffs are 0.55 w high. For w = 200 and top = 720 the foot is at 830, and the scree
  // spreads to 180 on each side of x, nearly twice the cap's width. `bottom` has to lie below foot
  // + 0.24 w for the outline to hold.
  float foot = top + w * 0.55f;
  path.MoveTo({x - w * 0.9f, bottom})
      .LineTo({x - w * 0.9f, foot + w * 0.2f})
      .QuadTo({x - w * 0.5f, foot + w * 0.05f}, {x - w * 0.44f, top + w * 0.14f})
      .LineTo({x - w * 0.4f, top + w * 0.05f})
      .LineTo({x - w * 0.2f, top + w * 0.04f})
      .LineTo({x - w * 0.17f, top})
      .LineTo({x + w * 0.36f, top})
      .LineTo({x + w * 0.4f, top + w * 0.06f})
      .QuadTo({x + w * 0.46f, foot}, {x + w * 0.9f, foot + w * 0.24f})
      .LineTo({x + w * 0.9f, bottom})
      .Close();
}

void Cactus(Path& path, float x, float base, float h) {
  // Everything follows from the height: for h = 100 the trunk is 16 wide, the left arm leaves it
  // at 45 and ends at 75, and the right arm goes from 60 to 88.
  float w = h * 0.16f;
  path.AddStroke({{x, base}, {x, base - h}}, w);
  // The arm starts 0.4 w from the axis, still inside the trunk's half width of 0.5 w, so no gap
  // shows at the joint.
  path.AddStroke({{x - w * 0.4f, base - h * 0.45f},
                  {x - w * 1.6f, base - h * 0.45f},
                  {x - w * 1.6f, base - h * 0.75f}},
                 w * 0.7f);
  path.AddStroke({{x + w * 0.4f, base - h * 0.6f},
                  {x + w * 1.5f, base - h * 0.6f},
                  {x + w * 1.5f, base - h * 0.88f}},
                 w * 0.7f);
}

// ---------------------------------------------------------------------------
// The six themes

ThemeArt DuskPeaks() {
  ThemeArt t{"Dusk Peaks", Hex(0x2B2757), Hex(0x4A3562), {}};
  // Layers are ordered from far to near: PaintThumbnail paints them by index, so each covers the
  // ones before it. The first stop is fully transparent, which lets the plain sky colour show at
  // the top.
  t.layers[0] = SkyGlow({{0, Hex(0x2B2757, 0)},
                         {0.3f, Hex(0x5B3F86, 0.6f)},
                         {0.55f, Hex(0xC0608A)},
                         {0.72f, Hex(0xF49A6A)},
                         {1, Hex(0xFFC37A)}});
  t.layers[1] = Band(
      -30, 960,
      [](Painter& p) {
        Random rng(101);
        Stars(p, rng, 0, 380, 70, Hex(0xFFF2E0));
        Sun(p, 360, 760, 92, Hex(0xFFF3C4), Hex(0xFFA94D), Hex(0xFFC46B, 0.45f), 250);
        for (int i = 0; i < 5; ++i) {
          float y = 560 + i * 42.f, x = rng.Range(60.f, 660.f), w = rng.Range(180.f, 320.f);
          Path streak;
          streak.AddRoundRect(x - w / 2, y, w, rng.Range(7.f, 12.f), 6);
          p.Fill(streak, Paint::Solid(Hex(0xF7A5A0, 0.55f)));
        }
      },
      54);
  t.layers[2] = Band(
      600, kBottom,
      [](Painter& p) {
        Random rng(102);
        // The displaced summits reach 650 - 39 = 611 at the highest, still below the band's top of
        // 600. Anything above the band's top is cut off, so minY, roughness and band top have to
        // be changed together.
        auto ridge = Ridge(rng, -kSide, kViewW + kSide, 650, 780, 5, 26);
        p.Fill(Land(ridge), Paint::Linear({0, 650}, {0, 1000}, Hex(0xA8739F), Hex(0xE59A8A)));
        RidgeShadows(p, ridge, Hex(0x6A3F78, 0.35f));
      },
      48);
  t.layers[3] = Band(
      760, kBottom,
      [](Painter& p) {
        Random rng(103);
        auto ridge = Ridge(rng, -kSide, kViewW + kSide, 800, 900, 4, 22);
        p.Fill(Land(ridge), Paint::Linear({0, 800}, {0, 1100}, Hex(0x6E4780), Hex(0x9A5E86)));
        RidgeShadows(p, ridge, Hex(0x3B2554, 0.35f));
      },
      60);
  t.layers[4] = Band(900, kBottom, [](Painter& p) {
    Random rng(104);
    auto hills = Hills(rng, -kSide, kViewW + kSide, 990, 1040, 6);
    Path land = Land(hills);
    Path pines;
    // The row starts and ends outside the view, and the random step keeps the trees from looking
    // planted.
    for (float x = -10; x < kViewW + 20; x += rng.Range(26.f, 44.f)) {
      // Bases lie between 1010 and 1040 and trees are at most 110 tall, so the highest possible
      // tip is at 900, exactly the top of this band.
      float base = 1000 + rng.Range(10.f, 40.f);
      AddPine(pines, x, base, rng.Range(60.f, 110.f));
    }
    p.Fill(land, Hex(0x44305E));
    p.Fill(pines, Hex(0x3E2B58));
  });
  t.layers[5] = Band(1040, kBottom, [](Painter& p) {
    Random rng(105);
    auto hills = Hills(rng, -kSide, kViewW + kSide, 1170, 1210, 5);
    Path land = Land(hills);
    Path pines;
    // Trees stand only near the two sides, which leaves the middle of the view open.
    for (float x : {-6.f, 40.f, 96.f, 640.f, 690.f, 734.f})
      AddPine(pines, x, 1220, rng.Range(150.f, 210.f));
    p.Fill(land, Hex(0x251A38));
    // The same colour as the land, so trees and hill merge into one dark silhouette.
    p.Fill(pines, Hex(0x251A38));
  });
  return t;
}

ThemeArt BambooGrove() {
  ThemeArt t{"Bamboo Grove", Hex(0xBFE4C3), Hex(0x4F8C4C), {}};
  t.layers[0] =
      SkyGlow({{0, Hex(0x9FD3A8, 0.5f)}, {0.45f, Hex(0xDDF2D2, 0.6f)}, {1, Hex(0xF3FBE6)}});
  t.layers[1] = Band(
      -30, kBottom,
      [](Painter& p) {
        Random rng(201);
        Sun(p, 360, 300, 64, Hex(0xFFFDEB), Hex(0xFFF2B8), Hex(0xFFFBD8, 0.55f), 190);
        auto hills = Hills(rng, -kSide, kViewW + kSide, 860, 940, 4);
        p.Fill(Land(hills), Paint::Linear({0, 860}, {0, 1200}, Hex(0xA6D3A8), Hex(0xD9EFD2)));
      },
      36);
  // Makes the painters of the two distant bamboo layers, which differ only in seed, sizes, colour,
  // leaves and mist.
  auto grove = [](uint64_t seed, float wMin, float wMax, float gapMin, float gapMax, Color c,
                  int leafEvery, float fade) {
    // Captures by value, because the parameters of `grove` are gone by the time a layer is
    // painted.
    return [=](Painter& p) {
      Random rng(seed);
      for (float x = rng.Range(-10.f, 20.f); x < kViewW + kSide; x += rng.Range(gapMin, gapMax))
        BambooStalk(p, rng, x, rng.Range(wMin, wMax), -30, kBottom, c, leafEvery);
      if (fade > 0) {  // ground mist
        Path mist;
        mist.AddRect(-kSide, 900, kLayerPx, kBottom - 900);
        // Both stops have the same colour and differ only in alpha, from 0 at y = 900 to `fade` at
        // the bottom. The mist is painted after the stalks, so their lower parts sink into it.
        p.Fill(mist, Paint::Linear({0, 900}, {0, kBottom}, Hex(0xF3FBE6, 0), Hex(0xF3FBE6, fade)));
      }
    };
  };
  t.layers[2] = Band(-30, kBottom, grove(202, 10, 14, 40, 70, Hex(0xA9D2A2), 3, 0.7f), 36);
  t.layers[3] = Band(-30, kBottom, grove(203, 17, 23, 80, 130, Hex(0x72B36B), 2, 0.4f), 48);
  t.layers[4] = Band(-30, kBottom, [](Painter& p) {
    Random rng(204);
    // Stalks are placed by hand in two groups of three, so the near layer frames the view and
    // leaves its centre free.
    for (float x : {-4.f, 52.f, 118.f, 610.f, 668.f, 726.f}) {
      // Drawn ahead of the call, because the call already holds another draw for x.
      const float w = rng.Range(28.f, 36.f);
      BambooStalk(p, rng, x + rng.Range(-8.f, 8.f), w, -30, kBottom, Hex(0x3C8A48), 2);
    }
  });
  t.layers[5] = Band(1000, kBottom, [](Painter& p) {
    Random rng(205);
    Path ferns;
    for (float x = -kSide; x < kViewW + kSide; x += rng.Range(24.f, 40.f)) {
      // Fronds are rooted at the very bottom of the band and at most 170 long, so their tips stay
      // well below the band's top at 1000.
      float base = kBottom, len = rng.Range(90.f, 170.f);
      float lean = rng.Range(-0.6f, 0.6f);
      ferns.AddTaperedStroke(QuadPoints({x, base}, {x + lean * len * 0.3f, base - len * 0.7f},
                                        {x + lean * len, base - len}, 10),
                             rng.Range(14.f, 22.f), 2);
    }
    p.Fill(ferns, Paint::Linear({0, 1050}, {0, kBottom}, Hex(0x3E8E45), Hex(0x225C2E)));
  });
  return t;
}

ThemeArt SnowPeaks() {
  ThemeArt t{"Snow Peaks", Hex(0x74BDEB), Hex(0xE8F3FA), {}};
  t.layers[0] =
      SkyGlow({{0, Hex(0x4E9FE0, 0.6f)}, {0.5f, Hex(0x9ED6F5, 0.5f)}, {1, Hex(0xE4F5FF)}});
  t.layers[1] = Band(
      -30, 980,
      [](Painter& p) {
        Random rng(301);
        Sun(p, 470, 230, 46, Hex(0xFFFFF4), Hex(0xFFF6C8), Hex(0xFFFFFF, 0.5f), 150);
        // Each row holds centre x, centre y and width. The clouds are placed by hand, and only the
        // flakes use the random generator.
        const float clouds[6][3] = {{120, 150, 230}, {600, 340, 200}, {300, 470, 260},
                                    {60, 640, 180},  {560, 720, 240}, {340, 860, 200}};
        for (const auto& c : clouds)
          PaintCloud(p, c[0], c[1], c[2], Hex(0xFFFFFF), Hex(0xD4E9F7), 0.95f);
        Path flakes;
        for (int i = 0; i < 90; ++i) {
          const float r = rng.Range(1.5f, 3.5f), y = rng.Range(0.f, 960.f);
          flakes.AddCircle(rng.Range(-kSide, kViewW + kSide), y, r);
        }
        p.Fill(flakes, Paint::Solid(Hex(0xFFFFFF, 0.8f)));
      },
      54);
  // Makes both mountain layers: land first, then its shadows, then snow that is clipped to the
  // land.
  auto peaks = [](uint64_t seed, float top, float minY, float maxY, int n, Color rock0, Color rock1,
                  Color shadow, float snowLine, float ppu) {
    return Band(
        top, kBottom,
        [=](Painter& p) {
          Random rng(seed);
          auto ridge = Ridge(rng, -kSide, kViewW + kSide, minY, maxY, n, 24);
          Path land = Land(ridge);
          p.Fill(land, Paint::Linear({0, minY}, {0, minY + 420}, rock0, rock1));
          RidgeShadows(p, ridge, shadow);
          // The snow polygon covers everything above the snow line, sky included; the clip keeps
          // it on the mountains. Each PushClip needs its PopClip, or later drawing would be cut as
          // well.
          p.PushClip(land);
          std::vector<Point> line;
          // The snow line wavers by up to 14 at random and 14 by the sine, so a snowLine of 700
          // gives edges between 672 and 728. It starts outside the layer, and the two points added
          // afterwards close the shape above the band.
          for (float x = -kSide - 10; x <= kViewW + kSide + 10; x += 18)
            line.push_back({x, snowLine + rng.Range(-14.f, 14.f) + 14 * std::sin(x * 0.02f)});
          line.push_back({kViewW + kSide + 10, top - 10});
          line.push_back({-kSide - 10, top - 10});
          Path snow;
          snow.AddPolygon(line);
          p.Fill(snow, Paint::Linear({0, minY}, {0, snowLine}, Hex(0xFFFFFF), Hex(0xDCEBF7)));
          // The snow has just covered the upper part of the first shadows, so the same faces are
          // shaded again, lighter and in blue.
          RidgeShadows(p, ridge, Hex(0x6C8FB8, 0.22f));
          p.PopClip();
        },
        ppu);
  };
  t.layers[2] =
      peaks(302, 560, 610, 740, 5, Hex(0xA5C2DE), Hex(0xCFE2F2), Hex(0x7E9DC4, 0.35f), 700, 48);
  t.layers[3] =
      peaks(303, 720, 770, 880, 4, Hex(0x6F93BA), Hex(0x9CBCD8), Hex(0x4C6E98, 0.4f), 850, 60);
  t.layers[4] = Band(920, kBottom, [](Painter& p) {
    Random rng(304);
    Path pines, snow;
    for (float x = -10; x < kViewW + 20; x += rng.Range(30.f, 48.f)) {
      float base = 1040 + rng.Range(0.f, 40.f), h = rng.Range(70.f, 120.f);
      AddPine(pines, x, base, h);
      for (int tier = 0; tier < 3; ++tier) {
        // Repeats the tier geometry of AddPine for the same base and height, so the snow lands on
        // the lower edge of each tier.
        float top = base - h + tier * h * 0.24f, bot = top + h * 0.42f,
              hw = h * 0.44f * (0.55f + 0.22f * tier);
        snow.AddTaperedStroke({{x - hw * 0.7f, bot - h * 0.05f},
                               {x, bot - h * 0.1f},
                               {x + hw * 0.6f, bot - h * 0.06f}},
                              5, 3);
        // Only the topmost tier shows its tip, so only that one gets a snow cap.
        if (tier == 0)
          snow.AddPolygon(
              {{x, top}, {x + hw * 0.35f, top + h * 0.12f}, {x - hw * 0.35f, top + h * 0.12f}});
      }
    }
    auto hills = Hills(rng, -kSide, kViewW + kSide, 1050, 1090, 6);
    p.Fill(pines, Hex(0x2C5B6C));
    p.Fill(snow, Hex(0xF2F8FC));
    // Filled after the trees, so the snowy ground hides the feet of the trunks where it rises
    // above them. In DuskPeaks the order is reversed and the pines stand in front of their hill.
    p.Fill(Land(hills), Paint::Linear({0, 1050}, {0, kBottom}, Hex(0xEAF4FB), Hex(0xBFD8EC)));
  });
  t.layers[5] = Band(1110, kBottom, [](Painter& p) {
    Random rng(305);
    auto drift = Hills(rng, -kSide, kViewW + kSide, 1180, 1240, 4);
    p.Fill(Land(drift), Paint::Linear({0, 1180}, {0, kBottom}, Hex(0xFFFFFF), Hex(0xC9DFF0)));
    Path sparkle;
    for (int i = 0; i < 10; ++i) {
      const float r = rng.Range(3.f, 6.f), y = rng.Range(1230.f, 1290.f);
      AddSparkle(sparkle, rng.Range(0.f, kViewW), y, r);
    }
    p.Fill(sparkle, Paint::Solid(Hex(0xFFFFFF, 0.9f)));
  });
  return t;
}

ThemeArt NeonNight() {
  ThemeArt t{"Neon Night", Hex(0x0D1330), Hex(0x2C3156), {}};
  t.layers[0] = SkyGlow({{0, Hex(0x0D1330, 0)},
                         {0.45f, Hex(0x1D2356, 0.7f)},
                         {0.72f, Hex(0x4A2F7E)},
                         {1, Hex(0x7A3E8E)}});
  t.layers[1] = Band(
      -30, 900,
      [](Painter& p) {
        Random rng(401);
        Stars(p, rng, -20, 880, 160, Hex(0xE8ECFF));
        Sun(p, 360, 290, 78, Hex(0xFFF8DE), Hex(0xE9DDB4), Hex(0xC8D4FF, 0.35f), 220);
        // Fixed spots inside the disc of radius 78 around (360, 290). They have to move with the
        // disc if that is moved.
        Path craters;
        craters.AddCircle(336, 268, 14);
        craters.AddCircle(382, 312, 10);
        craters.AddCircle(360, 252, 6);
        craters.AddCircle(322, 318, 7);
        p.Fill(craters, Paint::Solid(Hex(0xCFC39A, 0.45f)));
      },
      60);
  // Makes both distant rows of buildings. A block's measures are kept in `list`, so the windows
  // can be placed once all the bodies are painted.
  auto skyline = [](uint64_t seed, float top, float minTop, float maxTop, float wMin, float wMax,
                    Color body, Color lit, float litShare, float cell, float ppu) {
    return Band(
        top, kBottom,
        [=](Painter& p) {
          Random rng(seed);
          Path blocks;
          struct B {
            float x, w, top;
          };
          std::vector<B> list;
          // The step is at the end of the body, as it depends on the block's width: the next block
          // overlaps this one by up to 6 or leaves a gap of up to 4.
          for (float x = -kSide - 10; x < kViewW + kSide;) {
            float w = rng.Range(wMin, wMax), y = rng.Range(minTop, maxTop);
            list.push_back({x, w, y});
            AddBlock(blocks, x, w, y, kBottom);
            // An antenna adds 34 above the roof, so `top` must be at least that much above
            // `minTop`: with 760 the tip can reach 726, inside a band that starts at 720.
            if (rng.Range(0, 3) == 0)
              blocks.AddRect(x + w * 0.5f - 1.5f, y - 34, 3, 34);  // antenna
            x += w + rng.Range(-6.f, 4.f);
          }
          p.Fill(blocks, body);
          // Runs after the fill of all bodies, so a neighbour that overlaps a block cannot cover
          // its windows.
          for (const B& b : list) Windows(p, rng, b.x, b.w, b.top, kBottom, cell, litShare, lit);
        },
        ppu);
  };
  t.layers[2] =
      skyline(402, 720, 760, 880, 40, 80, Hex(0x252C5C), Hex(0xFFD98A, 0.45f), 0.25f, 12, 48);
  t.layers[3] =
      skyline(403, 790, 840, 960, 60, 110, Hex(0x1A1F47), Hex(0xFFD36B, 0.75f), 0.35f, 16, 60);
  t.layers[4] = Band(900, kBottom, [](Painter& p) {
    Random rng(404);
    Path blocks;
    AddBlock(blocks, -kSide, 150, 1000, kBottom);
    AddBlock(blocks, 600, 160, 980, kBottom);
    // The highest point is the ball on the spire: 1140 - 178.2 - 54 - 5.4 = 902.4, just inside the
    // band that starts at 900. A wider pagoda or one more tier would be cut off at the top.
    AddPagoda(blocks, 360, 1140, 180, 3);
    AddBlock(blocks, 240, 240, 1130, kBottom);
    AddBlock(blocks, 120, 130, 1060, kBottom);
    AddBlock(blocks, 480, 140, 1080, kBottom);
    p.Fill(blocks, Hex(0x12163A));
    // Repeats the x, width and top of the two outer towers added above; change them in both places
    // or the windows leave their walls.
    Windows(p, rng, -kSide, 150, 1000, kBottom, 18, 0.4f, Hex(0xFFCB5C, 0.85f));
    Windows(p, rng, 600, 160, 980, kBottom, 18, 0.4f, Hex(0xFFCB5C, 0.85f));
    // Neon signs with their glow.
    struct Sign {
      float x, y, w, h;
      Color c;
    };
    const Sign signs[3] = {{20, 1030, 70, 26, Hex(0xFF4FA3)},
                           {630, 1010, 26, 90, Hex(0x46E6FF)},
                           {150, 1090, 60, 22, Hex(0xB06BFF)}};
    for (const Sign& s : signs) {
      Path glow;
      glow.AddRoundRect(s.x, s.y, s.w, s.h, 8);
      // The rounded box is used only for the soft glow. The visible sign is the thin tube stroked
      // around the same box, in a lighter shade of the same colour.
      p.Shadow(glow, WithAlpha(s.c, 0.9f), 9);
      Path tube;
      tube.AddStroke(
          {{s.x, s.y}, {s.x + s.w, s.y}, {s.x + s.w, s.y + s.h}, {s.x, s.y + s.h}, {s.x, s.y}},
          3.5f);
      p.Fill(tube, Shade(s.c, 0.4f));
    }
  });
  t.layers[5] = Band(1130, kBottom, [](Painter& p) {
    Path roofs;
    roofs.AddRect(-kSide, 1230, kLayerPx, 80);
    roofs.AddRect(30, 1180, 60, 50);  // water tank
    roofs.AddEllipse(60, 1180, 30, 8);
    roofs.AddStroke({{40, 1230}, {40, 1200}}, 4);
    roofs.AddStroke({{80, 1230}, {80, 1200}}, 4);
    roofs.AddRect(620, 1200, 90, 30);
    roofs.AddStroke({{650, 1200}, {650, 1150}}, 3);
    roofs.AddStroke({{636, 1165}, {664, 1165}}, 3);
    Path rail;
    // Posts stand every 20 pixels on the roof at 1230 (1212 + 18), and the bar below joins their
    // tops.
    for (float x = 200; x < 560; x += 20) rail.AddRect(x, 1212, 3, 18);
    rail.AddRect(200, 1210, 360, 3);
    p.Fill(roofs, Hex(0x090B1E));
    p.Fill(rail, Hex(0x090B1E));
  });
  return t;
}

ThemeArt DesertCanyon() {
  ThemeArt t{"Desert Canyon", Hex(0xF2B66E), Hex(0xD8A067), {}};
  t.layers[0] =
      SkyGlow({{0, Hex(0xE8905A, 0.5f)}, {0.45f, Hex(0xF8CB86, 0.7f)}, {1, Hex(0xFFE9BE)}});
  t.layers[1] = Band(
      -30, 900,
      [](Painter& p) {
        Random rng(501);
        Sun(p, 360, 520, 104, Hex(0xFFFBE8), Hex(0xFFE39A), Hex(0xFFF0C0, 0.5f), 280);
        for (int i = 0; i < 4; ++i) {
          Path haze;
          float y = 640 + i * 38.f, w = rng.Range(260.f, 420.f), x = rng.Range(120.f, 600.f);
          haze.AddRoundRect(x - w / 2, y, w, 8, 4);
          p.Fill(haze, Paint::Solid(Hex(0xFFF3D6, 0.5f)));
        }
        Path birds;
        for (int i = 0; i < 3; ++i) {
          float x = 200 + i * 46.f, y = 360 + (i % 2) * 18.f;
          birds.AddStroke({{x - 9, y - 4}, {x, y}, {x + 9, y - 4}}, 2.4f);
        }
        p.Fill(birds, Hex(0x8A4A2E, 0.7f));
      },
      48);
  // Makes both rows of mesas; all shapes of a row share one path, so gradient and strata run
  // through them without a break.
  auto mesas = [](uint64_t seed, float top, float tMin, float tMax, Color c0, Color c1,
                  Color strata, int count, float ppu) {
    return Band(
        top, kBottom,
        [=](Painter& p) {
          Random rng(seed);
          Path land;
          for (int i = 0; i < count; ++i) {
            // The width is divided into `count` equal slots, and each mesa is centred somewhere
            // between 10 and 90 percent of its slot. With four slots of 190, the first centre lies
            // between -1 and 151. This spreads the mesas without a visible grid.
            float x = -kSide + (kLayerPx) * (i + rng.Range(0.1f, 0.9f)) / count,
                  w = rng.Range(140.f, 260.f);
            Mesa(land, x, w, rng.Range(tMin, tMax), kBottom);
          }
          // A floor across the whole width fills the gaps between mesas from 90 below the lowest
          // possible cap.
          land.AddRect(-kSide, tMax + 90, kLayerPx, kBottom);
          p.Fill(land, Paint::Linear({0, tMin}, {0, tMax + 300}, c0, c1));
          // The strata are plain full-width stripes; the clip cuts them to the rock, so they match
          // in height from one mesa to the next.
          p.PushClip(land);
          Path bands;
          for (float y = tMin + 18; y < kBottom; y += rng.Range(22.f, 40.f))
            bands.AddRect(-kSide, y, kLayerPx, rng.Range(4.f, 9.f));
          p.Fill(bands, strata);
          p.PopClip();
        },
        ppu);
  };
  t.layers[2] =
      mesas(502, 680, 720, 800, Hex(0xE8A877), Hex(0xF3C296), Hex(0xFFE0B8, 0.35f), 4, 48);
  t.layers[3] = mesas(503, 800, 850, 940, Hex(0xC8693D), Hex(0xD9855A), Hex(0x9A4424, 0.3f), 3, 60);
  t.layers[4] = Band(950, kBottom, [](Painter& p) {
    Random rng(504);
    Path rocks;
    rocks.AddPolygon({{-kSide, 1010},
                      {60, 1000},
                      {90, 1040},
                      {140, 1060},
                      {170, 1120},
                      {170, kBottom},
                      {-kSide, kBottom}});
    rocks.AddPolygon({{560, kBottom},
                      {580, 1080},
                      {630, 1030},
                      {700, 1020},
                      {kViewW + kSide, 990},
                      {kViewW + kSide, kBottom}});
    auto hills = Hills(rng, -kSide, kViewW + kSide, 1120, 1160, 5);
    p.Fill(rocks, Paint::Linear({0, 990}, {0, 1200}, Hex(0x9A4A2A), Hex(0x7A3320)));
    // Painted after the rocks, so the hill covers their lower ends; the cacti come last and stand
    // in front of it.
    p.Fill(Land(hills), Hex(0xB86A3C));
    Path cacti;
    Cactus(cacti, 250, 1140, 90);
    Cactus(cacti, 470, 1150, 70);
    p.Fill(cacti, Hex(0x4F6A2E));
  });
  t.layers[5] = Band(1130, kBottom, [](Painter& p) {
    Random rng(505);
    auto dunes = Hills(rng, -kSide, kViewW + kSide, 1200, 1250, 3);
    p.Fill(Land(dunes), Paint::Linear({0, 1200}, {0, kBottom}, Hex(0x8A4126), Hex(0x5E2A1A)));
    Path cacti;
    Cactus(cacti, 30, 1240, 150);
    Cactus(cacti, 700, 1250, 120);
    p.Fill(cacti, Hex(0x34481E));
  });
  return t;
}

ThemeArt SakuraTemple() {
  ThemeArt t{"Sakura Temple", Hex(0xF6D3E0), Hex(0xB86E80), {}};
  t.layers[0] =
      SkyGlow({{0, Hex(0xE9B2D0, 0.5f)}, {0.5f, Hex(0xFBE3EA, 0.6f)}, {1, Hex(0xFFF3E8)}});
  t.layers[1] = Band(
      -30, kBottom,
      [](Painter& p) {
        Random rng(601);
        Sun(p, 360, 400, 70, Hex(0xFFFFFF), Hex(0xFFE6EE), Hex(0xFFFFFF, 0.5f), 200);
        Path petals;
        for (int i = 0; i < 60; ++i) {
          float x = rng.Range(-kSide, kViewW + kSide), y = rng.Range(0.f, kBottom - 200);
          // Each petal is built around the origin, so the rotation turns it about its own centre.
          // Save and Restore undo the move and the turn; without them the transforms would add up
          // from petal to petal.
          p.Save();
          p.Translate(x, y);
          p.Rotate(rng.Range(0.f, 180.f));
          Path petal;
          const float ry = rng.Range(2.5f, 3.5f);
          petal.AddEllipse(0, 0, rng.Range(4.f, 7.f), ry);
          p.Fill(petal, Paint::Solid(Hex(0xF7A8C4, 0.85f)));
          p.Restore();
        }
      },
      48);
  t.layers[2] = Band(
      560, kBottom,
      [](Painter& p) {
        Path mountain;
        mountain.MoveTo({-kSide, 980})
            .QuadTo({200, 900}, {300, 690})
            .LineTo({420, 690})
            .QuadTo({520, 900}, {kViewW + kSide, 960})
            .LineTo({kViewW + kSide, kBottom})
            .LineTo({-kSide, kBottom})
            .Close();
        p.Fill(mountain, Paint::Linear({0, 690}, {0, 1000}, Hex(0xB897C4), Hex(0xE8C6DA)));
        // The snow cap is drawn wider than the peak: at y = 740 its left corner is at x = 250,
        // while the slope is at about 273. The clip trims it to the curved sides.
        p.PushClip(mountain);
        Path snow;
        snow.MoveTo({250, 740})
            .LineTo({300, 690})
            .LineTo({420, 690})
            .LineTo({470, 745})
            .LineTo({440, 760})
            .LineTo({410, 738})
            .LineTo({380, 770})
            .LineTo({350, 742})
            .LineTo({318, 772})
            .LineTo({290, 748})
            .Close();
        p.Fill(snow, Paint::Linear({0, 690}, {0, 770}, Hex(0xFFFFFF), Hex(0xF2E4F2)));
        p.PopClip();
        Path mist;
        mist.AddRect(-kSide, 880, kLayerPx, kBottom - 880);
        // Painted over the mountain after the clip is released, so its foot dissolves into a haze
        // that starts fully transparent at 880.
        p.Fill(mist, Paint::Linear({0, 880}, {0, 1100}, Hex(0xFFF3E8, 0), Hex(0xFFF3E8, 0.7f)));
      },
      48);
  t.layers[3] = Band(
      700, kBottom,
      [](Painter& p) {
        Random rng(603);
        Path temple;
        AddPagoda(temple, 560, 1060, 170, 4);
        AddTorii(temple, 170, 1070, 120);
        auto hills = Hills(rng, -kSide, kViewW + kSide, 1040, 1080, 5);
        p.Fill(temple, Hex(0x8E5474));
        // Filled after the buildings, so the ground covers their feet wherever it rises above
        // them.
        p.Fill(Land(hills), Hex(0x9C6A86));
      },
      60);
  t.layers[4] = Band(840, kBottom, [](Painter& p) {
    Random rng(604);
    // Each row holds x and a size that is multiplied by 1.6 to give the height. Trees are painted
    // in this order, so the last one, in the middle, overlaps its neighbours.
    const float trees[5][2] = {{40, 170}, {250, 130}, {470, 120}, {690, 180}, {360, 100}};
    for (const auto& tr : trees)
      CherryTree(p, rng, tr[0], 1160, tr[1] * 1.6f, Hex(0x5E3A44), Hex(0xF29BBC));
    auto hills = Hills(rng, -kSide, kViewW + kSide, 1150, 1180, 5);
    p.Fill(Land(hills), Hex(0xC77A92));
  });
  t.layers[5] = Band(1060, kBottom, [](Painter& p) {
    Random rng(605);
    Path branch;
    branch.AddTaperedStroke(QuadPoints({-kSide, 1120}, {80, 1140}, {180, 1210}, 12), 22, 6);
    branch.AddTaperedStroke(QuadPoints({kViewW + kSide, 1160}, {660, 1170}, {580, 1230}, 12), 20,
                            6);
    p.Fill(branch, Hex(0x4A2C36));
    Path blossoms;
    for (int i = 0; i < 16; ++i) {
      // Eight blossoms go to each side, one group per branch.
      bool left = i < 8;
      float x = left ? rng.Range(-10.f, 190.f) : rng.Range(560.f, 730.f);
      // The centres follow a straight line close to each branch, give or take 20. On the left it
      // runs from 1120 at x = -10 to 1210 at x = 190; on the right from 1160 at x = 730 to 1228 at
      // x = 560. Moving a branch means changing these too.
      float y = left ? 1120 + (x + 10) * 0.45f + rng.Range(-20.f, 20.f)
                     : 1160 + (730 - x) * 0.4f + rng.Range(-20.f, 20.f);
      // A five-pointed star looks the same after a turn of 72 degrees, so this range covers every
      // distinct angle.
      const float turn = rng.Range(0.f, 72.f), inner = rng.Range(6.f, 8.f);
      AddStar(blossoms, x, y, rng.Range(10.f, 15.f), inner, 5, turn);
    }
    p.Fill(blossoms, Paint::Solid(Hex(0xFFC2D6)));
    auto bushes = Hills(rng, -kSide, kViewW + kSide, 1240, 1270, 6);
    p.Fill(Land(bushes), Hex(0x8E4A62));
  });
  return t;
}

}  // namespace

int LayerArt::Width() const { return static_cast<int>(std::ceil(kLayerPx * (ppu / 72))); }
int LayerArt::Height() const { return static_cast<int>(std::ceil((bottom - top) * (ppu / 72))); }
// The view's centre as a fraction of the band's height, measured up from the band's bottom. The
// sky band from -40 to 1321.6 gives 0.5. A band that lies wholly below the centre gives more than
// 1: 900 to 1309.6 gives 668.8 / 409.6, about 1.63. The band must not have zero height.
float LayerArt::PivotY() const { return (bottom - kViewH / 2) / (bottom - top); }

Image LayerArt::Paint(CanvasPool* pool) const {
  Painter p(Width(), Height(), pool);
  // The scale comes first so that the translation after it is still in view pixels. The band's
  // corner (-20, top) lands on (0, 0); at 48 pixels per unit with top = 600, the point (360, 690)
  // lands on about (253.3, 60).
  p.Scale(ppu / 72);
  p.Translate(kSide, -top);
  draw(p);
  return p.ToImage();
}

Image PaintThumbnail(const ThemeArt& theme, int width, int height, CanvasPool* pool) {
  // Each layer painted straight at this size, in its band of the view; its
  // soft shadows shrink with it as they did when the layers were shrunk.
  const float scale = static_cast<float>(width) / kViewW;
  Painter p(width, height, pool);
  p.Clear(theme.sky);
  for (const LayerArt& layer : theme.layers) {
    p.Save();
    p.Scale(scale);
    Path band;
    // Painters may draw beyond their band. In LayerArt::Paint the edge of the image cuts that off;
    // here all layers share one canvas, so a clip has to do it.
    band.AddRect(-kSide, layer.top, kLayerPx, layer.bottom - layer.top);
    p.PushClip(band);
    // The ratio between this scale and the layer's own ppu / 72. A thumbnail 180 wide has scale
    // 0.25, so a layer of 48 pixels per unit gets 0.375.
    p.SetShadowScale(scale * 72 / layer.ppu);
    layer.draw(p);
    p.PopClip();
    p.Restore();
  }
  p.SetShadowScale(1);
  return p.ToImage();
}

// Indexes 0 to 4 pick the first five themes; every other value, negative ones included, gives the
// sixth, so no index fails.
ThemeArt Theme(int index) {
  switch (index) {
    case 0:
      return DuskPeaks();
    case 1:
      return BambooGrove();
    case 2:
      return SnowPeaks();
    case 3:
      return NeonNight();
    case 4:
      return DesertCanyon();
    default:
      return SakuraTemple();
  }
}

// ---------------------------------------------------------------------------
// The shaft

Image PaintWall() {
  // The row count is even: sections stacked on each other go on alternating between split and
  // whole rows across the joint.
  constexpr int W = 80, H = 1340, kRows = 20;
  constexpr float rowH =
      static_cast<float>(H) / kRows;  // 67: whole rows, so sections stack seamlessly
  Painter p(W, H);
  Random rng(7);
  Path all;
  all.AddRect(0, 0, W, H);
  // This dark fill remains visible as mortar in the gaps between the stones.
  p.Fill(all, Paint::Linear({0, 0}, {W, 0}, Hex(0x2A2636), Hex(0x443E52)));
  const Color stone = Hex(0x8C8799);
  Path moss;
  for (int r = 0; r < kRows; ++r) {
    // Each stone is set in by 1.5 on all sides, which leaves joints of 3 pixels and a stone height
    // of 64.
    float y0 = r * rowH + 1.5f, h = rowH - 3;
    std::vector<float> cuts{0};
    // Even rows are split in two somewhere between 26 and 54, while odd rows are one stone across.
    // The narrowest stone is thus 26 - 3 = 23 wide, which keeps the ranges for cracks and moss
    // below from turning inside out.
    if (r % 2 == 0) cuts.push_back(rng.Range(26.f, 54.f));
    cuts.push_back(W);
    for (size_t b = 0; b + 1 < cuts.size(); ++b) {
      float x0 = cuts[b] + 1.5f, w = cuts[b + 1] - cuts[b] - 3;
      Color c = Shade(stone, rng.Range(-0.1f, 0.08f));
      Path block;
      block.AddRoundRect(x0, y0, w, h, 7);
      p.Fill(block, Paint::Linear({0, y0}, {0, y0 + h}, Shade(c, 0.1f), Shade(c, -0.12f)));
      Path bevel;
      bevel.AddStroke({{x0 + 6, y0 + 3}, {x0 + w - 6, y0 + 3}}, 2.5f);
      p.Fill(bevel, Paint::Solid(WithAlpha(Color::White(), 0.22f)));
      if (rng.Range(0, 5) == 0) {  // a hairline crack wandering down the face
        float cx = x0 + rng.Range(10.f, w - 10), cy = y0 + rng.Range(8.f, h * 0.4f);
        std::vector<Point> crack{{cx, cy}};
        for (int k = 0; k < 4; ++k)
          crack.push_back(
              {crack.back().x + rng.Range(-5.f, 5.f), crack.back().y + rng.Range(5.f, 9.f)});
        Path line;
        line.AddTaperedStroke(crack, 1.8f, 0.6f);
        p.Fill(line, Paint::Solid(WithAlpha(Hex(0x2A2636), 0.45f)));
      }
      if (rng.Range(0, 6) == 0) {
        float mx = x0 + rng.Range(6.f, w - 6);
        moss.AddEllipse(mx, y0 + 2, rng.Range(8.f, 14.f), 4);
        moss.AddEllipse(mx + 5, y0 + 6, 4, 5);
      }
    }
  }
  // Moss is collected over all rows and filled at the end, so it lies over the joints and the
  // stones above instead of being covered by later rows.
  p.Fill(moss, Paint::Solid(Hex(0x6FA04A, 0.9f)));
  // Light from the shaft on the inner face; darkness on the outer side.
  p.Fill(all, Paint::Linear(
                  {0, 0}, {W, 0},
                  {{0, Hex(0x000000, 0.45f)}, {0.5f, Hex(0x000000, 0)}, {1, Hex(0xFFFFFF, 0.1f)}}));
  Path rim;
  rim.AddRect(W - 5, 0, 5, H);
  p.Fill(rim, Paint::Linear({W - 5.f, 0}, {W, 0}, Hex(0xD8D2E6, 0.2f), Hex(0xE8E2F4, 0.55f)));
  Path outer;
  outer.AddRect(0, 0, 3, H);
  p.Fill(outer, kInk);
  return p.ToImage();
}

Image PaintLantern() {
  Painter p(84, 144);
  Path cord;
  cord.AddStroke({{42, 0}, {42, 24}}, 2.5f);
  p.Fill(cord, kInk);
  Path body;
  body.AddEllipse(42, 68, 27, 36);
  p.Fill(body, Paint::Radial({38, 60}, 42, 42,
                             {{0, Hex(0xFFE48A)}, {0.45f, Hex(0xF6602E)}, {1, Hex(0xA91E18)}}));
  // The ribs are drawn from x = 10 to 74, wider than the body, and the clip gives each the right
  // length for the ellipse.
  p.PushClip(body);
  Path ribs;
  for (float y = 44; y < 100; y += 11) ribs.AddStroke({{10, y}, {74, y}}, 2);
  p.Fill(ribs, Paint::Solid(Hex(0x7A140F, 0.35f)));
  Path shine;
  shine.AddEllipse(34, 62, 6, 24);
  p.Fill(shine, Paint::Solid(Hex(0xFFFFFF, 0.25f)));
  p.PopClip();
  Path caps;
  caps.AddRoundRect(29, 24, 26, 10, 3);
  caps.AddRoundRect(31, 101, 22, 9, 3);
  p.Fill(caps, Paint::Linear({0, 24}, {0, 110}, Hex(0x4A2E1E), Hex(0x2A1A10)));
  Path trim;
  trim.AddRect(29, 32, 26, 2.5f);
  trim.AddRect(31, 101, 22, 2.5f);
  p.Fill(trim, Hex(0xE8B04A));
  Path tassel;
  tassel.AddTaperedStroke({{42, 110}, {42, 138}}, 7, 3);
  p.Fill(tassel, Paint::Linear({0, 110}, {0, 138}, Hex(0xE8B04A), Hex(0xC23A2C)));
  // The outline goes round what has been painted so far, so it has to come before the glow;
  // otherwise it would trace the soft circle instead of the lantern.
  p.AddOutline(2, kInk);
  Path glow;
  glow.AddCircle(42, 68, 42);
  // Painted behind the finished lantern. Its radius of 42 is half the image's width, and it fades
  // to zero there, so the glow is not cut at the sides.
  p.Fill(glow, Paint::Radial({42, 68}, 42, Hex(0xFFB04A, 0.5f), Hex(0xFF8A3A, 0)), 1,
         Blend::Behind);
  return p.ToImage();
}

Image PaintVine() {
  Painter p(64, 420);
  Random rng(9);
  std::vector<Point> stem;
  for (float y = 0; y <= 408; y += 8) stem.push_back({30 + 7 * std::sin(y / 38.f), y});
  Path stemPath;
  stemPath.AddTaperedStroke(stem, 6, 2.5f);
  p.Fill(stemPath, Hex(0x3D6E2E));
  Path leaves, veins;
  // One leaf at every fourth stem point from index 3 to 51, thirteen in all. The integer division
  // i / 4 rises by one each time, so the sides alternate. The last factor shrinks the leaves down
  // the vine, from about 0.97 to 0.43.
  for (size_t i = 3; i < stem.size(); i += 4) {
    float side = (i / 4) % 2 ? 1.f : -1.f, len = rng.Range(18.f, 24.f) * (1 - i / 90.f);
    Point a = stem[i];
    Point b{a.x + side * len, a.y + len * 0.55f};
    Point m{(a.x + b.x) / 2, (a.y + b.y) / 2 - len * 0.35f};
    leaves.AddTaperedStroke(QuadPoints(a, m, b, 8), len * 0.55f, 1.5f);
    veins.AddStroke(QuadPoints(a, {m.x, m.y + 2}, b, 8), 1.2f);
  }
  p.Fill(leaves, Paint::Linear({0, 0}, {64, 60}, Hex(0x8FD45E), Hex(0x4A9A3A)));
  p.Fill(veins, Paint::Solid(Hex(0x2F6A28, 0.5f)));
  Path flowers;
  for (float y : {90.f, 210.f, 330.f})
    AddStar(flowers, 30 + 7 * std::sin(y / 38.f) + 6, y, 6, 3.5f, 5, 0);
  p.Fill(flowers, Hex(0xFFE1EE));
  p.AddOutline(1.8f, WithAlpha(kInk, 0.85f));
  return p.ToImage();
}

Image PaintBanner() {
  Painter p(84, 300);
  Path pole;
  pole.AddRoundRect(4, 6, 76, 10, 5);
  p.Fill(pole, Paint::Linear({0, 6}, {0, 16}, Hex(0x8A5A34), Hex(0x4A2E1A)));
  Path knobs;
  knobs.AddCircle(6, 11, 6);
  knobs.AddCircle(78, 11, 6);
  p.Fill(knobs, Paint::Radial({4, 9}, 8, Hex(0xFFE08A), Hex(0xC08A2A)));
  Path cloth;
  cloth.AddPolygon({{14, 16}, {70, 16}, {70, 284}, {42, 258}, {14, 284}});
  p.Fill(cloth, Paint::Linear({14, 0}, {70, 0}, Hex(0x3E51B8), Hex(0x25307A)));
  // The side strips run down to y = 296, past the cloth; the clip cuts them along the slanted ends
  // of the two tails.
  p.PushClip(cloth);
  Path border;
  border.AddRect(14, 16, 56, 8);
  border.AddRect(14, 16, 5, 280);
  border.AddRect(65, 16, 5, 280);
  p.Fill(border, Hex(0xD8373F));
  Path fold;
  fold.AddRect(40, 16, 4, 280);
  p.Fill(fold, Paint::Solid(Hex(0x000000, 0.12f)));
  p.PopClip();
  Path emblem;
  emblem.AddCircle(42, 80, 17);
  p.Fill(emblem, Color::White());
  Path sun;
  sun.AddCircle(42, 80, 10);
  p.Fill(sun, Hex(0xD8373F));
  Path marks;  // a column of diamonds under the crest
  // Five diamonds at y = 122, 148, 174, 200 and 226. The dots below start 13 lower with the same
  // step, so four of them fall exactly midway between diamonds.
  for (float y = 122; y < 236; y += 26)
    marks.AddPolygon({{42, y - 9}, {50, y}, {42, y + 9}, {34, y}});
  p.Fill(marks, Paint::Solid(Hex(0xFFFFFF, 0.9f)));
  Path dots;
  for (float y = 135; y < 236; y += 26) dots.AddCircle(42, y, 2.2f);
  p.Fill(dots, Paint::Solid(Hex(0xE8B04A)));
  p.AddOutline(2, kInk);
  return p.ToImage();
}

Image PaintGround() {
  constexpr int W = 1200, H = 300;
  Painter p(W, H);
  Random rng(13);
  std::vector<Point> top;
  top.push_back({0, 46});
  for (float x = 0; x < W; x += 100) {
    // Every curve begins and ends at y = 46 and only its control point varies, so the outline has
    // the same height at both ends of the strip. The curve moves half as far as the control point,
    // which keeps it between 41 and 49.
    Point c{x + 50, 46 + rng.Range(-10.f, 6.f)};
    auto seg = QuadPoints(top.back(), c, {x + 100, 46}, 10);
    top.insert(top.end(), seg.begin() + 1, seg.end());
  }
  std::vector<Point> poly = top;
  poly.push_back({W, H});
  poly.push_back({0, H});
  Path ground;
  ground.AddPolygon(poly);
  p.Fill(ground, Paint::Linear({0, 40}, {0, H}, Hex(0xFFFFFF), Hex(0xB9B9B9)));
  p.PushClip(ground);
  Path strata;
  for (float y : {120.f, 190.f, 250.f}) {
    std::vector<Point> line;
    // Adding y to the sine's argument gives each of the three lines its own phase, so they do not
    // run in parallel.
    for (float x = -10; x <= W + 10; x += 40) line.push_back({x, y + 6 * std::sin(x * 0.013f + y)});
    strata.AddStroke(line, 7);
  }
  p.Fill(strata, Paint::Solid(Hex(0x000000, 0.06f)));
  Path pebbles, lights;
  for (int i = 0; i < 70; ++i) {
    float x = rng.Range(0.f, static_cast<float>(W)), y = rng.Range(80.f, 290.f),
          r = rng.Range(3.f, 9.f);
    pebbles.AddEllipse(x, y, r * 1.4f, r);
    lights.AddEllipse(x - r * 0.3f, y - r * 0.35f, r * 0.6f, r * 0.35f);
  }
  p.Fill(pebbles, Paint::Solid(Hex(0x000000, 0.1f)));
  p.Fill(lights, Paint::Solid(Hex(0xFFFFFF, 0.4f)));
  p.PopClip();
  Path rim;
  // Stroked after the clip is released, so the half of the line that lies above the ground's edge
  // is kept.
  rim.AddStroke(top, 4);
  p.Fill(rim, Hex(0xF4F4F4));
  Path grass;
  for (float x = 6; x < W; x += rng.Range(14.f, 34.f)) {
    // Rooted 2 below the nominal surface at 46, so the blades do not float. With a height of up to
    // 22 the tips reach 26, which is where the gradient of the grass starts.
    float base = 48;
    for (int b = 0; b < 3; ++b) {
      // Three blades 4 apart make a tuft; they lean by about -5, 0 and 5, each give or take 2, so
      // the tuft fans out.
      float lean = (b - 1) * 5.f + rng.Range(-2.f, 2.f), h = rng.Range(10.f, 22.f);
      grass.AddTaperedStroke({{x + b * 4.f, base}, {x + b * 4.f + lean, base - h}}, 5, 1);
    }
  }
  p.Fill(grass, Paint::Linear({0, 26}, {0, 50}, Hex(0xFFFFFF), Hex(0xDADADA)));
  // Last, so that the outline also follows the blades of grass.
  p.AddOutline(2, Hex(0x8A8A8A));
  return p.ToImage();
}

}  // namespace tw::art::parts
