// The questions several behaviours ask about the run, answered in one place
// from the fields that hold them (the run controller's, the player's, the
// boost controller's, the screens'). Each answer is read fresh from the live
// singletons; a scene without the behaviour that holds a field gets the
// answer a run that has not started would give.
#pragma once

namespace tw {

struct RunState {
  // Play is running: the countdown is over and the player has not fallen
  // (GameManager::IsGameStarted).
  static bool Playing();
  // Taps may switch walls: set once the first countdown and the first-reward
  // offer are over (GameManager::CanJump).
  static bool TapsOpen();
  // The pause panel is showing.
  static bool Paused();
  // A boost is running (BoostController::IsBoosted).
  static bool Boosting();
  // The ninja is between the walls (PlayerController::IsInAir).
  static bool PlayerInAir();
  // The ninja has been hit and is falling (PlayerController::IsLevelFailed).
  static bool Falling();
  // The run's 3-2-1 countdown label is showing.
  static bool CountdownShowing();
  // The player holds a shield (PlayerCollider::IsShilded).
  static bool Shielded();
  // The player's climb in world units per second; 0 without a player.
  static float ClimbSpeed();
  // The score the player's height gives (GameManager::ScoreInt); 0 without a
  // run controller, as at a run's start.
  static float Score();
};

}  // namespace tw
