/*
 * Scales the turn by frame time, making speed independent of frame rate.
 */
#include "game/screens/LoadingVectorRotator.h"

namespace tw {

void LoadingVectorRotator::Update() {
  GetTransform().Rotate({0, 0, RotateSpeed * Time().DeltaTime()});
}

}  // namespace tw
