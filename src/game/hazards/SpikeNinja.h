// The spike (or bomb) throwing ninja: starts its throw animation once the
// player is within 3.75 below it, and loses the throw's extra element when it
// is placed below a score of 8500. Named "1.SpikeNinja" it is the spike kind;
// any other name makes it the bomb kind (that picks the hit sound).
//
// Template: child 1 carries the throw animator (child 0 when there is only one
// child); projectiles tagged "Spikes" sit under "SpikeParent" or "BombParent",
// each with its hit effect at child 0 and a visual at child 1.
#pragma once
#include "platform/engine.h"

namespace tw {

class SpikeNinja : public Behaviour {
 public:
  Ref<GameObject> Player;  // tagged "Player", found before the first frame

  // Hit on one projectile: stops its spin, hides it and its volume, and leaves
  // its hit effect behind under the ninja's root where the hit happened.
  void DestroySpikeHere(GameObject& Obj);

  void OnEnable() override;
  void Start() override;
  void Update() override;
};

}  // namespace tw
