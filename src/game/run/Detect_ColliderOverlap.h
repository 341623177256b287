// On hazard templates: one second after activation, lifts the hazard (the
// grandparent of this object) by 3 for each other collider found at this
// object's position, so that a freshly placed hazard does not sit on another.
#pragma once
#include "platform/engine.h"

namespace tw {

class Detect_ColliderOverlap : public Behaviour {
 public:
  static constexpr float kCheckDelay = 1;
  static constexpr float kLift = 3;

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  Ref<Collider2D> myCollider;  // this object's collider, taken when the check runs

  void CheckCollider();  // "CheckCollider"

  void OnEnable() override;
};

}  // namespace tw
