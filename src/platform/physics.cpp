/*
 * Finds overlapping 2D volumes and reports each new overlap to both objects. A collider joins the
 * world's list when it awakes; each Step tests the live pairs, compares them with the sorted pairs
 * of the step before, and sends the new ones out at the end. Steps and circle queries share one
 * path: WorldBounds turns a collider into a world-space shape and Meet compares two of them.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/detail/engine_access.h"
#include "platform/engine.h"

namespace tw {

void Collider2D::EngineAwake() {
  auto& pw = GetEngine().Physics2D();
  id_ = pw.nextId_++;
  pw.Add(*this);
}

Collider2D::Bounds Collider2D::WorldBounds() const {
  const Transform& t = GetTransform();
  Mat3 lin = t.WorldLinear();
  Vec3 c = t.Position() + lin * def.offset;
  Bounds b{};
  if (def.shape == Shape::Circle) {
    Vec3 s = t.LossyScale();
    b.circle = true;
    // A circle stays a circle under uneven scale and takes the larger axis: radius 0.5 at scale
    // (2, 3) gives 1.5.
    b.r = def.radius * std::max(std::fabs(s.x), std::fabs(s.y));
    b.cx = c.x;
    b.cy = c.y;
    b.minX = c.x - b.r;
    b.maxX = c.x + b.r;
    b.minY = c.y - b.r;
    b.maxY = c.y + b.r;
    return b;
  }
  // The rectangle that holds the turned box.
  Vec3 ex = lin * Vec3{def.size.x * 0.5f, 0, 0}, ey = lin * Vec3{0, def.size.y * 0.5f, 0};
  // Half extents summed over both turned axes: a 2 x 1 box turned by 90 degrees gives hx 0.5, hy
  // 1. At other angles the rectangle is larger than the box, so its empty corners count as hits
  // too.
  float hx = std::fabs(ex.x) + std::fabs(ey.x), hy = std::fabs(ex.y) + std::fabs(ey.y);
  b.circle = false;
  b.cx = c.x;
  b.cy = c.y;
  b.minX = c.x - hx;
  b.maxX = c.x + hx;
  b.minY = c.y - hy;
  b.maxY = c.y + hy;
  return b;
}

// Measures from the circle's centre to the nearest point of the box; a centre inside the box is
// its own nearest point, at distance 0.
static bool BoxCircle(const Collider2D::Bounds& box, float cx, float cy, float r) {
  float nx = std::clamp(cx, box.minX, box.maxX), ny = std::clamp(cy, box.minY, box.maxY);
  float dx = cx - nx, dy = cy - ny;
  return dx * dx + dy * dy <= r * r;
}

// The rectangles rule out distant pairs first, and for two boxes they are the whole test. Shapes
// that just touch count as meeting.
static bool Meet(const Collider2D::Bounds& a, const Collider2D::Bounds& b) {
  if (a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY) return false;
  if (a.circle && b.circle) {
    float dx = a.cx - b.cx, dy = a.cy - b.cy, r = a.r + b.r;
    return dx * dx + dy * dy <= r * r;
  }
  if (a.circle) return BoxCircle(b, a.cx, a.cy, a.r);
  if (b.circle) return BoxCircle(a, b.cx, b.cy, b.r);
  return true;
}

bool Collider2D::Overlaps(const Collider2D& o) const {
  return Meet(WorldBounds(), o.WorldBounds());
}

bool Collider2D::ContainsCircle(Vec3 centre, float radius) const {
  // Filled by position, so the order must follow the fields of Bounds.
  Bounds q{centre.x - radius,
           centre.y - radius,
           centre.x + radius,
           centre.y + radius,
           centre.x,
           centre.y,
           radius,
           true};
  return Meet(WorldBounds(), q);
}

int PhysicsWorld::OverlapCircleAll(Vec3 centre, float radius, std::vector<Collider2D*>& out) const {
  out.clear();
  for (Collider2D* c : colliders_)
    if (c && c->IsActiveAndEnabled() && c->ContainsCircle(centre, radius)) out.push_back(c);
  return static_cast<int>(out.size());
}

int PhysicsWorld::CountOverlaps(Vec3 centre, float radius, const Collider2D* except) const {
  int n = 0;
  for (Collider2D* c : colliders_)
    if (c && c != except && c->IsActiveAndEnabled() && c->ContainsCircle(centre, radius)) ++n;
  return n;
}

PhysicsWorld::PhysicsWorld(Engine& e) : engine_(e) {
  // Room for the most volumes and contacts a scene has at once.
  colliders_.reserve(256);
  live_.reserve(256);
  touching_.reserve(64);
  now_.reserve(64);
  enter_.reserve(64);
}

void PhysicsWorld::Add(Collider2D& c) {
  c.slot_ = colliders_.size();
  colliders_.push_back(&c);
}

// Leaves a null instead of erasing, so the other colliders' slots stay right until Step closes the
// gaps; loops over the list must therefore skip nulls.
void PhysicsWorld::Forget(Collider2D& c) {
  if (c.slot_ < colliders_.size() && colliders_[c.slot_] == &c) colliders_[c.slot_] = nullptr;
}

void PhysicsWorld::Step() {
  // Drop forgotten colliders; the order of the rest is creation order.
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), nullptr), colliders_.end());
  // Closing the gaps moved colliders, and Forget finds them by slot.
  for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->slot_ = i;
  live_.clear();
  for (Collider2D* c : colliders_)
    if (c->IsActiveAndEnabled()) live_.push_back(c);

  now_.clear();
  enter_.clear();
  for (size_t i = 0; i < live_.size(); ++i) {
    auto bi = live_[i]->WorldBounds();
    for (size_t j = i + 1; j < live_.size(); ++j) {
      if (!live_[i]->def.isTrigger && !live_[j]->def.isTrigger) continue;
      if (!Meet(bi, live_[j]->WorldBounds())) continue;
      uint64_t a = live_[i]->id_, b = live_[j]->id_;
      // Smaller id first, so a pair has one key whichever way round it is met.
      auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
      now_.push_back(key);
      // Needs `touching_` sorted; it still holds the last step's pairs here.
      if (!std::binary_search(touching_.begin(), touching_.end(), key))
        enter_.push_back({live_[i], live_[j]});
    }
  }
  // Sorted for the next step's search. A pair that has parted, or has a side switched off, is
  // missing from the new list, so meeting again counts as a new overlap.
  std::sort(now_.begin(), now_.end());
  touching_.swap(now_);

  // Report after detection, so that what a handler does cannot disturb the
  // pass; each report checks that both sides still take part.
  for (auto& p : enter_) {
    // Both sides are looked up again before each report, because the first handler may remove or
    // disable either one; the second report is then dropped.
    for (int side = 0; side < 2; ++side) {
      Collider2D* self = side == 0 ? p.a.Get() : p.b.Get();
      Collider2D* other = side == 0 ? p.b.Get() : p.a.Get();
      if (!self || !other || !self->IsActiveAndEnabled() || !other->IsActiveAndEnabled()) break;
      detail::EngineAccess::SendTriggerEnter(engine_, self->GetGameObject(), *other);
    }
  }
}

}  // namespace tw
