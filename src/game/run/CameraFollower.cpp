#include "game/run/CameraFollower.h"

#include "game/run/RunState.h"
#include "game/screens/UIManager.h"

namespace tw {

void CameraFollower::LateUpdate() {
  if (RunState::Falling()) {
    // Frames 1..64 of a fall still follow; from the 65th the view freezes and
    // the revive offer is asked for once.
    if (++FollowInt > kFallFramesFollowed) {
      if (!LoopOnce) {
        if (auto* ui = UIManager::Instance.Get()) ui->AskForRevive();
        LoopOnce = true;
      }
      return;
    }
  } else {
    FollowInt = 0;
  }
  if (!ObjToFollow) return;
  const Vec3 target = ObjToFollow->GetTransform().Position() + Offset;
  GetTransform().SetPosition(
      Vec3::MoveTowards(GetTransform().Position(), target, Speed * Time().DeltaTime()));
}

}  // namespace tw
