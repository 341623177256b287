// The high-score marker: stands in the shaft at the height of the stored best
// score. When the player comes within 3 units below it, the game runs at half
// speed for one second of game time while eleven celebration effects switch
// on one after another, each with the high-score sound and haptic. Once per
// scene; the effects stay on. A first run (no best stored) has no marker.
#pragma once

#include "game/run/GameSpeed.h"
#include "platform/engine.h"
#include "platform/fixed_list.h"

namespace tw {

class HighScoreManage : public Behaviour, public SlowMotion {
 public:
  static constexpr float kReach = 3;  // celebrate this far below the marker
  static constexpr int kEffects = 11;
  static constexpr float kEffectGap = 0.1f;  // game seconds between two effects

  float SlowMotionTimeScale = 0.5f;
  // Found before the first frame; the end gives back what the slow motions
  // still running leave (GameSpeed), which is these when it ran alone.
  float StartTimeScale = 1;
  float startFixedDeltaTime = 0.02f;
  Ref<GameObject> Player;  // tagged "Player", found before the first frame
  bool LoopOnce = false;   // the celebration has started
  // The eleven celebration effects in the order they switch on: children 1
  // to 11 of the marker, inactive in the scene. The scene fills the list.
  FixedList<Ref<GameObject>, kEffects> Effects;

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  void PartiWait();  // starts the celebration
  // Entry points for animations and controls; no game logic calls them.
  void StartSlowMotion();
  void StopSlowMotion();

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  Routine Celebrate();
  bool removed_ = false;  // no best stored: the marker is on its way out
};

}  // namespace tw
