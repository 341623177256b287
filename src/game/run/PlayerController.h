// Moves the ninja. The controller's own object carries the climb (straight up,
// ever faster); its first child, the ninja visual `PlayerObj`, carries the
// leap between the two walls, the facing and the poses. Taps are read every
// frame; all motion happens in physics steps, scaled by the step length.
// One per gameplay scene, reached through `PlayerController::Instance`.
#pragma once
#include "platform/engine.h"

namespace tw {

class PlayerController : public Behaviour {
 public:
  static constexpr float kWallX = 1.9f;           // local x of PlayerObj on a wall
  static constexpr float kBoostedWallX = 1.6f;    // the boosted zigzag's turning points
  static constexpr float kTapWindow = 0.5f;       // a tap counts this close to the target
  static constexpr float kLandDistance = 1.0f;    // the landing sound starts this close
  static constexpr float kBoostedSwitch = 0.4f;   // x SwitchSpeed while boosted
  static constexpr float kBoostedClimb = 1.75f;   // x UpwardSpeed while boosted
  static constexpr float kClimbRamp = 0.000335f;  // added to UpwardSpeed per step of play
  static constexpr float kFastSwitchAbove = 7.65f;
  static constexpr float kFastSwitchSpeed = 17.25f;
  static constexpr float kClimbCap = 10.25f;
  static constexpr float kFallSwitch = 0.35f;  // x SwitchSpeed, towards the middle
  static constexpr float kFallSink = -0.75f;   // x UpwardSpeed

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  Ref<GameObject> PlayerObj;  // the ninja visual, first child; taken on creation
  static inline Ref<PlayerController> Instance;
  bool IsLeftSide = true;      // the wall clung to or headed for
  bool IsInAir = false;        // PlayerObj is between the walls
  float UpwardSpeed = 50;      // climb, world units per second (the scene sets it)
  float SwitchSpeed = 50;      // leap, local units per second (the scene sets it)
  Vec3 TargetPos;              // the local position PlayerObj heads for
  bool LoopOnce = false;       // the landing sound has played for this leap
  float LastYPos = 0;          // 0 in play; the height where a fall began
  bool IsLevelFailed = false;  // hit and falling

  // Starts a fall: IsLevelFailed, and the run stops (IsGameStarted false).
  void FallDownPlayer();
  // Ends a fall: back at (0, LastYPos, 0) and through the countdown again.
  void ReviveAgain();

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace tw
