// On each track section: once the camera is above the section and more than
// 20 away from it (straight line, depth included), the section jumps up by
// three section heights, to the top of the stack.
#pragma once
#include "platform/engine.h"

namespace tw {

class PartController : public Behaviour {
 public:
  static constexpr float kRecycleDistance = 20;
  static constexpr float kRecycleJump = 40.2f;  // three sections of 13.4

  Ref<Camera> cam;  // the main camera, taken before the first frame

  void Start() override;
  void Update() override;
};

}  // namespace tw
