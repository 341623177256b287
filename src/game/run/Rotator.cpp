/*
 * Turns in physics steps, keeping the spin independent of frame rate.
 */
#include "game/run/Rotator.h"

namespace tw {

void Rotator::FixedUpdate() { GetTransform().Rotate(Direction * Speed * Time().FixedDeltaTime()); }

}  // namespace tw
