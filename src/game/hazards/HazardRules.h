// Rules every hazard and the shield pickup share: the random mirroring on
// activation and the despawn distance below the player. Private to hazards/.
#pragma once
#include "platform/engine.h"

namespace tw::hazard {

// How far the player may leave a hazard below before it goes.
inline constexpr float kDespawnDistance = 6.1f;

// Draws 1 or 2 with equal chance; on 1 the root turns to (0, 180, 0) (mirrored
// to the other side of the shaft), on 2 to (0, 0, 0). Returns the draw.
int RandomFacing(Behaviour& self);

// The player is above `self` and more than 6.1 higher. False without a player.
bool LeftBehind(const Ref<GameObject>& player, const Transform& self);

}  // namespace tw::hazard
