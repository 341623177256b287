// The templates of the gameplay scene, built like scene files: the track
// section, the six hazards in the order the obstacle generator draws them
// (easiest first) and the shield pickup. Made once with the animation clips
// they share, and handed to GameManager and ObstacleGenerator at every load:
//   GamePlayTemplates t(content);   // outlives every object it is handed to
//   for (auto& h : t.hazards) generator.ObjectList.push_back(h);
//   generator.ShildObj = t.shield;
#pragma once
#include <memory>
#include <vector>

#include "content/Scenes.h"
#include "platform/engine.h"

namespace tw {

// The shaft's geometry in world units. The ninja's local x is +-1.9 (its
// sprite's centre); its back sits 0.6 further out, so the walls' inner faces
// stand there and the ninja's feet touch them.
namespace shaft {
inline constexpr float kWallFace = 2.5f;   // inner face of each wall, +-x
inline constexpr float kWallWidth = 0.8f;  // the wall sprite's width
inline constexpr float kWallCentre = kWallFace + kWallWidth / 2;
inline constexpr float kSectionHeight = 13.4f;
inline constexpr float kGroundY = -2.75f;  // the ground's surface line; the player starts at -2
}  // namespace shaft

// The content must outlive the templates (they draw from its kits).
struct GamePlayTemplates {
  explicit GamePlayTemplates(const Content& content);
  ~GamePlayTemplates();
  GamePlayTemplates(const GamePlayTemplates&) = delete;
  GamePlayTemplates& operator=(const GamePlayTemplates&) = delete;

  Template section;               // one track section, with PartController on its root
  std::vector<Template> hazards;  // squirrel, roof, bird, spike ninja, bomb ninja, running ninja
  Template shield;                // the shield pickup

 private:
  struct Parts;
  std::unique_ptr<const Parts> parts_;
};

}  // namespace tw
