// Spins its object about its own axes every physics step by
// Direction x Speed x step length, in degrees (the thrown spikes use it).
#pragma once
#include "platform/engine.h"

namespace tw {

class Rotator : public Behaviour {
 public:
  Vec3 Direction;   // axis and rate, degrees per second before Speed
  float Speed = 5;  // multiplier

  void FixedUpdate() override;
};

}  // namespace tw
