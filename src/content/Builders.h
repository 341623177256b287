// Small helpers that keep the scene and template builders reading like scene
// files: an object with its place in the tree, a sprite, a trigger volume, an
// animation clip, a label, an image. Private to src/content/.
//   GameObject& body = build::Obj(e, "Body", &root, {1.1f, 0});
//   build::AddSprite(body, art.bird, order::kBird);
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/Languages.h"
#include "game/screens/FocusRing.h"
#include "platform/engine.h"

namespace tw::build {

// Drawing order of everything in the world, back to front.
namespace order {
inline constexpr int kBackdrop = -60;  // + the layer's position, far to near
inline constexpr int kThrower = -2;    // the throwers cling to the walls' outer faces, half hidden
inline constexpr int kWall = 0;
inline constexpr int kDecor = 1;
inline constexpr int kGround = 2;
inline constexpr int kRope = 3;
inline constexpr int kRoof = 4;
inline constexpr int kCritter = 6;  // squirrel, running ninja
inline constexpr int kBird = 7;
inline constexpr int kProjectile = 8;
inline constexpr int kPickup = 9;
inline constexpr int kHit = 10;
inline constexpr int kFoot = 19;
inline constexpr int kPlayer = 20;
inline constexpr int kBubble = 21;
inline constexpr int kAura = 22;
}  // namespace order

// A new object under `parent` (none: a root) at local position `pos`.
inline GameObject& Obj(Engine& e, std::string_view name, GameObject* parent = nullptr,
                       Vec3 pos = {}) {
  GameObject& go = e.Create(name, parent);
  go.GetTransform().SetLocalPosition(pos);
  return go;
}

inline SpriteRenderer& AddSprite(GameObject& go, const SpriteRef& sprite, int sortingOrder,
                                 Color tint = Color::White()) {
  auto& r = go.AddComponent<SpriteRenderer>(sprite, sortingOrder);
  r.color = tint;
  return r;
}

// A plain rectangle of `size` world units from the 1x1-unit white sprite.
inline SpriteRenderer& Rect(GameObject& go, const SpriteRef& white, Vec3 size, int sortingOrder,
                            Color tint) {
  auto& r = AddSprite(go, white, sortingOrder, tint);
  r.size = size;
  return r;
}

inline Collider2D& Box(GameObject& go, Vec3 size, Vec3 offset = {}) {
  return go.AddComponent<Collider2D>(
      Collider2D::Def{.shape = Collider2D::Shape::Box, .size = size, .offset = offset});
}

inline Collider2D& Circle(GameObject& go, float radius, Vec3 offset = {}) {
  return go.AddComponent<Collider2D>(
      Collider2D::Def{.shape = Collider2D::Shape::Circle, .radius = radius, .offset = offset});
}

inline std::shared_ptr<AnimClip> Clip(std::string name, float length, bool loop) {
  return std::make_shared<AnimClip>(
      AnimClip{.name = std::move(name), .length = length, .loop = loop});
}

inline Animator& Animate(GameObject& go, ClipList states, bool enabled = true) {
  return go.AddComponent<Animator>(std::move(states), enabled);
}

// ---- UI, in canvas units

// A text with no words yet.
inline Text& TextBox(GameObject& go, float fontSize, Color color, Vec3 size) {
  auto& t = go.AddComponent<Text>();
  t.fontSize = fontSize;
  t.color = color;
  t.size = size;
  t.raycastTarget = false;
  return t;
}

inline Text& Label(GameObject& go, std::string text, float fontSize, Color color, Vec3 size) {
  Text& t = TextBox(go, fontSize, color, size);
  t.SetText(std::move(text));
  return t;
}

// A label that follows the chosen language; `texts` are its six texts.
inline Text& LocalLabel(GameObject& go, const Localised& texts, float fontSize, Color color,
                        Vec3 size) {
  Text& t = TextBox(go, fontSize, color, size);
  Localise(t, texts);
  return t;
}
inline Text& LocalLabel(Engine& e, const char* name, GameObject& parent, Vec3 pos,
                        const Localised& texts, float fontSize, Color color, Vec3 size) {
  return LocalLabel(Obj(e, name, &parent, pos), texts, fontSize, color, size);
}

inline UiImage& AddImage(GameObject& go, const SpriteRef& sprite, Vec3 size,
                         Color tint = Color::White()) {
  auto& img = go.AddComponent<UiImage>();
  img.sprite = sprite;
  img.size = size;
  img.color = tint;
  img.raycastTarget = false;
  return img;
}

// A button over its picture, its object named after the operation it calls on
// `target` (what scripts press by name); bound when `target` offers it.
inline Button& ActionButton(Engine& e, const char* op, GameObject& parent, Vec3 pos,
                            const SpriteRef& sprite, Vec3 size, Behaviour& target) {
  GameObject& go = Obj(e, op, &parent, pos);
  AddImage(go, sprite, size);
  auto& b = go.AddComponent<Button>();
  b.size = size;
  if (target.HasOperation(op)) b.Bind(target, op);
  return b;
}

// The ring around the button Enter presses, over everything else on the
// canvas: call once the canvas has all its panels.
inline FocusRing& AddFocusRing(Engine& e, GameObject& canvas, const SpriteRef& white, Color color) {
  GameObject& holder = Obj(e, "FocusRing", &canvas);
  auto& ring = holder.AddComponent<FocusRing>();
  GameObject& bars = Obj(e, "Ring", &holder);
  for (const char* name : {"Top", "Bottom", "Left", "Right"})
    ring.Bars.push_back(&AddImage(Obj(e, name, &bars), white, {1, 1}, color));
  ring.Ring = &bars;
  bars.SetActive(false);
  return ring;
}

}  // namespace tw::build
