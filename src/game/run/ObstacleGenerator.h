// Places hazards and shield pickups 10 above the followed object (the player).
// Hazard turns are counted in physics steps of play and draw from a list that
// widens with the score; pickups come on a chain of scheduled calls every 12
// to 20 s (the first after 9 to 18 s). Nothing is placed unless the time scale
// is exactly 1, the pause panel is hidden and no countdown shows.
// `DestroyAllObstacle()` clears the track for a revive.
#pragma once
#include <vector>

#include "platform/engine.h"
#include "platform/fixed_list.h"

namespace tw {

class ObstacleGenerator : public Behaviour {
 public:
  static constexpr float kPlaceAbove = 10;    // above ObjToFollow's height
  static constexpr float kClearDelay = 0.1f;  // DestroyAllObstacle's delay
  static constexpr int kGapUnit = 50;         // a turn's gap is 50 x 1..3 steps

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  // Hazard templates, easiest first: 0-1 at any score, 2 above 600, 3 above
  // 1500, 4-5 above 6000.
  static constexpr size_t kMaxHazardKinds = 8;
  FixedList<Template, kMaxHazardKinds> ObjectList;
  Template ShildObj;               // the shield pickup
  Ref<GameObject> ObjToFollow;     // whose height sets the placement height
  Ref<GameObject> ObstacleParent;  // "ObstacleParent", parent of everything placed
  int IncreasingInt = -70;         // steps counted since the last turn
  int TargetInt = 100;             // IncreasingInt must exceed this for the next turn

  // Removes every child of ObstacleParent 0.1 s of game time later.
  void DestroyAllObstacle();
  void ShildSpawnWait();    // "ShildSpawnWait": maybe a pickup, then the next wait
  void SpawnNewObstacle();  // a placement turn
  void SpawnObstacle();     // places one hazard

  // How many list entries the score s makes eligible (2, 3, 4 or 6).
  static int EligibleCount(float s);

  void Start() override;
  void FixedUpdate() override;

 private:
  bool CanPlace() const;  // pause panel hidden and no countdown showing
  void Place(const Template& t);
};

}  // namespace tw
