/*
 * Draws vector shapes in software onto a float canvas with premultiplied alpha and converts the
 * result to an 8-bit image. Path flattens curves into contours. Fill sends them through
 * Accumulate, which adds signed edge areas to a shared scratch buffer, then IntegrateRow, which
 * turns a row into coverage and clears it, and CompositeRow, which mixes in colours from a
 * Sampler. Shadow and PushClip collect a whole mask through Rasterize instead, while AddOutline
 * and AddDropShadow start from the canvas's own alpha. Large float buffers are memory mappings
 * that a CanvasPool can keep for reuse.
 */
#include "content/art/Painter.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>

namespace tw::art {

namespace {
constexpr size_t kCanvasMapBytes = 256 * 1024;  // from here on, pages of their own
// Mappings start on a page boundary, so a head of 64 bytes puts the buffer itself on a 64-byte
// boundary.
constexpr size_t kHead = 64;                    // a mapping's size, before the buffer
}  // namespace

// Picks the smallest kept mapping that is big enough: with 300, 500 and 1000 KB kept, a request
// for 400 gets the 500. The mapping leaves the list and belongs to the caller, who needs the true
// `size` to unmap it later. Its old contents are still in it. Null means that nothing fits, and
// `size` is then left alone.
void* CanvasPool::Take(size_t bytes, size_t* size) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto best = kept_.end();
  for (auto it = kept_.begin(); it != kept_.end(); ++it)
    if (it->size >= bytes && (best == kept_.end() || it->size < best->size)) best = it;
  if (best == kept_.end()) return nullptr;
  void* mapping = best->mapping;
  *size = best->size;
  kept_.erase(best);
  return mapping;
}

// False means the pool did not take the mapping, because of the count or the total bytes; it still
// belongs to the caller, who has to unmap it. Nothing already kept is thrown out to make room.
bool CanvasPool::Give(void* mapping, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t total = size;
  for (const Kept& k : kept_) total += k.size;
  if (kept_.size() >= kMaxKept || total > kMaxKeptBytes) return false;
  kept_.push_back({mapping, size});
  return true;
}

// Unmaps only idle mappings. Those in use left the list in Take, so their buffers stay valid and
// may still come back through Give.
void CanvasPool::Release() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Kept& k : kept_) munmap(k.mapping, k.size);
  kept_.clear();
}

size_t CanvasPool::Bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t sum = 0;
  for (const Kept& k : kept_) sum += k.size;
  return sum;
}

template <class T>
void* CanvasAllocator<T>::AllocateCanvas(size_t bytes, CanvasPool* pool, bool* zero) {
  if (bytes < kCanvasMapBytes) {
    // Memory from operator new has arbitrary contents, so the caller must clear it.
    if (zero) *zero = false;
    return ::operator new(bytes);
  }
  size_t size = 0;
  char* mapping = pool ? static_cast<char*>(pool->Take(bytes + kHead, &size)) : nullptr;
  // Only a fresh mapping is known to be zero, since the system hands out anonymous pages cleared;
  // one from the pool holds its last user's data.
  if (zero) *zero = mapping == nullptr;
  if (!mapping) {
    size = bytes + kHead;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    mapping = static_cast<char*>(p);
  }
  *reinterpret_cast<size_t*>(mapping) = size;
  return mapping + kHead;
}

template <class T>
void CanvasAllocator<T>::FreeCanvas(void* p, size_t bytes, CanvasPool* pool) {
  // `bytes` must be the number given to AllocateCanvas, as it alone tells heap memory from a
  // mapping. The mapping's own size is read from its head, since a pooled one may be larger than
  // was asked for.
  if (bytes < kCanvasMapBytes) {
    ::operator delete(p);
    return;
  }
  char* mapping = static_cast<char*>(p) - kHead;
  const size_t size = *reinterpret_cast<size_t*>(mapping);
  if (!pool || !pool->Give(mapping, size)) munmap(mapping, size);
}

template struct CanvasAllocator<float>;

ZeroFloats::ZeroFloats(size_t n, CanvasPool* pool) : n_(n), pool_(pool) {
  // At least one float, so that an empty canvas still gets a buffer; the destructor repeats the
  // formula because FreeCanvas decides by it. A 64 x 64 canvas takes 65536 bytes from the heap,
  // while a 128 x 128 one needs 262144 and is the smallest square to be mapped.
  const size_t bytes = std::max<size_t>(n, 1) * sizeof(float);
  bool zero = false;
  p_ = static_cast<float*>(CanvasAllocator<float>::AllocateCanvas(bytes, pool, &zero));
  if (!zero) std::fill(p_, p_ + n, 0.f);
}

ZeroFloats::~ZeroFloats() {
  CanvasAllocator<float>::FreeCanvas(p_, std::max<size_t>(n_, 1) * sizeof(float), pool_);
}

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kLutSize = 1024;  // gradient colours per paint

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Segments for a round shape of this radius: a chord strays about 1/40 pixel
// from the true curve.
int RoundSegments(float radius, float sweepDeg = 360) {
  // A chord strays by about r * pi^2 / (2 n^2), which n = pi * sqrt(20 r) turns into 1/40. Radius
  // 20 gives 63 segments, and a quarter turn of it 16. Radii are measured before the transform, so
  // scaling a path up enlarges the error with it.
  int n = static_cast<int>(std::ceil(kPi * std::sqrt(std::max(radius, 0.5f) * 20.f)));
  n = static_cast<int>(std::ceil(n * sweepDeg / 360.f));
  return std::clamp(n, 4, 720);
}

float SignedArea(const std::vector<Point>& c) {
  float a = 0;
  for (size_t i = 0, n = c.size(); i < n; ++i) {
    const Point& p = c[i];
    const Point& q = c[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

std::vector<Point> EllipsePoints(float cx, float cy, float rx, float ry) {
  // n points at radius R enclose n/2 * R^2 * sin(2 pi / n); setting that equal to pi * r^2 gives
  // `grow`. A full turn has at least 10 segments, where `grow` is about 1.034, so the sine stays
  // above zero.
  int n = RoundSegments(std::max(rx, ry));
  // Corners a touch outside the curve, so that the polygon has the ellipse's area.
  float grow = std::sqrt((2 * kPi / n) / std::sin(2 * kPi / n));
  std::vector<Point> pts(n);
  for (int i = 0; i < n; ++i) {
    float t = 2 * kPi * i / n;
    pts[i] = {cx + rx * grow * std::cos(t), cy + ry * grow * std::sin(t)};
  }
  return pts;
}

struct Premul {
  float r, g, b, a;
};

Premul ToPremul(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

// Box blur of radius r along one row, zero outside.
void BoxBlurRow(float* line, int n, int r, Floats& tmp) {
  // The window slides: each step adds the pixel entering at i + r and drops the one leaving at i -
  // r - 1. The divisor stays 2r + 1 at the ends too, so the row fades out there. {0, 3, 0} with r
  // = 1 becomes {1, 1, 1}. Results wait in `tmp`, because the sums still need the old values.
  tmp.resize(n);
  float sum = 0, norm = 1.f / (2 * r + 1);
  for (int i = 0; i < std::min(r, n); ++i) sum += line[i];
  for (int i = 0; i < n; ++i) {
    if (i + r < n) sum += line[i + r];
    if (i - r - 1 >= 0) sum -= line[i - r - 1];
    tmp[i] = sum * norm;
  }
  // Adding and subtracting floats can leave the sum a hair below zero.
  for (int i = 0; i < n; ++i) line[i] = std::max(tmp[i], 0.f);
}

// The same down the columns, in place, a whole row of running sums at a time;
// `ring` keeps the last r + 1 rows as they were, for the sums to let go of.
void BoxBlurColumns(Floats& v, int w, int h, int r, Floats& sums, Floats& ring) {
  sums.assign(w, 0.f);
  // r + 1 rows are enough, as row y - r - 1 is the next to be dropped: with r = 2, row 5 finds row
  // 2 in slot 2. Values left in `ring` by earlier work do no harm, since a slot is read only after
  // this pass has written it.
  const size_t rows = static_cast<size_t>(r) + 1;
  ring.resize(rows * w);
  float norm = 1.f / (2 * r + 1);
  for (int y = 0; y < std::min(r, h); ++y)
    for (int x = 0; x < w; ++x) sums[x] += v[static_cast<size_t>(y) * w + x];
  for (int y = 0; y < h; ++y) {
    if (y + r < h) {
      const float* add = &v[static_cast<size_t>(y + r) * w];
      for (int x = 0; x < w; ++x) sums[x] += add[x];
    }
    // Row y - r - 1 sits where row y goes.
    float* kept = &ring[static_cast<size_t>(y) % rows * w];
    if (y - r - 1 >= 0)
      for (int x = 0; x < w; ++x) sums[x] -= kept[x];
    float* o = &v[static_cast<size_t>(y) * w];
    // The order is fixed: drop the kept row from the sums, save this row over it, and only then
    // overwrite the row with its blurred values.
    std::copy(o, o + w, kept);
    for (int x = 0; x < w; ++x) o[x] = std::max(sums[x] * norm, 0.f);
  }
}

// Three box passes each way approximate a Gaussian with standard deviation `sigma`.
void GaussianBlur(Floats& v, int w, int h, float sigma) {
  if (sigma <= 0.3f || w <= 0 || h <= 0) return;
  // Three boxes of radius r have a variance of r^2 + r together; setting that equal to sigma^2
  // gives this formula. Sigma 4 gives 3.53, rounded to 4, and the blur then reaches 3 * 4 = 12
  // pixels.
  int r = std::max(1, static_cast<int>(std::lround(std::sqrt(sigma * sigma + 0.25f) - 0.5f)));
  Floats tmp(v.get_allocator()), sums(v.get_allocator());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) BoxBlurRow(&v[static_cast<size_t>(y) * w], w, r, tmp);
    BoxBlurColumns(v, w, h, r, sums, tmp);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Polylines and paths

std::vector<Point> ArcPoints(Point c, float radius, float fromDeg, float toDeg) {
  int n = std::max(2, RoundSegments(radius, std::fabs(toDeg - fromDeg)) + 1);
  std::vector<Point> pts(n);
  for (int i = 0; i < n; ++i) {
    float t = (fromDeg + (toDeg - fromDeg) * i / (n - 1)) * kPi / 180.f;
    pts[i] = {c.x + radius * std::cos(t), c.y + radius * std::sin(t)};
  }
  return pts;
}

// The control point is the middle argument. The result has `segments` + 1 points, with `a` first
// and `b` last.
std::vector<Point> QuadPoints(Point a, Point c, Point b, int segments) {
  segments = std::max(segments, 1);
  std::vector<Point> pts(segments + 1);
  for (int i = 0; i <= segments; ++i) {
    float t = static_cast<float>(i) / segments, u = 1 - t;
    pts[i] = {u * u * a.x + 2 * u * t * c.x + t * t * b.x,
              u * u * a.y + 2 * u * t * c.y + t * t * b.y};
  }
  return pts;
}

Path& Path::MoveTo(Point p) {
  contours_.push_back({p});
  holes_.push_back(false);
  open_ = true;
  return *this;
}

Path& Path::LineTo(Point p) {
  // After Close, AsHole or one of the Add calls no contour is open, and the point starts a new
  // one.
  if (!open_) return MoveTo(p);
  contours_.back().push_back(p);
  return *this;
}

Path& Path::QuadTo(Point c, Point to) {
  if (!open_) return MoveTo(to);
  Point from = contours_.back().back();
  // The legs over the control point are never shorter than the curve, so they serve as its length.
  // From (52, 34) by way of (60, 38) to (66, 36) they measure 15.3, which gives 5 + 4 = 9
  // segments.
  float len = std::hypot(c.x - from.x, c.y - from.y) + std::hypot(to.x - c.x, to.y - c.y);
  int n = std::clamp(static_cast<int>(len / 3) + 4, 4, 96);
  auto pts = QuadPoints(from, c, to, n);
  contours_.back().insert(contours_.back().end(), pts.begin() + 1, pts.end());
  return *this;
}

Path& Path::CubicTo(Point c1, Point c2, Point to) {
  if (!open_) return MoveTo(to);
  Point from = contours_.back().back();
  float len = std::hypot(c1.x - from.x, c1.y - from.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) +
              std::hypot(to.x - c2.x, to.y - c2.y);
  int n = std::clamp(static_cast<int>(len / 3) + 4, 4, 128);
  for (int i = 1; i <= n; ++i) {
    float t = static_cast<float>(i) / n, u = 1 - t;
    float k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
    contours_.back().push_back({k0 * from.x + k1 * c1.x + k2 * c2.x + k3 * to.x,
                                k0 * from.y + k1 * c1.y + k2 * c2.y + k3 * to.y});
  }
  return *this;
}

Path& Path::Close() {
  // The edge back to the start needs no point here: Accumulate joins the last point to the first
  // in any case.
  open_ = false;
  return *this;
}

void Path::Add(std::vector<Point> contour) {
  open_ = false;
  if (contour.size() < 3) return;
  contours_.push_back(std::move(contour));
  holes_.push_back(false);
}

Path& Path::AddRect(float x, float y, float w, float h) {
  Add({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
  return *this;
}

Path& Path::AddRoundRect(float x, float y, float w, float h, float r) {
  r = Clamp(r, 0, std::min(w, h) * 0.5f);
  if (r <= 0.01f) return AddRect(x, y, w, h);
  std::vector<Point> pts;
  const Point centres[4] = {
      {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
  for (int k = 0; k < 4; ++k) {
    auto arc = ArcPoints(centres[k], r, -90.f + 90.f * k, 0.f + 90.f * k);
    pts.insert(pts.end(), arc.begin(), arc.end());
  }
  Add(std::move(pts));
  return *this;
}

Path& Path::AddEllipse(float cx, float cy, float rx, float ry) {
  Add(EllipsePoints(cx, cy, std::fabs(rx), std::fabs(ry)));
  return *this;
}

Path& Path::AddPolygon(const std::vector<Point>& points) {
  Add(points);
  return *this;
}

Path& Path::AsHole() {
  // Marks only the contour added last. A stroke consists of several contours, so AsHole after a
  // stroke would turn just its final piece into a hole.
  if (!holes_.empty()) holes_.back() = true;
  open_ = false;
  return *this;
}

Path& Path::AddStroke(const std::vector<Point>& points, float width) {
  return AddTaperedStroke(points, width, width);
}

Path& Path::AddTaperedStroke(const std::vector<Point>& pts, float w0, float w1) {
  // The stroke is a heap of separate contours: caps, a quad for each segment, and joins. They
  // overlap freely and come out as one shape because the summed coverage is capped at 1. A single
  // point leaves a dot.
  if (pts.empty()) return *this;
  size_t n = pts.size();
  // Width at each point, by the share of the length walked so far.
  Floats along(n, 0);
  for (size_t i = 1; i < n; ++i)
    along[i] = along[i - 1] + std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
  float total = along.back();
  // The width follows the length walked, not the point number: from 10 to 1.5, the half width
  // midway is 2.875. If all points coincide, `total` is 0 and w0 is used.
  auto half = [&](size_t i) { return 0.5f * (total > 0 ? w0 + (w1 - w0) * along[i] / total : w0); };
  // Round caps; quads along the segments.
  AddEllipse(pts[0].x, pts[0].y, half(0), half(0));
  if (n > 1) AddEllipse(pts[n - 1].x, pts[n - 1].y, half(n - 1), half(n - 1));
  std::vector<Point> normals;
  for (size_t i = 0; i + 1 < n; ++i) {
    Point a = pts[i], b = pts[i + 1];
    float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // Repeated points have no direction, and dividing by their length would spoil the normal. They
    // add nothing to `normals`, so the next join uses the last real segment.
    if (len < 1e-4f) continue;
    float nx = -dy / len, ny = dx / len, ha = half(i), hb = half(i + 1);
    Add({{a.x + nx * ha, a.y + ny * ha},
         {b.x + nx * hb, b.y + ny * hb},
         {b.x - nx * hb, b.y - ny * hb},
         {a.x - nx * ha, a.y - ny * ha}});
    // The join at `a` with the previous segment: a round one where the line turns
    // sharply, else two thin wedges, which differ from round by a fraction of a pixel.
    if (!normals.empty()) {
      Point m = normals.back();
      float cosTurn = m.x * nx + m.y * ny;
      // The dot product of two unit normals is the cosine of the turn; 0.94 is about 20 degrees.
      if (cosTurn < 0.94f) {
        AddEllipse(a.x, a.y, ha, ha);
      } else {
        Add({a, {a.x + m.x * ha, a.y + m.y * ha}, {a.x + nx * ha, a.y + ny * ha}});
        Add({a, {a.x - m.x * ha, a.y - m.y * ha}, {a.x - nx * ha, a.y - ny * ha}});
      }
    }
    normals.push_back({nx, ny});
  }
  return *this;
}

// ---------------------------------------------------------------------------
// Paints

Paint Paint::Solid(Color c) {
  Paint p;
  p.color = c;
  return p;
}

Paint Paint::Linear(Point from, Point to, Color a, Color b) {
  return Linear(from, to, {{0, a}, {1, b}});
}

// Stops must come in ascending t, as Sampler walks them from the front. The same goes for Radial.
Paint Paint::Linear(Point from, Point to, std::initializer_list<GradientStop> stops) {
  Paint p;
  p.kind = Kind::Linear;
  p.from = from;
  p.to = to;
  p.stops = stops;
  return p;
}

Paint Paint::Radial(Point centre, float radius, Color inner, Color outer) {
  return Radial(centre, radius, radius, {{0, inner}, {1, outer}});
}

Paint Paint::Radial(Point centre, float rx, float ry, std::initializer_list<GradientStop> stops) {
  Paint p;
  p.kind = Kind::Radial;
  p.centre = centre;
  p.rx = rx;
  p.ry = ry;
  p.stops = stops;
  return p;
}

// ---------------------------------------------------------------------------
// Painter

Painter::Painter(int width, int height, CanvasPool* pool)
    : pool_(pool),
      w_(std::max(width, 0)),
      h_(std::max(height, 0)),
      px_(static_cast<size_t>(w_) * h_ * 4, pool),
      acc_(CanvasAllocator<float>(pool)),
      row_(CanvasAllocator<float>(pool)) {}

Painter::Painter(const Image& start) : Painter(start.width, start.height) {
  for (size_t i = 0, n = static_cast<size_t>(w_) * h_; i < n; ++i) {
    const uint8_t* s = &start.rgba[i * 4];
    float a = s[3] / 255.f;
    px_[i * 4 + 0] = s[0] / 255.f * a;
    px_[i * 4 + 1] = s[1] / 255.f * a;
    px_[i * 4 + 2] = s[2] / 255.f * a;
    px_[i * 4 + 3] = a;
  }
}

// Keeps the transform only; clips have a stack of their own.
void Painter::Save() { saved_.push_back(xf_); }

void Painter::Restore() {
  assert(!saved_.empty() && "Painter::Restore without a matching Save");
  if (saved_.empty()) return;
  xf_ = saved_.back();
  saved_.pop_back();
}

// The step is taken along the local axes: after Rotate(90), Translate(10, 0) moves 10 down the
// canvas.
void Painter::Translate(float dx, float dy) {
  xf_.e += xf_.a * dx + xf_.c * dy;
  xf_.f += xf_.b * dx + xf_.d * dy;
}

void Painter::Rotate(float degrees) {
  float t = degrees * kPi / 180.f, cs = std::cos(t), sn = std::sin(t);
  // The copy is needed, as a and b are overwritten before c and d are worked out. The offset e, f
  // stays, so the turn is about the local origin.
  Xform o = xf_;
  xf_.a = o.a * cs + o.c * sn;
  xf_.b = o.b * cs + o.d * sn;
  xf_.c = -o.a * sn + o.c * cs;
  xf_.d = -o.b * sn + o.d * cs;
}

void Painter::Scale(float sx, float sy) {
  xf_.a *= sx;
  xf_.b *= sx;
  xf_.c *= sy;
  xf_.d *= sy;
}

// Replaces all pixels, whatever the clip.
void Painter::Clear(Color c) {
  Premul p = ToPremul(c);
  for (size_t i = 0, n = static_cast<size_t>(w_) * h_; i < n; ++i) {
    px_[i * 4 + 0] = p.r;
    px_[i * 4 + 1] = p.g;
    px_[i * 4 + 2] = p.b;
    px_[i * 4 + 3] = p.a;
  }
}

// Exact area coverage: every edge adds its signed share of each pixel it passes
// into an accumulation buffer (the area to its right, by its winding); a running
// sum along each row then gives the winding-weighted coverage, |sum| capped at 1.
// Overlapping solid shapes therefore merge and holes (opposite winding) cut out.
Painter::Coverage Painter::Accumulate(const Path& path, int pad) const {
  struct Seg {
    Point a, b;
    float dir;
  };
  std::vector<Seg> segs;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (size_t k = 0; k < path.Contours().size(); ++k) {
    const auto& contour = path.Contours()[k];
    size_t n = contour.size();
    if (n < 3) continue;
    // Solid contours count +1 inside, holes -1, whichever way they were drawn.
    float sense = (SignedArea(contour) < 0) != path.IsHole(k) ? -1.f : 1.f;
    // Starting from the last point closes the contour.
    Point prev = xf_.Apply(contour[n - 1]);
    for (size_t i = 0; i < n; ++i) {
      Point p = xf_.Apply(contour[i]);
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
      if (p.y != prev.y) segs.push_back({prev, p, sense});
      prev = p;
    }
  }
  Coverage m;
  if (segs.empty()) return m;
  m.x0 = std::max(0, static_cast<int>(std::floor(minX)) - pad);
  m.y0 = std::max(0, static_cast<int>(std::floor(minY)) - pad);
  int x1 = std::min(w_, static_cast<int>(std::ceil(maxX)) + pad);
  int y1 = std::min(h_, static_cast<int>(std::ceil(maxY)) + pad);
  if (x1 <= m.x0 || y1 <= m.y0) return m;
  m.w = x1 - m.x0;
  m.h = y1 - m.y0;
  // Two spare columns: an edge on the right border, at x = W, writes to columns W and W + 1.
  const int stride = m.w + 2;
  // `acc_` is shared between calls and must hold only zeros here: growing adds zeros, and
  // IntegrateRow clears what a call wrote. So all rows have to be integrated before the next
  // Accumulate, which may lay its rows out with another stride.
  if (acc_.size() < static_cast<size_t>(stride) * m.h)
    acc_.resize(static_cast<size_t>(stride) * m.h, 0.f);
  Floats& acc = acc_;
  std::vector<int>& lo = m.lo;
  std::vector<int>& hi = m.hi;
  // lo > hi marks a row that no edge has touched.
  lo.assign(m.h, stride);
  hi.assign(m.h, -1);
  const float W = static_cast<float>(m.w);

  // One piece of an edge that lies within [0, W] across.
  auto line = [&](Point p0, Point p1, float dir) {
    if (p0.y == p1.y) return;
    // Edges are walked downwards; turning one round flips its sign to keep the winding.
    if (p0.y > p1.y) std::swap(p0, p1), dir = -dir;
    float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    float x = p0.x;
    int yStart = std::max(0, static_cast<int>(std::floor(p0.y)));
    if (p0.y < yStart) x += (yStart - p0.y) * dxdy;
    int yEnd = std::min(m.h, static_cast<int>(std::ceil(p1.y)));
    for (int y = yStart; y < yEnd; ++y) {
      float* row = &acc[static_cast<size_t>(y) * stride];
      float dy = std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
      float xnext = x + dxdy * dy;
      float d = dy * dir;
      float xa = std::min(x, xnext), xb = std::max(x, xnext);
      xa = Clamp(xa, 0, W);
      xb = Clamp(xb, 0, W);
      float xaFloor = std::floor(xa);
      int ia = static_cast<int>(xaFloor);
      int ib = static_cast<int>(std::ceil(xb));
      if (ib <= ia + 1) {  // within one pixel: split by the mean x
        // An upright edge at x = 2.25 through a whole row has d = 1 and adds 0.75 to column 2 and
        // 0.25 to column 3. The running sum is then 0.75 in the pixel it cuts and 1 to the right.
        float xm = 0.5f * (xa + xb) - xaFloor;
        row[ia] += d - d * xm;
        row[ia + 1] += d * xm;
      } else {
        // The shares are the steps in covered area from one pixel to the next, and they add up to
        // d. From x = 0.5 to 2.5 with d = 1, a0 and am are 0.0625 and a1 and a2 are 0.5, so the
        // columns get 0.0625, 0.4375, 0.4375 and 0.0625, and the running sum reads 0.0625, 0.5,
        // 0.9375, 1.
        float inv = 1.f / (xb - xa);
        float fa = xa - xaFloor;
        float a0 = 0.5f * inv * (1 - fa) * (1 - fa);
        float fb = xb - std::ceil(xb) + 1;
        float am = 0.5f * inv * fb * fb;
        row[ia] += d * a0;
        if (ib == ia + 2) {
          row[ia + 1] += d * (1 - a0 - am);
        } else {
          float a1 = inv * (1.5f - fa);
          row[ia + 1] += d * (a1 - a0);
          for (int i = ia + 2; i < ib - 1; ++i) row[i] += d * inv;
          float a2 = a1 + (ib - ia - 3) * inv;
          row[ib - 1] += d * (1 - a2 - am);
        }
        row[ib] += d * am;
      }
      lo[y] = std::min(lo[y], ia);
      hi[y] = std::max(hi[y], std::max(ib, ia + 1));
      x = xnext;
    }
  };
  // Edges in mask coordinates, cut where they leave [0, W] across: outside it they
  // run along the border, which keeps their winding for the pixels inside.
  for (const Seg& s : segs) {
    Point a{s.a.x - m.x0, s.a.y - m.y0}, b{s.b.x - m.x0, s.b.y - m.y0};
    Point cuts[4] = {a, {}, {}, b};
    int n = 1;
    float ts[2];
    int nt = 0;
    // An edge crosses each bound at most once, hence four points at most. With W = 10, one from x
    // = -5 to 15 is cut at 0.25 and 0.75. Clamping the ends without these cuts would change its
    // slope inside the mask.
    for (float bound : {0.f, W})
      if ((a.x - bound) * (b.x - bound) < 0) ts[nt++] = (bound - a.x) / (b.x - a.x);
    if (nt == 2 && ts[0] > ts[1]) std::swap(ts[0], ts[1]);
    for (int i = 0; i < nt; ++i) cuts[n++] = {a.x + (b.x - a.x) * ts[i], a.y + (b.y - a.y) * ts[i]};
    cuts[n++] = b;
    for (int i = 0; i + 1 < n; ++i) {
      Point p0 = cuts[i], p1 = cuts[i + 1];
      p0.x = Clamp(p0.x, 0, W);
      p1.x = Clamp(p1.x, 0, W);
      line(p0, p1, s.dir);
    }
  }
  return m;
}

// Returns the end of the span and sets `from`; `out` is written only between the two. Reading a
// row clears it, so it works just once for each Accumulate. Past `hi` the closed contours have
// cancelled out and the coverage is 0.
int Painter::IntegrateRow(const Coverage& c, int y, float* out, int& from) const {
  from = 0;
  if (c.hi[y] < c.lo[y]) return 0;
  float* row = &acc_[static_cast<size_t>(y) * (c.w + 2)];
  int end = std::min(c.hi[y] + 1, c.w);
  float run = 0;
  for (int i = c.lo[y]; i < end; ++i) {
    run += row[i];
    row[i] = 0;
    out[i] = std::min(std::fabs(run), 1.f);
  }
  for (int i = end; i <= c.hi[y]; ++i) row[i] = 0;
  from = c.lo[y];
  return end;
}

Painter::Mask Painter::Rasterize(const Path& path, int pad) const {
  Coverage c = Accumulate(path, pad);
  Mask m;
  m.v = NewFloats();
  m.x0 = c.x0;
  m.y0 = c.y0;
  m.w = c.w;
  m.h = c.h;
  if (c.w <= 0) return m;
  // Zeros first, because IntegrateRow leaves pixels outside a row's span untouched.
  m.v.assign(static_cast<size_t>(m.w) * m.h, 0.f);
  int from;
  for (int y = 0; y < m.h; ++y) IntegrateRow(c, y, &m.v[static_cast<size_t>(y) * m.w], from);
  return m;
}

struct Painter::Sampler {
  Paint::Kind kind;
  Premul solid{};
  std::vector<Premul> lut;  // gradient colours by t, blended in premultiplied space
  float ia = 1, ib = 0, ic = 0, id = 1, ie = 0, iff = 0;  // canvas -> paint coordinates
  float gx = 0, gy = 0, fx = 0, fy = 0, cx = 0, cy = 0, irx = 1, iry = 1;
  bool ok = true;

  Sampler(const Paint& paint, const Xform& xf) : kind(paint.kind), solid(ToPremul(paint.color)) {
    if (kind == Paint::Kind::Solid) return;
    assert(!paint.stops.empty() && "a gradient paint needs at least one stop");
    float det = xf.a * xf.d - xf.b * xf.c;
    // A transform that squashes the plane to a line has no inverse; `ok` then makes Fill skip the
    // painting.
    if (paint.stops.empty() || std::fabs(det) < 1e-12f) {
      ok = false;
      return;
    }
    lut.resize(kLutSize);
    const auto& st = paint.stops;
    for (int i = 0; i < kLutSize; ++i) {
      float t = static_cast<float>(i) / (kLutSize - 1);
      size_t k = 0;
      while (k + 1 < st.size() && st[k + 1].t < t) ++k;
      size_t k1 = std::min(k + 1, st.size() - 1);
      Premul a = ToPremul(st[k].color), b = ToPremul(st[k1].color);
      float t0 = st[k].t, t1 = st[k1].t;
      // u is the share of the way from stop k to the next. For stops at 0, 0.55 and 1, t = 0.775
      // lies halfway between the last two. Two stops at the same t give a hard step rather than a
      // division by zero.
      float u = t1 > t0 ? Clamp((t - t0) / (t1 - t0), 0, 1) : (t >= t1 ? 1.f : 0.f);
      if (t <= st.front().t) u = 0, b = a;
      lut[i] = {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u,
                a.a + (b.a - a.a) * u};
    }
    ia = xf.d / det, ib = -xf.b / det, ic = -xf.c / det, id = xf.a / det;
    ie = -(ia * xf.e + ic * xf.f), iff = -(ib * xf.e + id * xf.f);
    gx = paint.to.x - paint.from.x, gy = paint.to.y - paint.from.y;
    // Dividing by the squared length makes the dot product with g the share t itself: from y 12 to
    // 56, y = 34 gives 22 / 44 = 0.5. If both ends coincide, g is 0 and the first table entry is
    // used throughout.
    float g2 = gx * gx + gy * gy;
    if (g2 > 0) gx /= g2, gy /= g2;
    fx = paint.from.x, fy = paint.from.y, cx = paint.centre.x, cy = paint.centre.y;
    irx = 1.f / std::max(paint.rx, 1e-6f), iry = 1.f / std::max(paint.ry, 1e-6f);
  }
};

namespace {

// One row of paint onto the canvas: `colour(i)` gives the premultiplied paint at
// the row's i-th pixel. A template so that each kind of paint gets its own loop.
template <class ColourAt>
void CompositeLine(float* dst, const float* cov, const float* clip, int n, float opacity,
                   Blend blend, ColourAt colour) {
  for (int i = 0; i < n; ++i, dst += 4) {
    float k = cov[i] * opacity;
    if (clip) k *= clip[i];
    if (k <= 0) continue;
    Premul c = colour(i);
    // Paint goes only into the part the canvas leaves uncovered: behind alpha 0.75, an opaque
    // colour at full coverage adds 0.25.
    if (blend == Blend::Behind) {
      float under = k * (1 - dst[3]);
      dst[0] += c.r * under;
      dst[1] += c.g * under;
      dst[2] += c.b * under;
      dst[3] += c.a * under;
      continue;
    }
    float keep = 1 - c.a * k;
    dst[0] = c.r * k + dst[0] * keep;
    dst[1] = c.g * k + dst[1] * keep;
    dst[2] = c.b * k + dst[2] * keep;
    dst[3] = c.a * k + dst[3] * keep;
  }
}

}  // namespace

void Painter::CompositeRow(const Sampler& s, int y, int x, int n, const float* cov, float opacity,
                           Blend blend) {
  // No bounds check here: Accumulate cut the masks to the canvas, so the n pixels from x on lie
  // inside it. `cov` starts at x, while a clip covers the whole canvas.
  float* dst = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  const float* cl = clips_.empty() ? nullptr : &clips_.back()[static_cast<size_t>(y) * w_ + x];
  if (s.kind == Paint::Kind::Solid) {
    CompositeLine(dst, cov, cl, n, opacity, blend, [&](int) { return s.solid; });
    return;
  }
  // Paint coordinates are affine along the row: step them pixel by pixel.
  const float px = x + 0.5f, py = y + 0.5f;
  const float ux = s.ia * px + s.ic * py + s.ie, uy = s.ib * px + s.id * py + s.iff;
  const Premul* lut = s.lut.data();
  auto look = [lut](float t) {
    return lut[static_cast<int>(Clamp(t, 0, 1) * (kLutSize - 1) + 0.5f)];
  };
  if (s.kind == Paint::Kind::Linear) {
    const float t0 = (ux - s.fx) * s.gx + (uy - s.fy) * s.gy, dt = s.ia * s.gx + s.ib * s.gy;
    CompositeLine(dst, cov, cl, n, opacity, blend, [&](int i) { return look(t0 + dt * i); });
  } else {
    const float dx0 = (ux - s.cx) * s.irx, dy0 = (uy - s.cy) * s.iry;
    const float ddx = s.ia * s.irx, ddy = s.ib * s.iry;
    CompositeLine(dst, cov, cl, n, opacity, blend, [&](int i) {
      float dx = dx0 + ddx * i, dy = dy0 + ddy * i;
      return look(std::sqrt(dx * dx + dy * dy));
    });
  }
}

void Painter::Fill(const Path& path, const Paint& paint, float opacity, Blend blend) {
  Coverage c = Accumulate(path, 0);
  if (c.w <= 0) return;
  Sampler sampler(paint, xf_);
  row_.resize(c.w);
  for (int y = 0; y < c.h; ++y) {
    // This call must come before the test of `ok` and `opacity`, or leftovers in `acc_` would show
    // up in the next shape.
    int from, to = IntegrateRow(c, y, row_.data(), from);  // also clears the row
    if (to > from && sampler.ok && opacity > 0)
      CompositeRow(sampler, c.y0 + y, c.x0 + from, to - from, row_.data() + from, opacity, blend);
  }
}

void Painter::Shadow(const Path& path, Color c, float blur, float dx, float dy) {
  blur *= shadowScale_;
  dx *= shadowScale_;
  dy *= shadowScale_;
  Save();
  // The offset is in canvas pixels, whatever the transform.
  Xform moved = xf_;
  moved.e += dx;
  moved.f += dy;
  xf_ = moved;
  // The padding makes room for the blur, which cannot spread beyond the mask: blur 4 gives 14
  // pixels for a reach of 12.
  Mask m = Rasterize(path, static_cast<int>(std::ceil(blur * 3)) + 2);
  Restore();
  GaussianBlur(m.v, m.w, m.h, blur);
  Sampler solid(Paint::Solid(c), Xform{});
  for (int y = 0; y < m.h; ++y)
    CompositeRow(solid, m.y0 + y, m.x0, m.w, &m.v[static_cast<size_t>(y) * m.w], 1, Blend::Over);
}

// Puts colour `c` with coverage `m` (full canvas) behind the canvas.
void Painter::BehindCanvas(const Mask& m, Color c) {
  Premul p = ToPremul(c);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      float k = m.v[static_cast<size_t>(y) * m.w + x];
      if (k <= 0) continue;
      float* d = &px_[(static_cast<size_t>(m.y0 + y) * w_ + m.x0 + x) * 4];
      // An opaque pixel has keep = 0 and stays as it is. Clips are not consulted here, unlike in
      // CompositeRow.
      float keep = 1 - d[3];
      d[0] += p.r * k * keep;
      d[1] += p.g * k * keep;
      d[2] += p.b * k * keep;
      d[3] += p.a * k * keep;
    }
}

void Painter::AddOutline(float radius, Color c) {
  if (radius <= 0 || w_ == 0 || h_ == 0) return;
  struct Tap {
    int dx, dy;
    float w;
  };
  std::vector<Tap> taps;
  int r = static_cast<int>(std::ceil(radius + 0.5f));
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      // The weight falls from 1 to 0 over one pixel around the radius, for a smooth edge. Radius 2
      // gives 1 up to distance 1.5, 0.5 at 2 and 0 from 2.5 on.
      float w =
          Clamp(radius + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)), 0, 1);
      if (w > 0) taps.push_back({dx, dy, w});
    }
  // The outline is gathered in a mask first. Written straight to the canvas, it would be read
  // again as art by the pixels that follow, and grow.
  Mask m;
  m.v = NewFloats();
  m.w = w_;
  m.h = h_;
  m.v.assign(static_cast<size_t>(w_) * h_, 0.f);
  auto alpha = [&](int x, int y) { return px_[(static_cast<size_t>(y) * w_ + x) * 4 + 3]; };
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      if (alpha(x, y) >= 0.999f) continue;  // hidden behind the art anyway
      float best = 0;
      for (const Tap& t : taps) {
        int sx = x + t.dx, sy = y + t.dy;
        if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
        // The tap at (0, 0) counts too, so translucent pixels also get colour behind them.
        best = std::max(best, alpha(sx, sy) * t.w);
        if (best >= 1) break;
      }
      m.v[static_cast<size_t>(y) * w_ + x] = best;
    }
  BehindCanvas(m, c);
}

void Painter::AddDropShadow(float dx, float dy, float blur, Color c) {
  Mask m;
  m.v = NewFloats();
  m.w = w_;
  m.h = h_;
  m.v.assign(static_cast<size_t>(w_) * h_, 0.f);
  // The offset is rounded to whole pixels, 1.4 to 1, and is not multiplied by shadowScale_ as in
  // Shadow.
  int ox = static_cast<int>(std::lround(dx)), oy = static_cast<int>(std::lround(dy));
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      int sx = x - ox, sy = y - oy;
      if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_)
        m.v[static_cast<size_t>(y) * w_ + x] = px_[(static_cast<size_t>(sy) * w_ + sx) * 4 + 3];
    }
  GaussianBlur(m.v, w_, h_, blur);
  BehindCanvas(m, c);
}

void Painter::DrawImage(const Image& img, float x, float y, float scale, float opacity) {
  // x and y are canvas pixels: the transform is not applied, but the current clip is.
  if (img.width <= 0 || img.height <= 0 || scale <= 0) return;
  int x0 = std::max(0, static_cast<int>(std::floor(x)));
  int y0 = std::max(0, static_cast<int>(std::floor(y)));
  int x1 = std::min(w_, static_cast<int>(std::ceil(x + img.width * scale)));
  int y1 = std::min(h_, static_cast<int>(std::ceil(y + img.height * scale)));
  if (x1 <= x0 || y1 <= y0) return;
  const int w = x1 - x0, h = y1 - y0;
  constexpr float k255 = 1.f / 255.f;
  // The picture resampled to the canvas pixels, premultiplied.
  Floats src(static_cast<size_t>(w) * h * 4, 0.f, CanvasAllocator<float>(pool_));
  if (scale < 1) {  // box filter: the texels that fall in a pixel are averaged
    // Far down, every step-th texel each way stands in for its neighbours.
    const int step = std::max(1, static_cast<int>(0.5f / scale));
    // At scale 0.1 `step` is 5, so about two texels each way still fall in a pixel; above 0.25 it
    // is 1 and no texel is skipped. `column` holds each texel's place in the cropped area, which
    // may lie outside it and is tested below.
    std::vector<int> column(img.width);
    for (int sx = 0; sx < img.width; ++sx)
      column[sx] = static_cast<int>(std::floor(x + (sx + 0.5f) * scale)) - x0;
    Floats count(static_cast<size_t>(w) * h, 0.f, CanvasAllocator<float>(pool_));
    for (int sy = step / 2; sy < img.height; sy += step) {
      int dy = static_cast<int>(std::floor(y + (sy + 0.5f) * scale)) - y0;
      if (dy < 0 || dy >= h) continue;
      float* out = &src[static_cast<size_t>(dy) * w * 4];
      float* n = &count[static_cast<size_t>(dy) * w];
      const uint8_t* t = img.At(step / 2, sy);
      for (int sx = step / 2; sx < img.width; sx += step, t += 4 * step) {
        int dx = column[sx];
        if (dx < 0 || dx >= w) continue;
        // Counted before the alpha test, since clear texels must thin out the average.
        n[dx] += 1;
        if (t[3] == 0) continue;
        float a = t[3] * k255;
        float* o = out + dx * 4;
        o[0] += t[0] * k255 * a;
        o[1] += t[1] * k255 * a;
        o[2] += t[2] * k255 * a;
        o[3] += a;
      }
    }
    // Average, and fade the pixels that the picture's border only partly covers.
    auto overlap = [](float p0, float lo, float hi) {
      return Clamp(std::min(p0 + 1, hi) - std::max(p0, lo), 0, 1);
    };
    for (int py = 0; py < h; ++py) {
      // A picture that begins at y = 10.25 gives row 10 a weight of 0.75.
      float fy = overlap(static_cast<float>(y0 + py), y, y + img.height * scale);
      for (int px = 0; px < w; ++px) {
        float c = count[static_cast<size_t>(py) * w + px];
        if (c <= 0) continue;
        float k = fy * overlap(static_cast<float>(x0 + px), x, x + img.width * scale) / c;
        float* o = &src[(static_cast<size_t>(py) * w + px) * 4];
        for (int ch = 0; ch < 4; ++ch) o[ch] *= k;
      }
    }
  } else {  // bilinear between the four nearest texels; the border fades over one texel
    auto texel = [&](int sx, int sy, float wgt, float* o) {
      // Texels outside the picture add nothing, and that is what fades the border.
      if (sx < 0 || sy < 0 || sx >= img.width || sy >= img.height) return;
      const uint8_t* t = img.At(sx, sy);
      float a = t[3] * k255 * wgt;
      o[0] += t[0] * k255 * a;
      o[1] += t[1] * k255 * a;
      o[2] += t[2] * k255 * a;
      o[3] += a;
    };
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px) {
        // Pixel and texel centres lie at half steps, hence the two 0.5. At scale 1 with x = 3,
        // pixel 5 gives u = 2 exactly, so a picture at a whole-number position is copied without
        // blur.
        float u = (x0 + px + 0.5f - x) / scale - 0.5f, v = (y0 + py + 0.5f - y) / scale - 0.5f;
        int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
        float fu = u - iu, fv = v - iv;
        float* o = &src[(static_cast<size_t>(py) * w + px) * 4];
        texel(iu, iv, (1 - fu) * (1 - fv), o);
        texel(iu + 1, iv, fu * (1 - fv), o);
        texel(iu, iv + 1, (1 - fu) * fv, o);
        texel(iu + 1, iv + 1, fu * fv, o);
      }
  }
  const float* clip = clips_.empty() ? nullptr : clips_.back().data();
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      const float* s = &src[(static_cast<size_t>(py) * w + px) * 4];
      float k = opacity * (clip ? clip[static_cast<size_t>(y0 + py) * w_ + x0 + px] : 1.f);
      if (s[3] <= 0 || k <= 0) continue;
      float* d = &px_[(static_cast<size_t>(y0 + py) * w_ + x0 + px) * 4];
      float keep = 1 - s[3] * k;
      for (int c = 0; c < 4; ++c) d[c] = s[c] * k + d[c] * keep;
    }
}

void Painter::PushClip(const Path& path) {
  Mask m = Rasterize(path, 0);
  Floats clip(static_cast<size_t>(w_) * h_, 0.f, CanvasAllocator<float>(pool_));
  // An empty path pushes an all-zero clip: fills and images leave no mark until PopClip, and the
  // calls still pair up.
  if (m.w <= 0) {
    clips_.push_back(std::move(clip));
    return;
  }
  const float* outer = clips_.empty() ? nullptr : clips_.back().data();
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      size_t i = static_cast<size_t>(m.y0 + y) * w_ + m.x0 + x;
      // Multiplying by the outer clip stores the intersection, so drawing has to read only the top
      // entry.
      clip[i] = m.v[static_cast<size_t>(y) * m.w + x] * (outer ? outer[i] : 1.f);
    }
  clips_.push_back(std::move(clip));
}

void Painter::PopClip() {
  assert(!clips_.empty() && "Painter::PopClip without a matching PushClip");
  if (!clips_.empty()) clips_.pop_back();
}

Color Painter::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return Color::Clear();
  const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  if (p[3] <= 0) return Color::Clear();
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

Image Painter::ToImage() const {
  Image img(w_, h_);
  const size_t n = static_cast<size_t>(w_) * h_;
  const float* p = px_.data();
  uint8_t* d = img.rgba.data();
  // Branch-free so that it vectorises: alpha below half a step comes out clear.
  for (size_t i = 0; i < n; ++i, p += 4, d += 4) {
    float a = Clamp(p[3], 0, 1);
    // The threshold also keeps the division off zero. A premultiplied 0.25 at alpha 0.5 becomes
    // 0.25 * 510 + 0.5 = 128.
    float inv = a >= 0.5f / 255.f ? 255.f / a : 0.f;
    float keep = a >= 0.5f / 255.f ? 255.f : 0.f;
    d[0] = static_cast<uint8_t>(std::min(p[0] * inv, 255.f) + 0.5f);
    d[1] = static_cast<uint8_t>(std::min(p[1] * inv, 255.f) + 0.5f);
    d[2] = static_cast<uint8_t>(std::min(p[2] * inv, 255.f) + 0.5f);
    d[3] = static_cast<uint8_t>(a * keep + 0.5f);
  }
  return img;
}

Color BlendOver(Color dst, Color src) {
  // Works on straight colours, so `ch` multiplies by alpha and divides by the result. Half-clear
  // red over opaque blue gives a = 1 with red and blue at 0.5 each.
  float a = src.a + dst.a * (1 - src.a);
  if (a <= 0) return Color::Clear();
  auto ch = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
  return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

}  // namespace tw::art
