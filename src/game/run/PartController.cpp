#include "game/run/PartController.h"

namespace tw {

void PartController::Start() { cam = GetEngine().MainCamera(); }

void PartController::Update() {
  if (!cam) return;
  const Vec3 eye = cam->GetTransform().Position();
  const Vec3 here = GetTransform().Position();
  // The distance includes depth: the camera stands 10 in front of the track.
  if (eye.y > here.y && Vec3::Distance(here, eye) > kRecycleDistance)
    GetTransform().SetPosition(here + Vec3{0, kRecycleJump, 0});
}

}  // namespace tw
