// The gameplay scene "3.GamePlay": one run from the countdown to the fall.
// Registered by RegisterScenes; build it directly in tests with
//   GamePlayParts parts(content);  // outlives the scene's objects
//   e.Scenes().Add("3.GamePlay", [&](Engine& e) { BuildGamePlay(e, content, parts); });
// With content.autoplay the scene also makes sure the built-in player is there.
#pragma once
#include <memory>

#include "content/Scenes.h"

namespace tw {

class Engine;
struct GamePlayTemplates;

// The scene's own values that shape how a run plays (see GamePlayScene.cpp
// for why each was chosen).
namespace tuning {
inline constexpr float kStartClimbSpeed = 4.0f;  // PlayerController.UpwardSpeed at the start
inline constexpr float kStartLeapSpeed = 12.5f;  // PlayerController.SwitchSpeed at the start
inline constexpr int kFirstHazardCount = -40;    // ObstacleGenerator.IncreasingInt at the start
inline constexpr int kFirstHazardTarget = 100;   // ObstacleGenerator.TargetInt at the start
inline constexpr int kWarmCopies = 3;          // of each hazard and the pickup, stored at the start
inline constexpr int kWarmOneShots = 8;        // one-shot sound players, likewise
inline constexpr float kCountdownBeat = 0.8f;  // seconds between "3", "2", "1" and the start label
inline constexpr float kPlayerStartY = -2.0f;  // the height the high-score marker assumes
inline constexpr float kCameraHalfHeight =
    8.9f;  // the view is 10 x 17.8 units, as the backgrounds are painted
}  // namespace tuning

// What every load of the scene shares, made once: the templates and the
// scene's own animation clips. It must outlive the objects it is handed to.
class GamePlayParts {
 public:
  explicit GamePlayParts(const Content& content);
  ~GamePlayParts();
  GamePlayParts(const GamePlayParts&) = delete;
  GamePlayParts& operator=(const GamePlayParts&) = delete;

  struct Clips;
  const GamePlayTemplates& Templates() const { return *templates_; }
  const Clips& SceneClips() const { return *clips_; }

 private:
  std::unique_ptr<const GamePlayTemplates> templates_;
  std::unique_ptr<const Clips> clips_;
};

void BuildGamePlay(Engine& engine, const Content& content, const GamePlayParts& parts);

}  // namespace tw
