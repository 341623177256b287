/*
 * Derives the layer's height afresh from the camera's each frame, so no drift accumulates.
 */
#include "game/run/ParallaxBG.h"

namespace tw {

void ParallaxBG::Start() {
  ParallaxEffect = static_cast<float>(GetTransform().SiblingIndex());
  if (Camera* c = GetEngine().MainCamera()) Cam = &c->GetGameObject();
}

void ParallaxBG::LateUpdate() {
  if (!Cam) return;
  const float h = Cam->GetTransform().Position().y;
  const Vec3 here = GetTransform().Position();
  // At camera height 1000, sibling 2 sits at 1000 - 0.9 = 999.1.
  GetTransform().SetPosition({here.x, h - h * ParallaxEffect * kLagPerLayer, here.z});
}

}  // namespace tw
