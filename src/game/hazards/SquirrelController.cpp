#include "game/hazards/SquirrelController.h"

#include "game/audio/GamePlaySoundManager.h"
#include "game/hazards/HazardRules.h"
#include "game/run/RunState.h"

namespace tw {

namespace {
constexpr float kWallX = 1.65f;  // wall points, root-local
constexpr float kBodyY = 0.42f;
constexpr float kFastClimb = 7.65f;  // climb speed above which a close squirrel hurries
constexpr float kCloseAbove = 3.0f;  // at most this far above the player counts as close
constexpr float kHurry = 2.5f;
}  // namespace

std::span<const Operation> SquirrelController::Operations() {
  static const Operation kOperations[] = {
      {"DestroySquirrelHere", &SquirrelController::DestroySquirrelHere},
  };
  return kOperations;
}

void SquirrelController::OnEnable() { hazard::RandomFacing(*this); }

void SquirrelController::Start() {
  if (GetTransform().ChildCount() > 0) SquirrelObj = &GetTransform().GetChild(0)->GetGameObject();
  Player = FindWithTag("Player");
}

void SquirrelController::Update() {
  if (SquirrelObj) {
    SquirrelObj->GetTransform().SetLocalEulerAngles(IsLeftSide ? Vec3{0, 180, 0} : Vec3{0, 0, 0});
    TargetPos = IsLeftSide ? Vec3{-kWallX, kBodyY, 0} : Vec3{kWallX, kBodyY, 0};
  }
  if (hazard::LeftBehind(Player, GetTransform())) Destroy(GetGameObject());
}

void SquirrelController::FixedUpdate() {
  if (!SquirrelObj) return;
  Transform& body = SquirrelObj->GetTransform();
  if (body.LocalPosition() == TargetPos) {
    // Arrived: stand still this step; the next frame's update aims at the other wall.
    IsLeftSide = !IsLeftSide;
    return;
  }
  float speed = SwitchSpeed;
  if (Player && RunState::ClimbSpeed() > kFastClimb &&
      GetTransform().Position().y - Player->GetTransform().Position().y <= kCloseAbove)
    speed = SwitchSpeed * kHurry;
  body.SetLocalPosition(
      Vec3::MoveTowards(body.LocalPosition(), TargetPos, speed * Time().DeltaTime()));
}

void SquirrelController::DestroySquirrelHere() {
  Transform& self = GetTransform();
  TW_CHECK(self.ChildCount() >= 2,
           "a squirrel needs its body at child 0 and its hit effect at child 1");
  GameObject& body = self.GetChild(0)->GetGameObject();
  GameObject& effect = self.GetChild(1)->GetGameObject();
  body.SetActive(false);  // takes the volume out of play with it
  effect.SetActive(true);
  effect.GetTransform().SetLocalPosition(body.GetTransform().LocalPosition());
  if (GamePlaySoundManager* sound = GamePlaySoundManager::Instance.Get()) sound->OnSquirrelHit();
}

}  // namespace tw
