// On the camera: follows the player at a fixed offset after every frame's
// updates. Once a fall has lasted 64 frames it stops following and, on the
// 65th, asks the in-run screens for the revive offer, once per fall.
#pragma once
#include "platform/engine.h"

namespace tw {

class CameraFollower : public Behaviour {
 public:
  static constexpr int kFallFramesFollowed = 64;

  Ref<GameObject> ObjToFollow;  // the player
  float Speed = 500;            // world units per second
  Vec3 Offset{0, 1.2f, -10};    // camera position relative to ObjToFollow
  int FollowInt = 0;            // consecutive frames of the current fall
  bool LoopOnce = false;        // the revive offer was asked for in this fall

  void LateUpdate() override;
};

}  // namespace tw
