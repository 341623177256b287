// The roof: keeps one of its two pieces (child 0 holds them as children 0 and
// 1): the second piece mirrored or the first unmirrored, with equal chance.
// Removed once the player is more than 6.1 above it.
//
// Each piece: sprite, "Roof" trigger volume, hit effect at its child 0 (inactive).
#pragma once
#include "platform/engine.h"

namespace tw {

class RoofController : public Behaviour {
 public:
  Ref<GameObject> Player;  // tagged "Player", found before the first frame

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // Hit: hides the surviving piece and its volume, shows its hit effect and
  // plays the roof-hit sound. The root stays until it despawns.
  void DestroyRoofHere();

  void OnEnable() override;
  void Start() override;
  void Update() override;
};

}  // namespace tw
