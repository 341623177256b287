// UI widgets on canvases, in canvas units (720 x 1280, origin at the centre,
// y up; a widget's transform gives its centre and its size is in `size`), and
// the event system: hit-testing, the selected element, clicks and drags.
//
// Selection rule: a press on a selectable element (an interactable button, an
// input field) selects it; a press anywhere else clears the selection. A click
// fires on release over the element that took the press, if it is still
// active and interactable. Drags go to the first drag handler at or above the
// pressed element; a button that hands its press to a drag loses its click.
// Keys go to the selection: Enter presses a selected button as a click would;
// a selected input field takes typing, Backspace, Left and Right at its caret,
// and Enter ends its editing.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core.h"
#include "platform/fixed_list.h"
#include "platform/image.h"
#include "platform/input.h"

namespace tw {

// The screen's shape in canvas units. The width is always 720; a phone taller
// than 9:16 makes the canvas taller instead (1280 at 9:16, 1600 at 9:20), and
// the safe-area insets keep what is anchored clear of a notch or a home bar.
struct ScreenShape {
  float height = kCanvasHeight;
  float insetTop = 0, insetBottom = 0;
  bool operator==(const ScreenShape&) const = default;

  // The tallest canvas, a 9:21 screen's.
  static constexpr float kTallest = kCanvasWidth * 21 / 9;
  // The canvas height, in whole canvas pixels, for a screen or window `w` x
  // `h` (any unit): 1280 from 9:16 wider (bars at the sides), growing with
  // the shape up to 9:21, 1680 above that (bars above and below).
  static float HeightFor(int w, int h);
};

// Keeps its object at an edge of a screen taller than 9:16: Top and Bottom
// move it by half of the extra height, less the safe-area inset on that side;
// Cover grows its widget (a backdrop, a full-screen shade) evenly so that it
// still covers the whole screen. On a 720 x 1280 screen without insets it
// changes nothing.
class ScreenAnchor : public Component {
 public:
  enum class Edge { Top, Bottom, Cover };
  Edge edge = Edge::Top;

  ScreenAnchor() = default;
  explicit ScreenAnchor(Edge e) : edge(e) {}

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  friend class UiSystem;
  void Place(const ScreenShape& s);
  float shift_ = 0;  // how far it has moved its object up
  float grow_ = 1;   // how much it has grown its widget
};

// The root of a tree of widgets drawn over the world.
class Canvas : public Component {
 public:
  int sortingOrder = 0;  // higher canvases draw on top and take presses first
  Canvas() = default;
  explicit Canvas(int order) : sortingOrder(order) {}
};

class Widget : public Component {
 public:
  Vec3 size{100, 100, 0};     // width and height in canvas units
  bool raycastTarget = true;  // takes presses

  struct Rect {
    float minX, minY, maxX, maxY;
    bool Contains(Vec3 p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
  };
  Rect CanvasRect() const;  // scaled by the transforms above it
};

class Graphic : public Widget {
 public:
  Color color = Color::White();
};

class Text : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  float fontSize = 40;  // canvas units
  Align align = Align::Center;
  bool bold = true;

  std::string_view Value() const { return static_.data() ? static_ : std::string_view(owned_); }
  void SetText(std::string t) {
    if (t == Value()) return;
    owned_ = std::move(t);
    static_ = {};
    ++revision_;
  }
  // Text that outlives the label, such as a literal of the scene: kept by
  // reference, so that the many fixed labels of a scene cost no copy.
  void SetStaticText(std::string_view t) {
    if (t == Value()) return;
    owned_.clear();
    static_ = t.data() ? t : std::string_view("");
    ++revision_;
  }
  // Changes whenever the text does: backends redraw their cached label then.
  uint32_t Revision() const { return revision_; }

 private:
  std::string owned_;        // the text given as a string
  std::string_view static_;  // or the static text, when it has one
  uint32_t revision_ = 0;
};

class UiImage : public Graphic {
 public:
  enum class Fill { None, Horizontal, Vertical, Radial360 };
  SpriteRef sprite;
  Fill fill = Fill::None;
  int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 top

  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float v) { fillAmount_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  // The size of its sprite, one canvas unit per pixel.
  void SetNativeSize();

 private:
  float fillAmount_ = 1;
};

class Button : public Widget {
 public:
  bool interactable = true;

  static constexpr size_t kMaxBound = 4;

  void AddListener(std::function<void()> f) { onClick_.push_back(std::move(f)); }
  // Binds the click to a named operation of a behaviour (the scene's way),
  // held in the button so that a scene's buttons cost no heap. The name is
  // kept, not copied: give a literal.
  void Bind(Behaviour& target, std::string_view operation);
  // What a release over the button does: the bound operations in the order
  // bound, then the listeners.
  void Click();
  bool Pressed() const { return pressed_; }
  std::vector<std::string_view> BoundOperations() const;

 private:
  friend class UiSystem;
  struct Binding {
    Ref<Behaviour> target;
    std::string_view operation;
  };
  FixedList<Binding, kMaxBound> bound_;
  std::vector<std::function<void()>> onClick_;
  bool pressed_ = false;
};

class InputField : public Widget {
 public:
  std::string placeholder;
  int characterLimit = 0;  // 0 = no limit
  bool interactable = true;

  const std::string& Value() const { return text_; }
  void SetText(std::string t);  // the caret goes to the end
  bool Focused() const;
  // Where typing goes: a byte offset into Value(), always on a character boundary.
  size_t Caret() const { return caret_; }
  void OnEndEdit(std::function<void(const std::string&)> f) { endEdit_.push_back(std::move(f)); }

 private:
  friend class UiSystem;
  void Type(const std::string& utf8);
  void Backspace();
  void MoveCaret(int step);  // one character left (-1) or right (+1)
  void EndEdit();
  std::string text_;
  size_t caret_ = 0;
  std::vector<std::function<void(const std::string&)>> endEdit_;
};

class Scrollbar : public Widget {
 public:
  bool vertical = false;
  float handleSize = 0.2f;  // 0..1 of the track
  float Value() const { return value_; }
  void SetValue(float v);
  void OnValueChanged(std::function<void(float)> f) { changed_.push_back(std::move(f)); }

 private:
  float value_ = 0;
  std::vector<std::function<void(float)>> changed_;
};

// A viewport over a larger `content` child that the pointer drags. The normalised
// position runs 0..1 (horizontal: 0 left edge, 1 right edge).
class ScrollRect : public Widget, public DragHandler {
 public:
  Ref<GameObject> content;
  bool horizontal = true, vertical = false;
  Ref<Scrollbar> horizontalScrollbar;

  float HorizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  bool Dragging() const { return dragging_; }

  void OnBeginDrag(const PointerEvent&) override { dragging_ = true; }
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent&) override { dragging_ = false; }

 private:
  float Slack() const;  // how far the content can move sideways
  bool dragging_ = false;
};

class UiSystem {
 public:
  // The event system's currently selected element, or none.
  GameObject* Selected() const { return selected_.Get(); }
  void SetSelected(GameObject* go);

  // Widgets in drawing order (canvas order, then hierarchy order); the last
  // one drawn is the first to take a press.
  void CollectWidgets(std::vector<Widget*>& out) const;
  // The widget a press at `p` would land on.
  Widget* HitTest(Vec3 p) const;
  // Whether a press at the middle of `go`'s widget `w` would reach `go`: it is
  // not covered there by a panel or anything else that takes presses.
  bool Uncovered(const GameObject& go, const Widget& w) const;

  // The screen the canvas is laid out for; setting it places every anchor again.
  const ScreenShape& Screen() const { return screen_; }
  void SetScreen(const ScreenShape& s);

 private:
  friend class Engine;
  friend class ScreenAnchor;
  explicit UiSystem(Engine& e) : engine_(e) {
    scratch_.reserve(256);
    anchors_.reserve(32);
  }
  void PointerDown(Vec3 p);
  void PointerMove(Vec3 p);
  void PointerUp(Vec3 p);
  void TypeText(const std::string& t);
  void Key(tw::Key k);

  Engine& engine_;
  Ref<GameObject> selected_, pressed_;
  Ref<Component> dragTarget_;
  DragHandler* dragHandler_ = nullptr;  // valid while dragTarget_ is
  bool dragging_ = false;
  Vec3 pressPos_, lastPos_;
  mutable std::vector<Widget*> scratch_;
  ScreenShape screen_;
  std::vector<ScreenAnchor*> anchors_;  // the active ones
};

}  // namespace tw
