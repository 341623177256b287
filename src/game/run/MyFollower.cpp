/*
 * Drives TargetObj one way, from this object's activation and physics callbacks; with no target
 * set, each does nothing.
 */
#include "game/run/MyFollower.h"

namespace tw {

void MyFollower::OnEnable() {
  if (TargetObj) TargetObj->SetActive(true);
}

void MyFollower::OnDisable() {
  if (TargetObj) TargetObj->SetActive(false);
}

void MyFollower::FixedUpdate() {
  if (TargetObj) TargetObj->GetTransform().SetPosition(GetTransform().Position());
}

}  // namespace tw
