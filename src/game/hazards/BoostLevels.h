// A boost-level bar on the home screen. The bar's object name is the stored
// count's key ("SquirrelLevel", "BirdLevel", "SpikeLevel", "BombLevel"): each
// boost of that kind fills a fifth of the bar, sliding at 0.75 per second
// after a one-second hold; at six the level ("LV" + name) goes up and the
// count restarts at 0.
#pragma once
#include <string>

#include "platform/engine.h"

namespace tw {

class BoostLevels : public Behaviour {
 public:
  int MyLvInt = 0;         // the stored count read at the last refresh
  Ref<Text> lvText;        // shows the level number
  Ref<UiImage> FillImg;    // the bar, 0..1
  bool CanBehave = false;  // the bar may move; false for 1 s after each refresh

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();

  void SetData();     // a refresh: level, bar start and aim from the store
  void ResData();     // level bookkeeping: a count of 6 or more raises the level
  void BehaveWait();  // the scheduled call "BehaveWait": lets the bar move again

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  // Composed once from the object name, so the steps never build strings.
  std::string countKey_, levelKey_, fillKey_;
};

}  // namespace tw
