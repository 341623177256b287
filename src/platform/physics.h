// 2D trigger volumes on the XY plane. After every physics step the engine
// reports each pair that started overlapping to the behaviours of both
// objects (OnTriggerEnter), once per overlap. Only enabled volumes on active
// objects take part. Brute force: the shaft never holds more than a few dozen.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core.h"

namespace tw {

class Collider2D : public Component {
 public:
  enum class Shape { Box, Circle };
  struct Def {
    Shape shape = Shape::Box;
    Vec3 size{1, 1, 0};   // box width and height, local units
    float radius = 0.5f;  // circle, local units
    Vec3 offset{};        // centre relative to the object
    bool isTrigger = true;
  };
  Collider2D() = default;
  explicit Collider2D(Def d) : def(d) {}
  Def def;

  // World-space bounds: the box as an axis-aligned rectangle, or the circle.
  struct Bounds {
    float minX, minY, maxX, maxY;
    float cx, cy, r;
    bool circle;
  };
  Bounds WorldBounds() const;
  bool Overlaps(const Collider2D& o) const;
  bool ContainsCircle(Vec3 centre, float radius) const;
  uint64_t Id() const { return id_; }

 protected:
  void EngineAwake() override;

 private:
  friend class PhysicsWorld;
  uint64_t id_ = 0;
};

class PhysicsWorld {
 public:
  // Colliders whose volume meets the circle; fills `out` (cleared first).
  int OverlapCircleAll(Vec3 centre, float radius, std::vector<Collider2D*>& out) const;
  // How many colliders other than `except` meet the circle, without a list.
  int CountOverlaps(Vec3 centre, float radius, const Collider2D* except = nullptr) const;

 private:
  friend class Engine;
  friend class Collider2D;
  explicit PhysicsWorld(Engine& e);
  void Step();  // detect new overlaps and report them
  void Add(Collider2D& c);
  void Forget(Collider2D& c);  // constant work: through the slot the collider keeps

  Engine& engine_;
  uint64_t nextId_ = 1;
  std::vector<Collider2D*> colliders_;     // every awoken collider
  mutable std::vector<Collider2D*> live_;  // scratch: taking part this step
  std::vector<std::pair<uint64_t, uint64_t>> touching_, now_;
  struct Pending {
    Ref<Collider2D> a, b;
  };
  std::vector<Pending> enter_;
};

}  // namespace tw
