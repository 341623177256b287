// Makes another object (`TargetObj`) copy this one's world position every
// physics step and its active state on every activation and deactivation.
#pragma once
#include "platform/engine.h"

namespace tw {

class MyFollower : public Behaviour {
 public:
  Ref<GameObject> TargetObj;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
};

}  // namespace tw
