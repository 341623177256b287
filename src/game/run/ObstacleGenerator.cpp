#include "game/run/ObstacleGenerator.h"

#include "game/run/RunState.h"

namespace tw {

std::span<const Operation> ObstacleGenerator::Operations() {
  static const Operation kOperations[] = {
      {"ShildSpawnWait", &ObstacleGenerator::ShildSpawnWait},
      {"DestroyAllObstacle", &ObstacleGenerator::DestroyAllObstacle},
  };
  return kOperations;
}

void ObstacleGenerator::Start() {
  ObstacleParent = Find("ObstacleParent");
  if (!ObstacleParent)
    Logger().Warning("no active object named \"ObstacleParent\"; hazards go to the scene root");
  if (!ObjToFollow) Logger().Warning("ObstacleGenerator follows no object; nothing will be placed");
  Invoke("ShildSpawnWait", Rand().Range(9.0f, 18.0f));
}

void ObstacleGenerator::FixedUpdate() {
  if (!RunState::Playing()) return;
  if (IncreasingInt > TargetInt) SpawnNewObstacle();
  IncreasingInt += RunState::Boosting() ? 3 : 1;
}

void ObstacleGenerator::SpawnNewObstacle() {
  TargetInt = kGapUnit * Rand().Range(1, 4);
  IncreasingInt = 0;
  // Slow motion or a stopped clock: the turn is spent without a hazard.
  if (Time().TimeScale() == 1.0f) SpawnObstacle();
}

int ObstacleGenerator::EligibleCount(float s) {
  if (s > 0 && s <= 600) return 2;
  if (s > 600 && s <= 1500) return 3;
  if (s > 1500 && s <= 6000) return 4;
  return 6;  // above 6000, and also at 0 or below
}

bool ObstacleGenerator::CanPlace() const {
  return !RunState::Paused() && ObjToFollow && !RunState::CountdownShowing();
}

void ObstacleGenerator::SpawnObstacle() {
  if (!CanPlace()) return;
  const int index = Rand().Range(0, EligibleCount(RunState::Score()));
  if (index >= static_cast<int>(ObjectList.size()) || !ObjectList[static_cast<size_t>(index)]) {
    Logger().Warning("ObstacleGenerator has no hazard template at " + std::to_string(index) +
                     "; nothing placed");
    return;
  }
  Place(ObjectList[static_cast<size_t>(index)]);
}

void ObstacleGenerator::Place(const Template& t) {
  GameObject& go = GetEngine().Instantiate(t);
  Transform& tr = go.GetTransform();
  // The template's local placement applies under the parent; only the height
  // and depth are then fixed.
  if (ObstacleParent) tr.SetParent(&ObstacleParent->GetTransform(), false);
  tr.SetPosition({tr.Position().x, ObjToFollow->GetTransform().Position().y + kPlaceAbove, 0});
}

void ObstacleGenerator::ShildSpawnWait() {
  if (Time().TimeScale() == 1.0f && CanPlace() && ShildObj) Place(ShildObj);
  // The chain runs for the life of the scene, whether or not this one placed.
  Invoke("ShildSpawnWait", Rand().Range(12.0f, 20.0f));
}

void ObstacleGenerator::DestroyAllObstacle() {
  if (!ObstacleParent) return;
  // Delayed requests leave every child in place while the loop runs.
  Transform& p = ObstacleParent->GetTransform();
  for (int i = 0; i < p.ChildCount(); ++i) Destroy(p.GetChild(i)->GetGameObject(), kClearDelay);
}

}  // namespace tw
