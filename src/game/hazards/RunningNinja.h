// The running ninja: its template's animation moves it; this only gives it a
// random facing and removes it once the player is more than 6.1 above it.
// Contacts are handled by the player's contact rules (tag "RunningNinja").
#pragma once
#include "platform/engine.h"

namespace tw {

class RunningNinja : public Behaviour {
 public:
  Ref<GameObject> Player;  // tagged "Player", found before the first frame

  void OnEnable() override;
  void Start() override;
  void Update() override;
};

}  // namespace tw
