// The shield pickup floating in the shaft. At most one is registered; a second
// one removes itself before its first frame. It also goes when the player is
// more than 6.1 above it, or as soon as the player holds a shield. Collecting
// it is the player's contact rules' business (volume tagged "Shield", two
// levels below the root).
#pragma once
#include "platform/engine.h"

namespace tw {

class ShildController : public Behaviour {
 public:
  // The registered pickup, or none.
  static inline Ref<ShildController> Instance;

  Ref<GameObject> Player;  // tagged "Player", found before the first frame

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace tw
