/*
 * Each frame, after the Update calls, tests whether the selected button could be pressed and
 * either hides the ring or fits its four bars around that button. The last button and rectangle
 * are remembered, so the bars are laid out again only when one of them changes.
 */
#include "game/screens/FocusRing.h"

namespace tw {

namespace {

bool SameRect(const Widget::Rect& a, const Widget::Rect& b) {
  return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

}  // namespace

void FocusRing::LateUpdate() {
  GameObject* selected = UI().Selected();
  Button* button = selected ? selected->GetComponent<Button>() : nullptr;
  const bool pressable = button && selected->ActiveInHierarchy() && button->interactable &&
                         button->Enabled() && UI().Uncovered(*selected, *button);
  if (!pressable) {
    // Forgetting the button forces a fresh layout when the ring next appears.
    shown_ = nullptr;
    if (Ring && Ring->ActiveSelf()) Ring->SetActive(false);
    return;
  }
  const Widget::Rect r = button->CanvasRect();
  if (Ring && !Ring->ActiveSelf()) Ring->SetActive(true);
  if (shown_.Get() == button && SameRect(r, rect_)) return;  // buttons may pulse: follow them
  shown_ = button;
  rect_ = r;
  if (!Ring || Bars.size() < 4) return;
  // A button 100 wide and 40 high gives w = 122 and h = 62; the side bars then centre at 58.5,
  // leaving their inner edges 6 from the button.
  const float w = r.maxX - r.minX + 2 * (kGap + kThickness);
  const float h = r.maxY - r.minY + 2 * (kGap + kThickness);
  const Vec3 centre{(r.minX + r.maxX) / 2, (r.minY + r.maxY) / 2, 0};
  Ring->GetTransform().SetLocalPosition(centre);
  const float dx = w / 2 - kThickness / 2, dy = h / 2 - kThickness / 2;
  const Vec3 places[4] = {{0, dy, 0}, {0, -dy, 0}, {-dx, 0, 0}, {dx, 0, 0}};
  const Vec3 sizes[4] = {
      {w, kThickness, 0}, {w, kThickness, 0}, {kThickness, h, 0}, {kThickness, h, 0}};
  for (size_t i = 0; i < 4; ++i)
    if (UiImage* bar = Bars[i].Get()) {
      bar->GetTransform().SetLocalPosition(places[i]);
      bar->size = sizes[i];
    }
}

}  // namespace tw
