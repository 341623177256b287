// The first-reward offer: shown once per gameplay scene right after the
// opening countdown when online. It offers one boost drawn at random and
// holds the game at 0.15 of its speed for 0.7 seconds of game time; a watched
// rewarded advert starts that boost at once. Either way the offer ends, the
// normal speed returns and the player may jump (GameManager::TopperWait).
//
// Sits directly under the offer panel; the offer ends by destroying that
// parent, or by deactivating this object once the boost is granted.
#pragma once
#include <optional>

#include "game/hazards/BoostKinds.h"
#include "game/run/GameSpeed.h"
#include "platform/engine.h"
#include "platform/fixed_list.h"

namespace tw {

class FirstRewardOption : public Behaviour, public SlowMotion {
 public:
  static constexpr float kShowSeconds = 0.7f;  // game time before the panel goes

  Ref<UiImage> MyImg;  // shows the offered boost's icon
  // The slow motion the scene's card animation is timed for.
  static constexpr float kSlowMotionTimeScale = 0.15f;
  float SlowMotionTimeScale = kSlowMotionTimeScale;
  // Found on activation; the end gives back what the slow motions still
  // running leave (GameSpeed), which is these when the offer ran alone.
  float StartTimeScale = 1;
  float startFixedDeltaTime = 0.02f;
  int RandomInt = 0;  // the offered boost
  // Boost icons by index: 0 bomb, 1 spike, 2 bird, 3 squirrel.
  FixedList<SpriteRef, kBoostKindCount> AllBoosters;

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  void ShowRewardAd();   // the offer's button
  void AfterRewardAd();  // the advert paid out: the boost starts
  // Entry points for animations and controls; no game logic calls them.
  void StartSlowMotion();
  void StopSlowMotion();

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool advertTaken_ = false;  // the offer's advert was asked for and has not paid yet
  // The offered kind; none when RandomInt names none.
  std::optional<BoostKind> Offered() const;
  void PlayKindSound() const;
};

}  // namespace tw
