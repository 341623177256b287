// The ring around the button that Enter presses: the selected one, which is
// the button last pressed. Four thin bars drawn over the menus, hidden while
// no button Enter could press is selected (none yet, one gone, one switched
// off). The bars take no presses.
#pragma once
#include "platform/engine.h"
#include "platform/fixed_list.h"

namespace tw {

class FocusRing : public Behaviour {
 public:
  static constexpr float kGap = 6;        // between the button's edge and the ring
  static constexpr float kThickness = 5;  // of each bar
  Ref<GameObject> Ring;                   // the bars' parent, a child of this object
  FixedList<Ref<UiImage>, 4> Bars;        // top, bottom, left, right

  // The button the ring shows, or none.
  const Button* Showing() const { return shown_.Get(); }

  void LateUpdate() override;

 private:
  Ref<Button> shown_;
  Widget::Rect rect_{};
};

}  // namespace tw
