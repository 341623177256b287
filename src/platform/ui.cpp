/*
 * Turns raw pointer and key input into selection, clicks, drags and text edits on a tree of
 * widgets, and refits anchored objects when the screen shape changes. Each hit test flattens the
 * active canvases into one list in drawing order and searches it from the end, so what is drawn
 * last is hit first. A press records a selection, a pressed object and a drag target. Later moves
 * and the release work from that record, held through references that are checked before use
 * because handlers may destroy objects between events.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace tw {

static constexpr float kDragThreshold = 10;  // canvas units before a press becomes a drag

// The scale's sign is dropped, so a mirrored widget still has its minimum below its maximum: width
// 100 at scale -2 reaches 100 units to each side of the centre.
Widget::Rect Widget::CanvasRect() const {
  Vec3 c = GetTransform().Position(), s = GetTransform().LossyScale();
  float hw = std::fabs(size.x * s.x) * 0.5f, hh = std::fabs(size.y * s.y) * 0.5f;
  return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

// A 1080 x 2400 screen gives 720 * 2400 / 1080 = 1600. A 1920 x 1080 window gives 405, which is
// raised to 1280. An empty size counts as the standard height.
float ScreenShape::HeightFor(int w, int h) {
  if (w <= 0 || h <= 0) return kCanvasHeight;
  const float tall = std::round(kCanvasWidth * static_cast<float>(h) / static_cast<float>(w));
  return std::clamp(tall, kCanvasHeight, kTallest);
}

void ScreenAnchor::EngineEnable() {
  UiSystem& ui = GetEngine().UI();
  ui.anchors_.push_back(this);
  // SetScreen reaches registered anchors only, so one enabled later must catch up with the current
  // shape here. Its earlier shift or growth stays applied while disabled, and Place adds just the
  // difference.
  Place(ui.screen_);
}

void ScreenAnchor::EngineDisable() { std::erase(GetEngine().UI().anchors_, this); }

void ScreenAnchor::Place(const ScreenShape& s) {
  if (edge == Edge::Cover) {
    // Growth is relative to what was applied before: going from height 1600 to 1680 multiplies the
    // size by 1.3125 / 1.25 = 1.05.
    const float grow = std::max(1.0f, s.height / kCanvasHeight);
    if (grow == grow_) return;
    if (auto* w = GetGameObject().GetComponent<Widget>()) {
      w->size.x *= grow / grow_;
      w->size.y *= grow / grow_;
    }
    grow_ = grow;
    return;
  }
  // At height 1600 the extra is 160 on each side. With a top inset of 40, Top moves up by 120;
  // with a bottom inset of 30, Bottom moves by -130.
  const float extra = (s.height - kCanvasHeight) / 2;
  const float shift = edge == Edge::Top ? extra - s.insetTop : s.insetBottom - extra;
  if (shift == shift_) return;
  Transform& t = GetTransform();
  Vec3 p = t.LocalPosition();
  // Adding the difference, not setting a position, keeps movement that other code has given the
  // object.
  p.y += shift - shift_;
  t.SetLocalPosition(p);
  shift_ = shift;
}

void UiSystem::SetScreen(const ScreenShape& s) {
  if (s == screen_) return;
  screen_ = s;
  for (size_t i = 0; i < anchors_.size(); ++i) anchors_[i]->Place(s);
}

void UiImage::SetNativeSize() {
  if (sprite && sprite->image)
    size = {static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height()), 0};
}

void Button::Bind(Behaviour& target, std::string_view operation) {
  TW_CHECK(bound_.size() < kMaxBound, "a button takes at most four bound operations");
  bound_.push_back({&target, operation});
}

void Button::Click() {
  // An operation or listener may destroy this button or load a scene; the
  // button stays alive in the engine until the end of the frame, so the
  // loops are safe.
  for (size_t i = 0; i < bound_.size(); ++i)
    if (Behaviour* b = bound_[i].target.Get()) b->Call(bound_[i].operation);
  for (size_t i = 0; i < onClick_.size(); ++i) onClick_[i]();
}

std::vector<std::string_view> Button::BoundOperations() const {
  std::vector<std::string_view> ops;
  for (const Binding& b : bound_) ops.push_back(b.operation);
  return ops;
}

void InputField::SetText(std::string t) {
  if (characterLimit > 0 && static_cast<int>(t.size()) > characterLimit)
    t.resize(static_cast<size_t>(characterLimit));
  text_ = std::move(t);
  caret_ = text_.size();
}

bool InputField::Focused() const { return GetEngine().UI().Selected() == &GetGameObject(); }

// UTF-8 bytes after the first of a character have the form 10xxxxxx: in C3 A9, A9 is a
// continuation and C3 is not.
static bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void InputField::Type(const std::string& utf8) {
  // Whole characters only: a limit never cuts one in half.
  size_t n = 0;
  while (n < utf8.size()) {
    size_t len = 1;
    while (n + len < utf8.size() && Continuation(utf8[n + len])) ++len;
    // The first character that does not fit ends the typing; the rest of the input is dropped even
    // if a shorter character in it would fit.
    if (characterLimit > 0 && static_cast<int>(text_.size() + len) > characterLimit) break;
    text_.insert(caret_, utf8, n, len);
    caret_ += len;
    n += len;
  }
}

void InputField::Backspace() {
  // Drop the character before the caret, continuation bytes included.
  size_t start = caret_;
  while (start > 0 && Continuation(text_[start - 1])) --start;
  // The loop stops just after the lead byte, so one more step takes that in. With the caret at 3
  // behind 61 C3 A9, start goes to 2, then 1, and two bytes are erased. At caret 0 nothing is
  // erased.
  if (start > 0) --start;
  text_.erase(start, caret_ - start);
  caret_ = start;
}

// Just the sign of `step` counts. Either way the caret passes over continuation bytes until it
// rests on a lead byte or an end of the text.
void InputField::MoveCaret(int step) {
  if (step < 0 && caret_ > 0) {
    --caret_;
    while (caret_ > 0 && Continuation(text_[caret_])) --caret_;
  } else if (step > 0 && caret_ < text_.size()) {
    ++caret_;
    while (caret_ < text_.size() && Continuation(text_[caret_])) ++caret_;
  }
}

void InputField::EndEdit() {
  for (auto& f : endEdit_) f(text_);
}

void Scrollbar::SetValue(float v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  // An unchanged value notifies nobody, which also ends the recursion when a handler sets the same
  // value again.
  if (v == value_) return;
  value_ = v;
  for (auto& f : changed_) f(value_);
}

// Content 1000 wide in a viewport 600 wide has a slack of 400. Missing content, content without a
// widget, or content that fits gives 0.
float ScrollRect::Slack() const {
  auto* w = content ? content->GetComponent<Widget>() : nullptr;
  if (!w) return 0;
  return std::max(0.0f, w->size.x - size.x);
}

float ScrollRect::HorizontalNormalizedPosition() const {
  float slack = Slack();
  if (slack <= 0 || !content) return 0;
  // At 0 the content's left edge meets the viewport's left edge.
  float x = content->GetTransform().LocalPosition().x;
  // With a slack of 400, x runs from 200 at the left edge to -200 at the right, so x = 100 gives
  // 0.25.
  return Clamp01((slack * 0.5f - x) / slack);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  if (!content) return;
  float slack = Slack();
  Vec3 p = content->GetTransform().LocalPosition();
  // The inverse of the getter. Without slack, the content is centred at x = 0 whatever `v` is.
  content->GetTransform().SetLocalPosition({slack * 0.5f - Clamp01(v) * slack, p.y, p.z});
  if (horizontalScrollbar) horizontalScrollbar->SetValue(HorizontalNormalizedPosition());
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  if (!content || !horizontal) return;
  float slack = Slack();
  Vec3 p = content->GetTransform().LocalPosition();
  float x = std::clamp(p.x + e.delta.x, -slack * 0.5f, slack * 0.5f);
  content->GetTransform().SetLocalPosition({x, p.y, p.z});
  if (horizontalScrollbar) horizontalScrollbar->SetValue(HorizontalNormalizedPosition());
}

// ---------------------------------------------------------------- UiSystem

void UiSystem::SetSelected(GameObject* go) {
  GameObject* old = selected_.Get();
  if (old == go) return;
  // The selection changes before EndEdit runs, so a handler that asks sees the field as no longer
  // focused.
  selected_ = go;
  if (old)
    if (auto* f = old->GetComponent<InputField>()) f->EndEdit();
}

// Parents come before their children, so children draw over them. An inactive object hides its
// whole subtree, while a disabled widget is left out alone and its children are still visited.
static void CollectTree(Transform& t, std::vector<Widget*>& out) {
  GameObject& go = t.GetGameObject();
  if (!go.ActiveInHierarchy()) return;
  for (auto& c : go.Components())
    if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->Enabled()) out.push_back(w);
  for (int i = 0; i < t.ChildCount(); ++i) CollectTree(*t.GetChild(i), out);
}

void UiSystem::CollectWidgets(std::vector<Widget*>& out) const {
  out.clear();
  auto& canvases = engine_.canvases_;
  std::vector<Canvas*>& sorted = engine_.canvasScratch_;
  sorted.clear();
  for (Canvas* c : canvases)  // a destroyed canvas leaves a hole until the list is squeezed
    if (c && c->IsActiveAndEnabled()) sorted.push_back(c);
  // An insertion sort: stable like std::stable_sort, but with no buffer to
  // allocate every frame, and there are only ever a few canvases.
  for (size_t i = 1; i < sorted.size(); ++i)
    for (size_t j = i; j > 0 && sorted[j]->sortingOrder < sorted[j - 1]->sortingOrder; --j)
      std::swap(sorted[j], sorted[j - 1]);
  for (Canvas* c : sorted) CollectTree(c->GetTransform(), out);
}

Widget* UiSystem::HitTest(Vec3 p) const {
  // Each call refills the shared scratch list, so its contents hold only until the next hit test.
  CollectWidgets(scratch_);
  for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it)
    if ((*it)->raycastTarget && (*it)->CanvasRect().Contains(p)) return *it;
  return nullptr;
}

template <class F>
static GameObject* FirstAbove(GameObject* go, F pred) {
  for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent())
    if (pred(t->GetGameObject())) return &t->GetGameObject();
  return nullptr;
}

static bool Selectable(GameObject& g) {
  // A button decides alone for its object. When it is not interactable, the search in FirstAbove
  // goes on to the parents.
  if (auto* b = g.GetComponent<Button>()) return b->interactable && b->Enabled();
  if (auto* f = g.GetComponent<InputField>()) return f->interactable && f->Enabled();
  return false;
}

bool UiSystem::Uncovered(const GameObject& go, const Widget& w) const {
  const Widget::Rect r = w.CanvasRect();
  Widget* hit = HitTest({(r.minX + r.maxX) / 2, (r.minY + r.maxY) / 2, 0});
  // The hit may be a child, such as a label on the button, so it is resolved upwards the same way
  // a press is.
  return hit && FirstAbove(&hit->GetGameObject(), Selectable) == &go;
}

void UiSystem::PointerDown(Vec3 p) {
  Widget* hit = HitTest(p);
  GameObject* go = hit ? &hit->GetGameObject() : nullptr;
  GameObject* sel = FirstAbove(go, Selectable);
  SetSelected(sel);
  pressed_ = sel ? sel : go;
  if (sel)
    if (auto* b = sel->GetComponent<Button>()) b->pressed_ = true;
  dragTarget_ = nullptr;
  dragHandler_ = nullptr;
  // The search starts at the object hit, not at the selectable one. A press on a button inside a
  // scroll view therefore arms both, and the distance moved decides between click and drag.
  for (Transform* t = go ? &go->GetTransform() : nullptr; t && !dragHandler_; t = t->Parent())
    for (auto& c : t->GetGameObject().Components())
      if (auto* h = dynamic_cast<DragHandler*>(c.get()); h && c->IsActiveAndEnabled()) {
        dragTarget_ = c.get();
        dragHandler_ = h;
        break;
      }
  dragging_ = false;
  pressPos_ = lastPos_ = p;
}

void UiSystem::PointerMove(Vec3 p) {
  Vec3 delta = p - lastPos_;
  lastPos_ = p;
  if (!dragTarget_) return;
  PointerEvent e{p, pressPos_, delta};
  if (!dragging_) {
    if ((p - pressPos_).Magnitude() < kDragThreshold) return;
    dragging_ = true;
    // The first drag event carries the whole way from the press, so the units spent below the
    // threshold are not lost: two moves of 6 in one direction give a first delta of 12.
    e.delta = p - pressPos_;
    if (GameObject* g = pressed_.Get())
      if (auto* b = g->GetComponent<Button>()) b->pressed_ = false;
    dragHandler_->OnBeginDrag(e);
  }
  // Checked again because OnBeginDrag may have destroyed the target, which would leave
  // dragHandler_ dangling.
  if (dragTarget_) dragHandler_->OnDrag(e);
}

void UiSystem::PointerUp(Vec3 p) {
  GameObject* go = pressed_.Get();
  pressed_ = nullptr;
  // A release that ends a drag returns before the click test, so it never clicks, even over the
  // button that was pressed.
  if (dragging_) {
    dragging_ = false;
    if (dragTarget_) dragHandler_->OnEndDrag({p, pressPos_, p - lastPos_});
    if (go)
      if (auto* b = go->GetComponent<Button>()) b->pressed_ = false;
    dragTarget_ = nullptr;
    return;
  }
  dragTarget_ = nullptr;
  if (!go) return;
  auto* b = go->GetComponent<Button>();
  if (!b) return;
  b->pressed_ = false;
  if (go->ActiveInHierarchy() && b->interactable && b->Enabled() && b->CanvasRect().Contains(p))
    b->Click();
}

void UiSystem::TypeText(const std::string& t) {
  if (GameObject* g = selected_.Get())
    if (auto* f = g->GetComponent<InputField>()) f->Type(t);
}

// The enum is written tw::Key because inside this class plain Key names the method.
void UiSystem::Key(tw::Key k) {
  GameObject* g = selected_.Get();
  if (!g) return;
  if (auto* f = g->GetComponent<InputField>()) {
    switch (k) {
      case tw::Key::Backspace:
        f->Backspace();
        break;
      case tw::Key::Left:
        f->MoveCaret(-1);
        break;
      case tw::Key::Right:
        f->MoveCaret(+1);
        break;
      case tw::Key::Enter:
        // Clearing the selection is what ends the edit: SetSelected calls the field's EndEdit.
        SetSelected(nullptr);
        break;
      default:
        break;
    }
    return;
  }
  // Enter presses the selected button, as a click on it would: not once a
  // panel has come up over it.
  if (k != tw::Key::Enter) return;
  if (auto* b = g->GetComponent<Button>();
      b && g->ActiveInHierarchy() && b->interactable && b->Enabled() && Uncovered(*g, *b))
    b->Click();
}

}  // namespace tw
