/*
 * Runs one delayed overlap check per activation and raises the whole hazard in proportion to the
 * colliders counted.
 */
#include "game/run/Detect_ColliderOverlap.h"

#include <string>

namespace tw {

std::span<const Operation> Detect_ColliderOverlap::Operations() {
  static const Operation kOperations[] = {
      {"CheckCollider", &Detect_ColliderOverlap::CheckCollider},
  };
  return kOperations;
}

void Detect_ColliderOverlap::OnEnable() { Invoke("CheckCollider", kCheckDelay); }

void Detect_ColliderOverlap::CheckCollider() {
  myCollider = GetGameObject().GetComponent<Collider2D>();
  int others = Physics2D().CountOverlaps(GetTransform().Position(), 0, myCollider.Get());
  if (others == 0) return;

  // The object must sit two levels below the hazard's root; with a shorter chain the check logs a
  // warning and moves nothing.
  Transform* p = GetTransform().Parent();
  Transform* hazard = p ? p->Parent() : nullptr;
  if (!hazard) {
    Logger().Warning("'" + GetGameObject().Name() + "' overlaps " + std::to_string(others) +
                     " colliders but has no grandparent to lift");
    return;
  }
  // The lift adds to the current local height: two overlaps raise it by 6 in one move.
  hazard->SetLocalPosition(hazard->LocalPosition() +
                           Vec3{0, kLift * static_cast<float>(others), 0});
}

}  // namespace tw
