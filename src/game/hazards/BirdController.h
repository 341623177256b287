// The bird hazard: waits in the air until the player comes within 3.75 below
// it, then hovers 3.75 above the player for a random number of frames, starts
// its attack animation and goes 3 seconds of game time later. Only one bird
// lives at a time: a bird placed while another lives removes itself.
//
// Template: animator on the root (disabled, the attack); child 0 the body with
// the "Bird" trigger volume on a child of it; child 1 the hit effect (inactive).
#pragma once
#include "platform/engine.h"

namespace tw {

class BirdController : public Behaviour {
 public:
  // The live bird, or none.
  static inline Ref<BirdController> Instance;

  Ref<GameObject> Player;      // tagged "Player", found before the first frame
  int RandomFollowWait = 100;  // hover frames left before the attack; drawn 80..249 at start

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // Hit: hides the body (and its volume), shows the hit effect where the body
  // was and plays the bird-hit sound. The root stays until it despawns.
  void DestoyBirdHere();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace tw
