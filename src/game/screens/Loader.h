// The loading screen's progress bar: `incrFloat` grows in random steps on a
// self-rescheduling timer ("increaser"), the fill follows it at no more than
// half the bar a second, the label shows "Loading... N%", and once the bar is
// full the home scene "2.Home" opens 0.4 to 1.5 s later ("sceneLoad"). All on
// game time: at time scale 0 it stands still.
#pragma once
#include "platform/engine.h"

namespace tw {

class Loader : public Behaviour {
 public:
  Ref<UiImage> fillImg;  // looked up on this object before the first frame
  float incrFloat = 0;   // where the bar is heading; may pass 1
  Ref<Text> Indicator;   // the percentage label, set by the scene
  bool loopOnce = false;

  // What scheduled calls, animation events and buttons call by name.
  static std::span<const Operation> Operations();
  void increaser();
  void sceneLoad();

  void Start() override;
  void Update() override;

 private:
  int shownPercent_ = -1;  // what the label says, so it is rewritten only on a change
};

}  // namespace tw
