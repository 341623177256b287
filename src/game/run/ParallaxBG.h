// On each background layer: keeps the layer at the camera's height, trailing
// it by 0.045% of that height per sibling position (the first layer moves
// exactly with the camera).
#pragma once
#include "platform/engine.h"

namespace tw {

class ParallaxBG : public Behaviour {
 public:
  static constexpr float kLagPerLayer = 0.00045f;

  Ref<GameObject> Cam;       // the main camera's object, taken before the first frame
  float ParallaxEffect = 0;  // the layer's sibling position, taken before the first frame

  void Start() override;
  void LateUpdate() override;
};

}  // namespace tw
