// Painter: anti-aliased vector shapes painted into an RGBA canvas at start-up.
// Build a Path (rectangles, rounded rectangles, ellipses, polygons, curves, thick
// polylines), choose a Paint (solid, linear or radial gradient) and Fill it; soft
// shadows, outlines and clips give the flat-with-gradients look of the art kit.
// Coordinates are pixels, x to the right and y down; pixel (i, j) covers
// [i, i+1) x [j, j+1). The canvas keeps premultiplied float colour while painting;
// ToImage() hands back the straight RGBA8 picture that sprites are made of.
#pragma once
#include <initializer_list>
#include <mutex>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"

namespace tw::art {

// Large canvases freed by one painting, kept for the next until Release():
// the pictures painted for one frame reuse each other's pages instead of
// taking fresh ones, and the pages go back to the system when the frame is
// done. A few, of two megabytes in all (a layer's coverage rows, a small
// picture's canvas): a kept canvas of a large layer would lie beside every
// picture the frame paints after it, while a fresh one costs little more.
// Safe from any thread.
class CanvasPool {
 public:
  CanvasPool() = default;
  ~CanvasPool() { Release(); }
  CanvasPool(const CanvasPool&) = delete;
  CanvasPool& operator=(const CanvasPool&) = delete;

  // A kept mapping of at least `bytes` (its size in `*size`), or null.
  void* Take(size_t bytes, size_t* size);
  // Keeps a mapping; false when the pool is full (the caller unmaps it).
  bool Give(void* mapping, size_t size);
  void Release();
  size_t Bytes() const;

 private:
  static constexpr size_t kMaxKept = 4;
  static constexpr size_t kMaxKeptBytes = 2u << 20;
  struct Kept {
    void* mapping;
    size_t size;
  };
  mutable std::mutex mutex_;
  std::vector<Kept> kept_;
};

// Canvas memory: large buffers are mappings of their own, from a pool when the
// painter has one, else straight from the system and back to it when freed,
// so the canvases of a painting leave nothing behind in malloc's arenas (whose
// unused space stays resident); small ones use the heap.
template <class T>
struct CanvasAllocator {
  using value_type = T;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  CanvasAllocator() = default;
  explicit CanvasAllocator(CanvasPool* p) : pool(p) {}
  template <class U>
  CanvasAllocator(const CanvasAllocator<U>& other) : pool(other.pool) {}
  T* allocate(size_t n) { return static_cast<T*>(AllocateCanvas(n * sizeof(T), pool, nullptr)); }
  void deallocate(T* p, size_t n) { FreeCanvas(p, n * sizeof(T), pool); }
  template <class U>
  bool operator==(const CanvasAllocator<U>& other) const {
    return pool == other.pool;
  }

  // `zero`, when given, says whether the memory is known to be all zero.
  static void* AllocateCanvas(size_t bytes, CanvasPool* pool, bool* zero);
  static void FreeCanvas(void* p, size_t bytes, CanvasPool* pool);

  CanvasPool* pool = nullptr;
};
using Floats = std::vector<float, CanvasAllocator<float>>;

// Floats that start at zero without being written: large ones are fresh pages
// from the system, zero already (and mapped in one go, which costs less than
// taking their page faults one by one while painting).
class ZeroFloats {
 public:
  ZeroFloats(size_t n, CanvasPool* pool);
  ~ZeroFloats();
  ZeroFloats(const ZeroFloats&) = delete;
  ZeroFloats& operator=(const ZeroFloats&) = delete;
  float* data() { return p_; }
  const float* data() const { return p_; }
  float& operator[](size_t i) { return p_[i]; }
  const float& operator[](size_t i) const { return p_[i]; }
  size_t size() const { return n_; }

 private:
  float* p_;
  size_t n_;
  CanvasPool* pool_;
};

struct Point {
  float x = 0, y = 0;
};

// Polylines for strokes: an arc of a circle, angles in degrees (0 = +x, 90 = +y, i.e.
// downwards on the canvas), and evenly spaced points of a quadratic curve.
std::vector<Point> ArcPoints(Point centre, float radius, float fromDeg, float toDeg);
std::vector<Point> QuadPoints(Point from, Point control, Point to, int segments = 24);

// A set of closed contours. Whichever way a contour was drawn, the fill takes it as
// solid, so everything added to one path merges into its union; AsHole() turns the
// last contour into a hole that cuts through the shapes under it (nonzero rule).
// Curves and round shapes are flattened when added, finely enough up to about 2x scale.
class Path {
 public:
  Path& MoveTo(Point p);
  Path& LineTo(Point p);
  Path& QuadTo(Point control, Point to);
  Path& CubicTo(Point c1, Point c2, Point to);
  Path& Close();  // optional: a new MoveTo or the fill closes the contour too

  Path& AddRect(float x, float y, float w, float h);
  Path& AddRoundRect(float x, float y, float w, float h, float radius);
  Path& AddEllipse(float cx, float cy, float rx, float ry);
  Path& AddCircle(float cx, float cy, float r) { return AddEllipse(cx, cy, r, r); }
  Path& AddPolygon(const std::vector<Point>& points);
  // A thick line through `points` with round joins and caps (a capsule for two).
  Path& AddStroke(const std::vector<Point>& points, float width);
  // A stroke whose width goes linearly from `w0` at the first point to `w1` at the last.
  Path& AddTaperedStroke(const std::vector<Point>& points, float w0, float w1);
  Path& AsHole();

  const std::vector<std::vector<Point>>& Contours() const { return contours_; }
  bool IsHole(size_t contour) const { return holes_[contour]; }
  bool Empty() const { return contours_.empty(); }

 private:
  void Add(std::vector<Point> contour);
  std::vector<std::vector<Point>> contours_;
  std::vector<bool> holes_;
  bool open_ = false;  // the last contour is still being drawn
};

struct GradientStop {
  float t = 0;  // 0..1 along the gradient
  Color color;  // straight alpha; stops blend in premultiplied space (no dark fringes)
};

// What fills a shape. Gradient geometry is given in the same coordinates as the
// shapes and follows the painter's transform.
struct Paint {
  enum class Kind { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  Color color;                      // Solid
  Point from, to;                   // Linear: t = 0 at `from`, 1 at `to`
  Point centre;                     // Radial: t = 0 at `centre`,
  float rx = 1, ry = 1;             //   1 on the ellipse with these radii
  std::vector<GradientStop> stops;  // Linear and Radial, sorted by t

  static Paint Solid(Color c);
  static Paint Linear(Point from, Point to, Color a, Color b);
  static Paint Linear(Point from, Point to, std::initializer_list<GradientStop> stops);
  static Paint Radial(Point centre, float radius, Color inner, Color outer);
  static Paint Radial(Point centre, float radius, std::initializer_list<GradientStop> stops) {
    return Radial(centre, radius, radius, stops);
  }
  static Paint Radial(Point centre, float rx, float ry, std::initializer_list<GradientStop> stops);
};

// How a fill meets what is already painted: on top of it, or tucked behind it
// (glows after an outline, shadows after the art).
enum class Blend { Over, Behind };

class Painter {
 public:
  // A transparent canvas; its large buffers come from `pool` when given.
  Painter(int width, int height, CanvasPool* pool = nullptr);
  explicit Painter(const Image& start);  // starts from a picture

  int Width() const { return w_; }
  int Height() const { return h_; }

  // Transform of everything filled, shadowed or clipped from now on.
  void Save();
  void Restore();
  void Translate(float dx, float dy);
  void Rotate(float degrees);  // clockwise on the canvas (y points down)
  void Scale(float sx, float sy);
  void Scale(float s) { Scale(s, s); }

  void Clear(Color c = Color::Clear());
  void Fill(const Path& path, const Paint& paint, float opacity = 1, Blend blend = Blend::Over);
  void Fill(const Path& path, Color c) { Fill(path, Paint::Solid(c)); }
  // A soft shadow of `path`, blurred by `blur` pixels (about one standard deviation)
  // and moved by (dx, dy) pixels; with no offset it is a glow.
  void Shadow(const Path& path, Color c, float blur, float dx = 0, float dy = 0);
  // Multiplies the blur and offset of Shadow() from now on: art drawn for one
  // size and painted at another keeps the look of its shadows.
  void SetShadowScale(float s) { shadowScale_ = s; }

  // Whole-canvas effects, put behind what is painted so far.
  void AddOutline(float radius, Color c);  // a rim `radius` pixels wide around the art
  void AddDropShadow(float dx, float dy, float blur, Color c);

  // Paints `image` with its top-left corner at (x, y), scaled (box-filtered when
  // shrinking, bilinear when growing). Canvas pixels; the transform is not applied.
  void DrawImage(const Image& image, float x, float y, float scale = 1, float opacity = 1);

  // Clips what is painted next to the inside of `path`, within any earlier clip.
  void PushClip(const Path& path);
  void PopClip();

  Color Pixel(int x, int y) const;  // straight alpha
  Image ToImage() const;

 private:
  struct Xform {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = a x + c y + e, y' = b x + d y + f
    Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  };
  struct Mask {  // coverage 0..1 over a rectangle of the canvas
    int x0 = 0, y0 = 0, w = 0, h = 0;
    Floats v;
  };
  struct Coverage {  // a path's edges accumulated in acc_, per row the columns touched
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<int> lo, hi;
  };
  struct Sampler;  // a paint ready to be looked up per pixel

  Coverage Accumulate(const Path& path, int pad) const;
  // Coverage of one row into `out`, columns [from, return value); clears the row of acc_.
  int IntegrateRow(const Coverage& c, int row, float* out, int& from) const;
  Mask Rasterize(const Path& path, int pad) const;
  void CompositeRow(const Sampler& s, int y, int x, int n, const float* cov, float opacity,
                    Blend blend);
  void BehindCanvas(const Mask& m, Color c);

  Floats NewFloats() const { return Floats(CanvasAllocator<float>(pool_)); }

  CanvasPool* pool_;
  int w_, h_;
  ZeroFloats px_;  // premultiplied RGBA, row-major, top row first
  Xform xf_;
  float shadowScale_ = 1;
  std::vector<Xform> saved_;
  std::vector<Floats> clips_;  // full-canvas coverage; back() applies
  mutable Floats acc_;         // edge accumulation, all zero between fills
  Floats row_;
};

// Straight-alpha "over": `src` painted on `dst`. The reference the painter follows.
Color BlendOver(Color dst, Color src);

}  // namespace tw::art
