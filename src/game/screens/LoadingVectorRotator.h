// The loading spinner: turns its object about its own z axis (the axis
// through the screen) by RotateSpeed degrees a second of game time.
#pragma once
#include "platform/engine.h"

namespace tw {

class LoadingVectorRotator : public Behaviour {
 public:
  float RotateSpeed = 0.5f;

  void Update() override;
};

}  // namespace tw
