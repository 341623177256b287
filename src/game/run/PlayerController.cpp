/*
 * Splits the ninja's motion between frames and physics steps: Update turns a tap into a flip of
 * IsLeftSide, and FixedUpdate derives TargetPos from that flag and moves both the visual and the
 * climb. FallDownPlayer raises IsLevelFailed, which stops Update and sends FixedUpdate down its
 * falling branch. The first falling step records LastYPos, which ReviveAgain needs, so a revive
 * has to come after at least one such step and before an ordinary step clears the height.
 */
#include "game/run/PlayerController.h"

#include "game/audio/GamePlaySoundManager.h"
#include "game/run/CameraFollower.h"
#include "game/run/GameManager.h"
#include "game/run/PlayerCollider.h"
#include "game/run/RunState.h"

namespace tw {

namespace {

void SetChildActive(Transform& parent, int index, bool on) {
  if (index < parent.ChildCount()) parent.GetChild(index)->GetGameObject().SetActive(on);
}

template <class T>
void SetEnabledOn(GameObject& go, bool on) {
  if (auto* c = go.GetComponent<T>()) c->SetEnabled(on);
}

}  // namespace

std::span<const Operation> PlayerController::Operations() {
  // Static, so the returned span still points at live storage after the call.
  static const Operation kOperations[] = {
      {"FallDownPlayer", &PlayerController::FallDownPlayer},
      {"ReviveAgain", &PlayerController::ReviveAgain},
  };
  return kOperations;
}

void PlayerController::Awake() {
  Instance = this;
  if (GetTransform().ChildCount() > 0) PlayerObj = &GetTransform().GetChild(0)->GetGameObject();
}

void PlayerController::Update() {
  if (IsLevelFailed) return;
  GameObject* obj = PlayerObj.Get();
  if (!obj) return;
  auto* sprite = obj->GetComponent<SpriteRenderer>();
  // The early return also skips the tap test below; during a boost FixedUpdate flips the side
  // itself.
  if (RunState::Boosting()) {
    if (sprite) sprite->SetEnabled(false);
    return;
  }

  // A tap switches walls only while play runs, no UI control holds the
  // selection and the ninja is (nearly) at its wall.
  if (UI().Selected() == nullptr && Input().PointerDown() && RunState::Playing() &&
      RunState::TapsOpen() &&
      Vec3::Distance(obj->GetTransform().LocalPosition(), TargetPos) < kTapWindow) {
    // Only the flag changes here; the next physics step sets TargetPos from it. A leap from -1.9
    // to 1.9 then starts 3.8 away, so further taps are ignored until x passes 1.4.
    IsLeftSide = !IsLeftSide;
    if (auto* s = GamePlaySoundManager::Instance.Get()) s->OnJump();
  }

  if (sprite) sprite->SetEnabled(!IsInAir);
  SetChildActive(obj->GetTransform(), 0, IsInAir);
}

void PlayerController::FixedUpdate() {
  if (RunState::Paused()) return;
  GameObject* obj = PlayerObj.Get();
  if (!obj) return;
  Transform& visual = obj->GetTransform();
  const float dt = Time().DeltaTime();

  if (IsLevelFailed) {
    // A zero LastYPos marks the first step of a fall, so the height is taken before the sinking
    // below changes it.
    if (LastYPos == 0) {
      if (auto* s = GamePlaySoundManager::Instance.Get()) s->OnNinjaFall();
      LastYPos = GetTransform().Position().y;  // where a revive puts the ninja back
    }
    SetEnabledOn<Animator>(*obj, false);
    SetEnabledOn<SpriteRenderer>(*obj, false);
    SetChildActive(GetTransform(), 1, false);
    SetChildActive(visual, 0, false);
    SetChildActive(visual, 1, true);
    for (int k = 2; k <= 4; ++k) SetChildActive(visual, k, false);
    visual.SetLocalPosition(
        Vec3::MoveTowards(visual.LocalPosition(), Vec3::Zero(), SwitchSpeed * kFallSwitch * dt));
    GetTransform().Translate({0, UpwardSpeed * kFallSink * dt, 0});
    if (auto* pc = PlayerCollider::Instance.Get()) pc->IsShilded = false;
    return;
  }

  visual.SetLocalEulerAngles({0, IsLeftSide ? 0.0f : 180.0f, 0});

  if (RunState::Boosting()) {
    TargetPos = {IsLeftSide ? -kBoostedWallX : kBoostedWallX, 0, 0};
    // The exact comparison relies on MoveTowards ending on the target itself and not just near it.
    if (visual.LocalPosition() == TargetPos) {
      IsInAir = false;
      IsLeftSide = !IsLeftSide;  // the next step heads for the other wall
    } else {
      visual.SetLocalPosition(
          Vec3::MoveTowards(visual.LocalPosition(), TargetPos, SwitchSpeed * kBoostedSwitch * dt));
      IsInAir = true;
    }
    // The boosted climb runs whatever the run's state, and leaves the ramp alone.
    GetTransform().Translate({0, UpwardSpeed * kBoostedClimb * dt, 0});
  } else {
    TargetPos = {IsLeftSide ? -kWallX : kWallX, 0, 0};
    if (visual.LocalPosition() == TargetPos) {
      LoopOnce = false;
      IsInAir = false;
    } else {
      visual.SetLocalPosition(
          Vec3::MoveTowards(visual.LocalPosition(), TargetPos, SwitchSpeed * dt));
      IsInAir = true;
      // On a leap from -1.9 to 1.9 this first holds at about x = 0.9; LoopOnce then stays set
      // until the wall is reached.
      if (Vec3::Distance(visual.LocalPosition(), TargetPos) <= kLandDistance && !LoopOnce) {
        if (auto* s = GamePlaySoundManager::Instance.Get()) s->OnLand();
        LoopOnce = true;
      }
    }
    if (RunState::Playing()) {
      GetTransform().Translate({0, UpwardSpeed * dt, 0});
      // Added once per step and not scaled by dt: 1000 steps of play add 0.335. The cap comes
      // last, so no step of play ends above 10.25.
      UpwardSpeed += kClimbRamp;
      if (UpwardSpeed > kFastSwitchAbove) SwitchSpeed = kFastSwitchSpeed;
      if (UpwardSpeed > kClimbCap) UpwardSpeed = kClimbCap;
    }
  }
  // Re-arms the first-step test for the next fall.
  LastYPos = 0;
}

void PlayerController::FallDownPlayer() {
  IsLevelFailed = true;
  if (auto* gm = GameManager::Instance.Get()) gm->IsGameStarted = false;
  PlayerPrefs().Save();  // the run's best is kept the moment it ends
}

void PlayerController::ReviveAgain() {
  if (auto* cf = FindObjectOfType<CameraFollower>())
    cf->LoopOnce = false;  // re-arms the revive offer
  IsLevelFailed = false;
  PlayerPrefs().Save();
  // Only the climbing object is put back; the visual leaps to its wall from wherever the fall left
  // it, and UpwardSpeed keeps its value.
  GetTransform().SetPosition({0, LastYPos, 0});
  GameObject* obj = PlayerObj.Get();
  if (obj) {
    SetEnabledOn<Animator>(*obj, false);
    SetEnabledOn<SpriteRenderer>(*obj, true);
  }
  SetChildActive(GetTransform(), 1, false);
  if (obj)
    for (int k = 0; k <= 4; ++k) SetChildActive(obj->GetTransform(), k, false);
  if (auto* gm = GameManager::Instance.Get()) gm->StartCountDown();
}

}  // namespace tw
