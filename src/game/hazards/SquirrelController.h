// The squirrel hazard: its body (child 0) runs back and forth between the wall
// points at local x -1.65 and +1.65 of the root, left first, faster (x2.5)
// while the player climbs above 7.65 and is close. Removed once the player is
// more than 6.1 above it.
//
// Template: child 0 the body carrying the "Squirrel" trigger volume; child 1
// the hit effect (inactive).
#pragma once
#include "platform/engine.h"

namespace tw {

class SquirrelController : public Behaviour {
 public:
  Ref<GameObject> SquirrelObj;  // the moving body: child 0, taken before the first frame
  Ref<GameObject> Player;       // tagged "Player", found before the first frame
  float SwitchSpeed = 15;       // base running speed, local units per second
  Vec3 TargetPos{};             // the wall point the body runs to, root-local
  bool IsLeftSide = true;       // heading for the left wall point

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // Hit: hides the body (and its volume), shows the hit effect at the body's
  // local position and plays the squirrel-hit sound.
  void DestroySquirrelHere();

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace tw
