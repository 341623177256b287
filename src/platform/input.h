// Input as the game sees it: one primary pointer (mouse and touch alike) in
// canvas units (720 x 1280, origin at the centre, y up), and named keys.
// Backends and scripts queue events; the engine applies them in its input
// phase, before the frame's updates.
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"

namespace tw {

enum class Key { None, Back, Space, Up, Enter, Backspace, Left, Right, F11 };

struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, Tap, KeyDown, Text };
  Kind kind;
  float x = 0, y = 0;  // canvas units
  Key key = Key::None;
  std::string text = {};
};

inline constexpr float kCanvasWidth = 720, kCanvasHeight = 1280;

class InputState {
 public:
  InputState() {
    queue_.reserve(16);
    frame_.reserve(16);
    keys_.reserve(8);
  }

  // The primary pointer's button went down in this frame (a tap).
  bool PointerDown() const { return pressed_; }
  bool PointerUp() const { return released_; }
  bool PointerHeld() const { return held_; }
  Vec3 PointerPosition() const { return pos_; }
  // The key went down in this frame.
  bool KeyDown(Key k) const {
    for (Key down : keys_)
      if (down == k) return true;
    return false;
  }

  // Queues an event for the next input phase. Not for behaviours.
  void Push(InputEvent e) { queue_.push_back(std::move(e)); }
  // Converts canvas pixels from the top-left (as in screenshots) of a screen
  // `height` canvas pixels tall to canvas units.
  static Vec3 FromPixels(float px, float py, float height = kCanvasHeight) {
    return {px - kCanvasWidth / 2, height / 2 - py, 0};
  }

 private:
  friend class Engine;
  friend class UiSystem;
  std::vector<InputEvent> queue_, frame_;
  std::vector<Key> keys_;
  bool pressed_ = false, released_ = false, held_ = false;
  Vec3 pos_;
};

}  // namespace tw
