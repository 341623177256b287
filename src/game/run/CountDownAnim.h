// Sits beside the countdown's animation and relays each beat of it to the run
// controller: the animation calls the operation "SwitchText" once per beat.
#pragma once
#include "platform/engine.h"

namespace tw {

class CountDownAnim : public Behaviour {
 public:
  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();
  // Calls GameManager::Instance->CountWait(); nothing when there is none.
  void SwitchText();
};

}  // namespace tw
