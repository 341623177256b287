#include "game/run/Detect_ColliderOverlap.h"

#include <string>

namespace tw {

Detect_ColliderOverlap::Detect_ColliderOverlap() {
  Expose("CheckCollider", &Detect_ColliderOverlap::CheckCollider);
  found_.reserve(16);
}

void Detect_ColliderOverlap::OnEnable() { Invoke("CheckCollider", kCheckDelay); }

void Detect_ColliderOverlap::CheckCollider() {
  myCollider = GetGameObject().GetComponent<Collider2D>();
  Physics2D().OverlapCircleAll(GetTransform().Position(), 0, found_);
  int others = 0;
  for (Collider2D* c : found_)
    if (c != myCollider.Get()) ++others;
  found_.clear();
  if (others == 0) return;

  Transform* p = GetTransform().Parent();
  Transform* hazard = p ? p->Parent() : nullptr;
  if (!hazard) {
    Logger().Warning("'" + GetGameObject().Name() + "' overlaps " + std::to_string(others) +
                     " colliders but has no grandparent to lift");
    return;
  }
  hazard->SetLocalPosition(hazard->LocalPosition() + Vec3{0, kLift * static_cast<float>(others), 0});
}

}  // namespace tw
