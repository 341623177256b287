// The ninjas, the squirrel and the bird. Every figure is built from a few thick
// strokes on a skeleton, lit from the top left, and ringed with the ink outline.
#include <cmath>

#include "content/art/ArtParts.h"

namespace tw::art::parts {

namespace {

// ArtKit.cpp has a constant of the same name, from which it gives these pictures their size; the
// two must stay equal.
constexpr int kFigure = 128;  // canvas of every ninja, 1.28 units

// A chain of joints in canvas pixels, y down. Arms leave `d` at its default, and PaintNinja does
// not read it for them.
struct Limb {
  Point a, b, c;  // shoulder or hip, elbow or knee, wrist or ankle
  Point d;        // toe tip (legs only)
};

// The looks below are filled by position with three colours and leave the rest to the defaults, so
// a field put in front of `skin` would shift or take over those values.
struct NinjaLook {
  Color suit, suitDark, band;
  Color skin = Color::Hex(0xF6CFAE);
  bool angry = false;  // brows down: the enemies
};

enum class Held { None, Star, Bomb };

// Positions are canvas pixels and independent of one another: moving the hip, say, does not bring
// the legs along, so the joints that meet must be moved together.
struct NinjaPose {
  Point head;
  float headTilt = 0;  // degrees, clockwise
  bool surprised = false;
  Point neck, hip;
  Limb armFar, armNear, legFar, legNear;
  // The first point has to lie near the knot, which PaintNinja draws 18 left of and 11 above the
  // head's centre before the tilt. For the wall pose that is about (40, 19), and the tails start
  // at (42, 22).
  std::vector<Point> tails;  // headband ends, from the knot outwards
  Held held = Held::None;
};

Point Lerp(Point a, Point b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

void StrokeFill(Painter& p, const std::vector<Point>& pts, float w, const Paint& paint) {
  Path path;
  path.AddStroke(pts, w);
  p.Fill(path, paint);
}

// The rotation of -45 degrees puts the four tips on the diagonals. AsHole cuts the small circle
// out of the star, so what was painted earlier shows through the middle.
void PaintStarProp(Painter& p, Point at, float r) {
  Path star;
  AddStar(star, at.x, at.y, r, r * 0.36f, 4, -45);
  star.AddCircle(at.x, at.y, r * 0.2f).AsHole();
  p.Fill(star, Paint::Linear({at.x - r, at.y - r}, {at.x + r, at.y + r}, Color::Hex(0xF2F6FA),
                             Color::Hex(0x7D8898)));
}

// Nearly all offsets are multiples of `r`, so the bomb keeps its shape at other sizes; only the
// fuse's width and the cap's corner radius are fixed in pixels. The cap goes first, so that the
// body covers its lower edge.
void PaintBombProp(Painter& p, Point at, float r) {
  Path cap;
  cap.AddRoundRect(at.x + r * 0.35f, at.y - r * 1.15f, r * 0.7f, r * 0.55f, 2);
  p.Fill(cap, Color::Hex(0x8A8FA3));
  Path body;
  body.AddCircle(at.x, at.y, r);
  p.Fill(body, Paint::Radial({at.x - r * 0.35f, at.y - r * 0.4f}, r * 1.3f, Color::Hex(0x7B58A8),
                             Color::Hex(0x1C1030)));
  // The fuse is a curve that starts on the cap, bends towards the middle point and ends by the
  // centre of the spark.
  StrokeFill(p,
             QuadPoints({at.x + r * 0.7f, at.y - r * 1.1f}, {at.x + r * 1.1f, at.y - r * 1.8f},
                        {at.x + r * 1.5f, at.y - r * 1.6f}, 8),
             2.5f, Paint::Solid(Color::Hex(0x8A5A2B)));
  Path spark;
  AddSparkle(spark, at.x + r * 1.55f, at.y - r * 1.65f, r * 0.7f);
  p.Fill(spark, Color::Hex(0xFFD54A));
}

// Paints from back to front: tails, far limbs, torso, head, near limbs, and the outline around it
// all. This order alone makes the depth, so a part moved in the list changes what it covers. The
// painter should be empty and without a transform, since the pose is in canvas pixels.
void PaintNinja(Painter& p, const NinjaLook& look, const NinjaPose& pose) {
  const Color light = Shade(look.suit, 0.18f);
  // The gradient spans the canvas, not one part, so the torso and the near limbs are lit as one
  // body.
  const Paint body = Paint::Linear({14, 8}, {112, 122}, light, look.suit);
  const Paint far = Paint::Solid(look.suitDark);
  const Paint glove = Paint::Solid(Shade(look.suitDark, -0.15f));

  // Headband tails stream behind everything.
  if (!pose.tails.empty()) {
    Path tails;
    tails.AddTaperedStroke(pose.tails, 8, 3);
    std::vector<Point> second = pose.tails;
    // Point 0 stays put, so both tails leave the same knot; later points drift apart by their
    // index. Point 3 moves 12 down and 4.5 back, which takes (30, 58) in the wall pose to (25.5,
    // 70).
    for (size_t i = 1; i < second.size(); ++i) second[i].y += 4.f * i, second[i].x -= 1.5f * i;
    tails.AddTaperedStroke(second, 7, 2.5f);
    p.Fill(tails, Paint::Solid(Shade(look.band, -0.12f)));
  }

  // Far side.
  StrokeFill(p, {pose.armFar.a, pose.armFar.b, pose.armFar.c}, 10.5f, far);
  StrokeFill(p, {pose.legFar.a, pose.legFar.b, pose.legFar.c}, 12.5f, far);
  // The foot is a stroke of its own from ankle to toe, in the glove colour, laid over the end of
  // the leg.
  StrokeFill(p, {pose.legFar.c, pose.legFar.d}, 10, glove);
  Path farHand;
  farHand.AddCircle(pose.armFar.c.x, pose.armFar.c.y, 6.2f);
  p.Fill(farHand, glove);

  // Torso with its belt.
  Path torso;
  torso.AddTaperedStroke({pose.neck, pose.hip}, 29, 25);
  p.Fill(torso, body);
  // Belt and sash are drawn longer than the torso is wide, and the clip trims them to its outline.
  p.PushClip(torso);
  {
    Point c = Lerp(pose.neck, pose.hip, 0.78f);
    // `len` divides below, so neck and hip must not coincide; the poses in this file keep them at
    // least 28 pixels apart.
    float dx = pose.hip.x - pose.neck.x, dy = pose.hip.y - pose.neck.y, len = std::hypot(dx, dy);
    // The torso's direction turned by a quarter and made 20 long, so the belt lies square to a
    // leaning body. For the wall pose (dx, dy) is (-8, 32) and `n` about (-19.4, -4.9). Twenty to
    // each side is more than the torso's half width of 14.5, which leaves no gap at the edges.
    Point n{-dy / len * 20, dx / len * 20};
    StrokeFill(p, {{c.x - n.x, c.y - n.y}, {c.x + n.x, c.y + n.y}}, 7, Paint::Solid(look.band));
    // A sash across the chest catches the light.
    Point s0 = Lerp(pose.neck, pose.hip, 0.1f), s1 = Lerp(pose.neck, pose.hip, 0.7f);
    // Adding `n` at the chest end and taking it away at the hip end is what makes the sash run
    // diagonally.
    StrokeFill(p, {{s0.x + n.x * 0.8f, s0.y + n.y * 0.8f}, {s1.x - n.x * 0.8f, s1.y - n.y * 0.8f}},
               4, Paint::Solid(WithAlpha(Shade(look.suit, 0.35f), 0.55f)));
  }
  p.PopClip();

  // Head: hood, eye slit, headband and knot.
  p.Save();
  p.Translate(pose.head.x, pose.head.y);
  // Rotating after the move turns the head about its own centre. Until Restore, all coordinates
  // count from that centre.
  p.Rotate(pose.headTilt);
  Path head;
  head.AddCircle(0, 0, 19);
  p.Fill(head, Paint::Linear({-14, -16}, {14, 18}, light, look.suit));
  p.PushClip(head);
  Path slit;
  // Reaches to x = 27, beyond the head's radius of 19, so the clip leaves the slit open at the
  // front edge and the face looks right.
  slit.AddRoundRect(-3, -7, 30, 13, 6.5f);
  p.Fill(slit, look.skin);
  Path band;
  band.AddRect(-22, -16, 44, 7);
  p.Fill(band, Paint::Linear({0, -16}, {0, -9}, Shade(look.band, 0.15f), look.band));
  p.PopClip();
  // Surprise comes before anger: a look with `angry` set gets no brows in a surprised pose.
  if (pose.surprised) {
    for (float ex : {5.f, 14.5f}) {
      Path white;
      white.AddEllipse(ex, -0.5f, 3.6f, 4.2f);
      p.Fill(white, Color::White());
      Path dot;
      dot.AddCircle(ex + 0.6f, -0.5f, 1.6f);
      p.Fill(dot, kInk);
    }
  } else {
    for (float ex : {5.f, 14.f}) {
      Path eye;
      eye.AddEllipse(ex, -0.5f, 2.6f, 3.5f);
      p.Fill(eye, kInk);
      Path glint;
      glint.AddCircle(ex + 0.9f, -1.7f, 1.0f);
      p.Fill(glint, Color::White());
    }
    if (look.angry) {
      Path brows;
      brows.AddStroke({{1.5f, -6.8f}, {8, -4.6f}}, 2.2f);
      brows.AddStroke({{11, -4.6f}, {17.5f, -6.8f}}, 2.2f);
      p.Fill(brows, kInk);
    }
  }
  // Painted after the clip is lifted, because its centre lies about 21 from the head's centre,
  // outside the circle. It is still inside the rotation and so follows the tilt.
  Path knot;
  knot.AddCircle(-18, -11, 4.6f);
  p.Fill(knot, Shade(look.band, -0.05f));
  p.Restore();

  // Near side.
  StrokeFill(p, {pose.legNear.a, pose.legNear.b, pose.legNear.c}, 13, body);
  StrokeFill(p, {pose.legNear.c, pose.legNear.d}, 10.5f, glove);
  StrokeFill(p, {pose.armNear.a, pose.armNear.b, pose.armNear.c}, 11, body);
  // The prop hangs on the near wrist and is painted before the hand, so that the glove closes over
  // it.
  if (pose.held == Held::Star) PaintStarProp(p, {pose.armNear.c.x - 2, pose.armNear.c.y - 9}, 12);
  if (pose.held == Held::Bomb) PaintBombProp(p, {pose.armNear.c.x + 2, pose.armNear.c.y - 10}, 11);
  Path hand;
  hand.AddCircle(pose.armNear.c.x, pose.armNear.c.y, 6.6f);
  p.Fill(hand, glove);

  // Has to come last, to ring the finished figure with prop and tails. Poses need some room at the
  // canvas edge for it: the near boot of the wall pose reaches y = 118 + 5.25, which leaves under
  // 5 pixels.
  p.AddOutline(2.6f, kInk);
}

const NinjaLook kPlayer{Color::Hex(0x2F3A7A), Color::Hex(0x1E2552), Color::Hex(0xE8433F)};

// Sets `angry` afterwards, so that the default skin colour need not be repeated here.
NinjaLook Enemy(Color suit, Color suitDark, Color band) {
  NinjaLook look{suit, suitDark, band};
  look.angry = true;
  return look;
}

}  // namespace

Image PaintNinjaWall() {
  // Crouched against the wall on the left: the far hand grips above, both soles
  // press on the wall below, knees out towards the shaft; headband tails hang in
  // the wind of the climb.
  Painter p(kFigure, kFigure);
  NinjaPose pose;
  pose.head = {58, 30};
  pose.headTilt = -4;
  pose.neck = {48, 50};
  pose.hip = {40, 82};
  // The far hand and the toes of both feet all end at x = 12, the line of the wall; moving one of
  // them alone would lift it off.
  pose.armFar = {{44, 52}, {26, 42}, {12, 24}, {}};
  pose.armNear = {{52, 56}, {68, 66}, {74, 52}, {}};
  pose.legFar = {{38, 84}, {60, 92}, {22, 108}, {12, 100}};
  pose.legNear = {{42, 86}, {70, 104}, {28, 118}, {12, 118}};
  pose.tails = {{42, 22}, {34, 34}, {36, 46}, {30, 58}};
  PaintNinja(p, kPlayer, pose);
  return p.ToImage();
}

Image PaintNinjaLeap() {
  Painter p(kFigure, kFigure);
  NinjaPose pose;
  pose.head = {74, 40};
  pose.headTilt = 18;
  pose.neck = {62, 54};
  pose.hip = {46, 80};
  pose.armFar = {{60, 56}, {78, 54}, {88, 66}, {}};
  pose.armNear = {{62, 60}, {80, 76}, {82, 90}, {}};
  // Both knees lie higher than the hip at y = 80, which gives the tucked shape.
  pose.legFar = {{44, 80}, {70, 66}, {66, 92}, {76, 96}};
  pose.legNear = {{48, 82}, {76, 74}, {70, 100}, {82, 102}};
  pose.tails = {{58, 30}, {42, 24}, {28, 32}, {12, 24}};
  PaintNinja(p, kPlayer, pose);
  return p.ToImage();
}

Image PaintNinjaFall() {
  Painter p(kFigure, kFigure);
  NinjaPose pose;
  pose.head = {64, 36};
  pose.headTilt = 14;
  pose.surprised = true;
  pose.neck = {60, 56};
  pose.hip = {58, 84};
  pose.armFar = {{56, 58}, {36, 50}, {22, 32}, {}};
  pose.armNear = {{64, 58}, {86, 50}, {102, 34}, {}};
  pose.legFar = {{54, 86}, {38, 98}, {28, 114}, {20, 116}};
  pose.legNear = {{62, 86}, {82, 96}, {98, 106}, {108, 100}};
  // The tails run upwards from the knot, y from 28 to 6, as the air pushes them while he drops.
  pose.tails = {{48, 28}, {40, 18}, {46, 10}, {38, 6}};
  PaintNinja(p, kPlayer, pose);
  return p.ToImage();
}

Image PaintSpikeNinja() {
  Painter p(kFigure, kFigure);
  NinjaPose pose;
  pose.head = {66, 32};
  pose.neck = {60, 52};
  pose.hip = {58, 84};
  pose.armFar = {{62, 56}, {80, 64}, {96, 58}, {}};
  pose.armNear = {{58, 56}, {42, 48}, {34, 34}, {}};
  pose.legFar = {{56, 86}, {42, 100}, {36, 114}, {28, 116}};
  pose.legNear = {{60, 86}, {76, 100}, {80, 114}, {90, 116}};
  pose.tails = {{50, 22}, {38, 26}, {28, 22}};
  // The near wrist at (34, 34) puts the star's centre at (32, 25), behind the raised arm's side of
  // the head and clear of the hood.
  pose.held = Held::Star;
  PaintNinja(p, Enemy(Color::Hex(0x9A2A3A), Color::Hex(0x5E1522), Color::Hex(0x2A2A36)), pose);
  return p.ToImage();
}

Image PaintBombNinja() {
  Painter p(kFigure, kFigure);
  NinjaPose pose;
  pose.head = {62, 32};
  pose.neck = {58, 52};
  pose.hip = {56, 84};
  pose.armFar = {{56, 56}, {72, 66}, {86, 62}, {}};
  // The wrist at (88, 38) puts the bomb at (90, 28) and its spark near (107, 10), with the top tip
  // at about y = 2. The hand can hardly go higher without the spark leaving the canvas.
  pose.armNear = {{62, 56}, {80, 50}, {88, 38}, {}};
  pose.legFar = {{54, 86}, {40, 100}, {34, 114}, {26, 116}};
  pose.legNear = {{58, 86}, {74, 100}, {78, 114}, {88, 116}};
  pose.tails = {{46, 22}, {34, 26}, {24, 22}};
  pose.held = Held::Bomb;
  PaintNinja(p, Enemy(Color::Hex(0x5A3A92), Color::Hex(0x34205C), Color::Hex(0xF29A2E)), pose);
  return p.ToImage();
}

Image PaintRunningNinja() {
  Painter p(kFigure, kFigure);
  NinjaPose pose;
  pose.head = {80, 30};
  pose.headTilt = 10;
  pose.neck = {70, 48};
  pose.hip = {54, 78};
  // Arms and legs swing crosswise: the far arm and the near leg reach forward while the near arm
  // and the far leg trail.
  pose.armFar = {{70, 52}, {86, 60}, {100, 50}, {}};
  pose.armNear = {{66, 54}, {50, 64}, {36, 56}, {}};
  pose.legFar = {{52, 80}, {36, 94}, {16, 96}, {10, 88}};
  pose.legNear = {{56, 80}, {80, 90}, {82, 114}, {94, 116}};
  pose.tails = {{64, 20}, {48, 18}, {34, 24}, {18, 20}};
  PaintNinja(p, Enemy(Color::Hex(0x30343E), Color::Hex(0x1B1D24), Color::Hex(0xF4C430)), pose);
  return p.ToImage();
}

Image PaintSquirrel() {
  Painter p(120, 100);
  p.Translate(64, 52);
  // The figure is drawn in its own coordinates and shrunk about (56, 50), which lands on (64, 52).
  // The nose at (105, 49) thus comes out near (108, 51).
  p.Scale(0.9f);
  p.Translate(-56, -50);
  const Color fur = Color::Hex(0xE58A32), furDark = Color::Hex(0xB45A1A),
              cream = Color::Hex(0xFCE3BE);
  // Bushy tail curling up behind: a chain of puffs along an S, widest in the middle.
  auto curve = QuadPoints({40, 70}, {0, 66}, {16, 34}, 14);
  auto curl = QuadPoints({16, 34}, {26, 12}, {46, 20}, 8);
  // The curl starts where the first curve ends, at (16, 34). Skipping its first point avoids two
  // puffs on one spot.
  curve.insert(curve.end(), curl.begin() + 1, curl.end());
  Path tail, tailLight;
  for (size_t i = 0; i < curve.size(); ++i) {
    float t = static_cast<float>(i) / (curve.size() - 1);
    // The radius begins near 12.6, swells to 19 halfway and ends near 11.9.
    float r = 11 + 8 * std::sin(t * 3.14159f * 0.9f + 0.2f);
    tail.AddCircle(curve[i].x, curve[i].y, r);
    if (i % 3 == 1) tailLight.AddCircle(curve[i].x + 2, curve[i].y + 1, r * 0.45f);
  }
  p.Fill(tail, Paint::Linear({0, 10}, {40, 84}, Shade(fur, 0.15f), furDark));
  p.Fill(tailLight, Paint::Solid(WithAlpha(Color::Hex(0xFFC27A), 0.55f)));
  // Back leg, body, belly.
  Path haunch;
  haunch.AddEllipse(48, 72, 15, 13);
  p.Fill(haunch, Paint::Solid(furDark));
  Path body;
  p.Save();
  p.Translate(62, 64);
  // The negative angle lifts the front of the body. The clip for the belly is set under the same
  // rotation, so the two match.
  p.Rotate(-18);
  body.AddEllipse(0, 0, 25, 17);
  p.Fill(body, Paint::Linear({0, -17}, {0, 17}, Shade(fur, 0.1f), furDark));
  Path belly;
  belly.AddEllipse(6, 8, 15, 8);
  p.PushClip(body);
  p.Fill(belly, cream);
  p.PopClip();
  // Undoes only the body's move and tilt; the scale set at the top was in force before Save and
  // remains.
  p.Restore();
  Path feet;
  feet.AddStroke({{42, 82}, {58, 86}}, 8);
  feet.AddStroke({{78, 74}, {86, 84}, {94, 84}}, 7);
  p.Fill(feet, Paint::Solid(furDark));
  // Head.
  Path ear;
  // Painted before the head, which hides its base; the pink inside comes after, as it reaches down
  // over the head.
  ear.AddEllipse(80, 32, 5.5f, 9);
  p.Fill(ear, furDark);
  Path head;
  head.AddCircle(86, 46, 15);
  // The muzzle joins the head in one path, so one gradient runs over both without a seam.
  head.AddEllipse(97, 51, 9, 7);
  p.Fill(head, Paint::Linear({76, 32}, {96, 60}, Shade(fur, 0.15f), fur));
  Path earIn;
  earIn.AddEllipse(80, 33, 2.4f, 5);
  p.Fill(earIn, Color::Hex(0xF7A98F));
  Path cheek;
  cheek.AddEllipse(92, 56, 6, 4);
  p.Fill(cheek, Paint::Solid(cream));
  Path eye;
  eye.AddEllipse(91, 43, 3.8f, 4.8f);
  p.Fill(eye, kInk);
  Path glint;
  glint.AddCircle(92.3f, 41.4f, 1.4f);
  p.Fill(glint, Color::White());
  Path nose;
  nose.AddEllipse(105, 49, 2.6f, 2.2f);
  p.Fill(nose, Color::Hex(0x5A2A1A));
  p.AddOutline(2.4f, Color::Hex(0x3A1C0C));
  return p.ToImage();
}

Image PaintBird() {
  Painter p(128, 104);
  const Color blue = Color::Hex(0x47B4F5), deep = Color::Hex(0x1F74C4),
              belly = Color::Hex(0xD7F1FF);
  // Far wing, raised.
  Path farWing;
  // The wing's roots lie inside the body's ellipse, which is painted later and hides them; the
  // same goes for the tail feathers.
  farWing.AddTaperedStroke(QuadPoints({60, 46}, {48, 22}, {66, 10}, 10), 20, 6);
  farWing.AddTaperedStroke(QuadPoints({58, 46}, {38, 28}, {44, 12}, 10), 16, 5);
  p.Fill(farWing, Paint::Solid(deep));
  // Tail feathers.
  Path tail;
  tail.AddTaperedStroke({{40, 60}, {24, 54}, {8, 50}}, 12, 5);
  tail.AddTaperedStroke({{40, 64}, {22, 66}, {8, 68}}, 12, 5);
  p.Fill(tail, Paint::Solid(deep));
  // Body and belly.
  Path body;
  body.AddEllipse(62, 60, 30, 21);
  body.AddCircle(88, 42, 17);
  p.Fill(body, Paint::Linear({50, 24}, {70, 82}, Shade(blue, 0.15f), Shade(blue, -0.1f)));
  // The chest ellipse reaches y = 86, below the body's edge at 81, and the clip cuts it to the
  // body's curve.
  p.PushClip(body);
  Path chest;
  chest.AddEllipse(74, 72, 24, 14);
  p.Fill(chest, belly);
  p.PopClip();
  // Near wing, swept up with three feather tips.
  Path wing;
  // The three strokes share nearly one root but end apart and narrow, so they merge at the
  // shoulder and separate into feathers.
  wing.AddTaperedStroke(QuadPoints({64, 56}, {44, 36}, {30, 14}, 12), 22, 6);
  wing.AddTaperedStroke(QuadPoints({62, 58}, {38, 46}, {20, 26}, 12), 18, 5);
  wing.AddTaperedStroke(QuadPoints({62, 60}, {40, 58}, {22, 46}, 12), 14, 4);
  p.Fill(wing, Paint::Linear({20, 10}, {64, 60}, Shade(blue, 0.35f), blue));
  // Face.
  Path beak;
  // The base at x = 100 lies 5 pixels inside the head, whose edge is at 88 + 17 = 105, so no gap
  // shows.
  beak.AddPolygon({{100, 38}, {120, 45}, {100, 51}});
  p.Fill(beak, Paint::Linear({100, 38}, {100, 51}, Color::Hex(0xFFC23D), Color::Hex(0xF0831E)));
  Path eyeWhite;
  eyeWhite.AddCircle(93, 37, 6);
  p.Fill(eyeWhite, Color::White());
  Path pupil;
  pupil.AddCircle(95, 37.5f, 3.2f);
  p.Fill(pupil, kInk);
  Path brow;
  brow.AddStroke({{86, 29}, {99, 32}}, 2.6f);
  p.Fill(brow, kInk);
  Path feet;
  feet.AddStroke({{60, 80}, {56, 90}}, 3.5f);
  feet.AddStroke({{70, 80}, {68, 91}}, 3.5f);
  p.Fill(feet, Color::Hex(0xF0831E));
  p.AddOutline(2.4f, kInk);
  return p.ToImage();
}

}  // namespace tw::art::parts
