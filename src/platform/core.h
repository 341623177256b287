// The object model: game objects with names, tags, active flags, a transform
// and components; behaviours with their lifecycle hooks; handles that read as
// absent once their target is destroyed.
//
//   GameObject& go = engine.Create("Bird");
//   auto& bird = go.AddComponent<BirdController>();
//   Ref<GameObject> keep = &go;      // empty after engine.Destroy(go) has taken effect
//
// Sections: handles · transforms · components · game objects · behaviours.
#pragma once
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/check.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace tw {

class Engine;
class GameObject;
class Collider2D;
class Clock;
class Prefs;
class Random;
class Log;
class SceneManager;
class AppServices;
class InputState;
class UiSystem;
class PhysicsWorld;
class Behaviour;
namespace detail {
class Pool;
class EngineAccess;
template <class T>
inline constexpr char kPoolKey = 0;  // its address names T's storage pool
}  // namespace detail

// ---------------------------------------------------------------- handles

// Shared between an object and its handles; `alive` drops when the engine
// destroys the object.
struct Anchor {
  bool alive = true;
};

class Object {
 public:
  Object() = default;
  virtual ~Object() {
    if (anchor_) anchor_->alive = false;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  bool Alive() const { return anchor_ && anchor_->alive; }

 private:
  template <class T>
  friend class Ref;
  friend class Engine;
  // Given by the engine as it makes the object (anchors of destroyed objects
  // that no handle holds any more are handed out again).
  std::shared_ptr<Anchor> anchor_;
};

// A weak handle to a game object or component. Tests as false once the target
// is destroyed; calling through an absent handle is reported and stops.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p), a_(p ? static_cast<const Object*>(p)->anchor_ : nullptr) {
    TW_CHECK(!p || a_, "a reference to an object the engine has not finished making");
  }
  Ref(T& p) : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : p_(o.Get()), a_(p_ ? static_cast<const Object*>(p_)->anchor_ : nullptr) {}

  T* Get() const { return a_ && a_->alive ? p_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* p = Get();
    TW_CHECK(p, "call through an absent reference: its object was destroyed or never set");
    return p;
  }
  T& operator*() const { return *operator->(); }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() { *this = Ref(); }

 private:
  T* p_ = nullptr;
  std::shared_ptr<Anchor> a_;
};

// ---------------------------------------------------------------- transforms

// Row-major 3x3 matrix; enough for rotation and scale in 3D.
struct Mat3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 operator*(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Mat3 operator*(const Mat3& o) const;
  Mat3 Transposed() const;
  Mat3 Inverse() const;
  float Determinant() const;
  // Rotation from Euler degrees, applied about z, then x, then y.
  static Mat3 FromEuler(Vec3 degrees);
  static Mat3 Scale(Vec3 s);
  Vec3 ToEuler() const;  // of a pure rotation, in 0..360
};

class Component;
class Transform;

// Components live in the engine's per-type storage; this gives it back.
struct ComponentDelete {
  void operator()(Component* c) const;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDelete>;

namespace detail {
// What a frame's moves do not read of an object and its transform, kept in a
// record of its own so that the objects themselves sit 64 bytes apart and a
// loop over many of them reads one dense line each.
struct ObjectRest {
  ObjectRest(const std::string& name, const std::string& tag) : name(&name), tag(&tag) {}
  GameObject* owner = nullptr;
  Transform* parent = nullptr;
  Vec3 euler, scale{1, 1, 1};
  Mat3 rot;  // cached from euler
  std::vector<Transform*> children;
  const std::string* name;  // the engine's shared copies (see Engine::Create)
  const std::string* tag;
  std::string ownName;  // a name given by SetName
  std::vector<ComponentPtr> components;
};
}  // namespace detail

// Placement of an object: local position, rotation (Euler degrees) and scale
// relative to the parent; world values through the chain of parents.
// Children are ordered; the sibling position counts inactive siblings too.
class Transform {
 public:
  explicit Transform(detail::ObjectRest& rest) : rest_(&rest) {}
  GameObject& GetGameObject() const { return *rest_->owner; }

  Vec3 LocalPosition() const { return pos_; }
  void SetLocalPosition(Vec3 p) { pos_ = p; }
  Vec3 LocalEulerAngles() const { return rest_->euler; }
  void SetLocalEulerAngles(Vec3 degrees);
  Vec3 LocalScale() const { return rest_->scale; }
  void SetLocalScale(Vec3 s) { rest_->scale = s; }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Mat3 Rotation() const;     // world rotation, no scale
  Mat3 WorldLinear() const;  // world rotation and scale: what the parents do to a local offset
  Vec3 LossyScale() const;
  Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }
  Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }
  // Moves along the object's own axes (its world rotation, not its scale).
  void Translate(Vec3 delta) { pos_ += ToParentSpace(Rotation() * delta); }
  void TranslateWorld(Vec3 delta) { pos_ += ToParentSpace(delta); }
  // Turns about the object's own axes by Euler degrees.
  void Rotate(Vec3 degrees);

  Transform* Parent() const { return rest_->parent; }
  Transform* Root();
  // keepWorld: keep the world placement (recomputing the locals), else keep the locals.
  void SetParent(Transform* parent, bool keepWorld = true);
  int ChildCount() const { return static_cast<int>(rest_->children.size()); }
  Transform* GetChild(int index) const;
  // A direct child by name (inactive ones too); "a/b" walks down.
  Transform* Find(std::string_view name) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& other) const;  // itself or below `other`

 private:
  friend class Engine;
  friend class GameObject;
  Vec3 ToParentSpace(Vec3 worldDelta) const;

  Vec3 pos_;  // what a move reads, in its object's line with the engine pointer
  detail::ObjectRest* rest_;
};

// ---------------------------------------------------------------- components

class Component : public Object {
 public:
  GameObject& GetGameObject() const { return *owner_; }
  inline Transform& GetTransform() const;
  inline Engine& GetEngine() const;

  bool Enabled() const { return enabled_; }
  // Fires the enable/disable hooks when the effective state flips.
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;

 protected:
  // Engine hooks, run in the order the lifecycle rules give. Behaviours turn
  // them into Awake/OnEnable/OnDisable/OnDestroy; data components use them to
  // start or reset themselves.
  virtual void EngineAwake() {}
  virtual void EngineEnable() {}
  virtual void EngineDisable() {}
  virtual void EngineDestroy() {}

 private:
  friend class Engine;
  friend class GameObject;
  friend class PhysicsWorld;
  friend class Behaviour;
  friend struct ComponentDelete;
  GameObject* owner_ = nullptr;
  detail::Pool* pool_ = nullptr;  // where its storage goes back to
  uint32_t slot_ = 0;             // its place in the one engine list it joins on waking, if any
  bool enabled_ = true;
  bool awoken_ = false;
  bool behaviour_ = false;
};

// A named operation of a behaviour type: what scheduled calls, animation
// events and buttons call by name. A type offers its own in a table, from a
// static member `static std::span<const Operation> Operations();` that
// returns a static array: the name is kept, not copied (give a literal).
struct Operation {
  constexpr Operation() = default;
  template <class T>
  Operation(const char* n, void (T::*f)());  // defined below Behaviour
  const char* name = nullptr;
  void (Behaviour::*fn)() = nullptr;
};

// What the engine calls on a behaviour in each phase, found when it is added:
// a type that does not override Update is not visited in the Update phase.
struct PhaseEntry;
struct BehaviourHooks {
  // Runs entry `i` of a phase's list and those after it, up to `n`, that
  // share its call; returns the index after them. Behaviours of one type made
  // one after another sit side by side and run in one loop, each hook called
  // by its own type's name.
  using Fn = size_t (*)(std::vector<PhaseEntry>& list, size_t i, size_t n);
  Fn fixedUpdate = nullptr, update = nullptr, lateUpdate = nullptr;
  bool pause = false;                                    // overrides OnApplicationPause
  std::span<const Operation> (*operations)() = nullptr;  // the type's Operations, if any
};

// One behaviour of a phase, as the engine lists it: what to call, null while
// it does not run (not yet started, disabled or inactive), so that a phase
// walks one array of pairs.
struct PhaseEntry {
  BehaviourHooks::Fn fn;
  Behaviour* b;  // null once struck out
};
template <class T>
const BehaviourHooks& HooksOf();

// ---------------------------------------------------------------- game objects

class GameObject : public Object {
 public:
  // The engine makes objects with their records (see Engine::Create).
  GameObject(Engine& engine, detail::ObjectRest& rest);
  ~GameObject() override;

  const std::string& Name() const { return *Rest().name; }
  void SetName(std::string name) {
    Rest().ownName = std::move(name);
    Rest().name = &Rest().ownName;
  }
  const std::string& Tag() const { return *Rest().tag; }
  void SetTag(std::string_view tag);
  bool CompareTag(std::string_view tag) const { return *Rest().tag == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Engine& GetEngine() const { return *engine_; }

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
    detail::Pool& pool = StorageFor(&detail::kPoolKey<T>, sizeof(T), alignof(T));
    T* c = ::new (Take(pool)) T(std::forward<A>(args)...);
    static_cast<Component*>(c)->pool_ = &pool;
    if constexpr (std::is_base_of_v<Behaviour, T>) GiveState(*c, HooksOf<T>());
    Attach(ComponentPtr(c));
    return *c;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : Rest().components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const;  // this object first, then its subtree
  const std::vector<ComponentPtr>& Components() const { return Rest().components; }

  bool MarkedForDestroy() const { return doomed_; }

 private:
  friend class Engine;
  friend class Transform;
  void Attach(ComponentPtr c);
  void GiveState(Behaviour& b, const BehaviourHooks& hooks);  // its record, from a pool
  detail::Pool& StorageFor(const void* key, size_t size, size_t align);
  static void* Take(detail::Pool& pool);

  detail::ObjectRest& Rest() const { return *transform_.rest_; }

  // 64 bytes in all: what a frame's moves read (the engine, for its clock, and
  // the position) and the flags the engine tests, with the rest in the record.
  Engine* engine_;
  Transform transform_;
  uint32_t slot_ = 0;  // its place in the engine's list of objects
  bool activeSelf_ : 1 = true;
  bool activeInHierarchy_ : 1 = false;  // true once born and active with all ancestors
  bool born_ : 1 = false;               // its lifecycle has started
  bool waking_ : 1 = false;             // made in the build now ending; components not yet woken
  bool doomed_ : 1 = false;             // destruction is pending
  bool survives_ : 1 = false;           // kept across scene loads
};

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
Engine& Component::GetEngine() const { return owner_->GetEngine(); }

template <class T>
T* GameObject::GetComponentInChildren() const {
  if (auto* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_.ChildCount(); ++i)
    if (auto* t = transform_.GetChild(i)->GetGameObject().GetComponentInChildren<T>()) return t;
  return nullptr;
}

// ---------------------------------------------------------------- behaviours

// Pointer events for drag handlers, in canvas units.
struct PointerEvent {
  Vec3 position;       // where the pointer is now
  Vec3 pressPosition;  // where it went down
  Vec3 delta;          // movement since the last event
};

// Implemented by behaviours that take drags (a paged list, a scroll view).
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

// Game behaviours derive from this and override the hooks they need. The
// shortcuts below reach the engine context of the behaviour's object.
class Behaviour : public Component {
 public:
  Behaviour() { behaviour_ = true; }
  ~Behaviour() override;

  // Lifecycle hooks, in the order the engine calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider2D&) {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The app went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool) {}

  // Its type's operations (see Operation).
  bool HasOperation(std::string_view name) const;
  bool Call(std::string_view name);  // false (and an error line) when there is none

  // Scheduled calls by name, in game time. They keep running while the
  // behaviour is disabled or its object inactive.
  void Invoke(std::string_view name, float delay);
  void InvokeRepeating(std::string_view name, float delay, float period);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  void StartRoutine(Routine r);
  void StopAllRoutines();

  // Engine shortcuts.
  inline Clock& Time() const;  // the shortcuts are defined in engine.h
  Prefs& PlayerPrefs() const;
  Random& Rand() const;
  Log& Logger() const;
  InputState& Input() const;
  SceneManager& Scenes() const;
  AppServices& App() const;
  UiSystem& UI() const;
  PhysicsWorld& Physics2D() const;
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const;
  void Destroy(GameObject& obj, float delay = 0) const;
  void Destroy(GameObject* obj, float delay = 0) const {
    if (obj) Destroy(*obj, delay);
  }

  bool Started() const { return state_->started; }

 protected:
  void EngineAwake() override;
  void EngineEnable() override { OnEnable(); }
  void EngineDisable() override;
  void EngineDestroy() override;

 private:
  friend class Engine;
  friend class GameObject;
  const Operation* FindOp(std::string_view name) const;

  enum Phase { kStart, kFixedUpdate, kUpdate, kLateUpdate, kPause, kPhases };
  static constexpr uint32_t kUnlisted = ~uint32_t{0};
  // What the engine keeps of it, beside it rather than in it, so that a
  // behaviour's own fields share a cache line with its object pointer: a
  // frame's moves read those two and nothing of this.
  struct State {
    const BehaviourHooks* hooks;
    detail::Pool* pool;            // where this goes back to
    uint64_t cancelledBefore = 0;  // scheduled calls numbered below this are cancelled
    // Where the engine lists it, one entry per phase it takes part in.
    uint32_t slots[kPhases] = {kUnlisted, kUnlisted, kUnlisted, kUnlisted, kUnlisted};
    int liveRoutines = 0;  // its routines the engine has not yet stopped
    bool started = false;
  };
  State* state_ = nullptr;  // given as it is added to its object
};

template <class T>
Operation::Operation(const char* n, void (T::*f)())
    : name(n), fn(static_cast<void (Behaviour::*)()>(f)) {
  static_assert(std::is_base_of_v<Behaviour, T>);
}

namespace detail {

// Hook H (0 FixedUpdate, 1 Update, 2 LateUpdate) of a T: by T's own name, a
// direct call, or through the base when T hides it.
template <class T, int H>
inline void CallHook(Behaviour& b) {
  T& t = static_cast<T&>(b);
  if constexpr (H == 0) {
    if constexpr (requires { &T::FixedUpdate; })
      t.T::FixedUpdate();
    else
      b.FixedUpdate();
  } else if constexpr (H == 1) {
    if constexpr (requires { &T::Update; })
      t.T::Update();
    else
      b.Update();
  } else {
    if constexpr (requires { &T::LateUpdate; })
      t.T::LateUpdate();
    else
      b.LateUpdate();
  }
}

template <class T, int H>
size_t RunHook(std::vector<PhaseEntry>& list, size_t i, size_t n) {
  // The list is read afresh for each entry: a hook may add to it, or switch
  // a later behaviour off (which takes its hook away).
  for (; i < n && list[i].fn == &RunHook<T, H>; ++i) CallHook<T, H>(*list[i].b);
  return i;
}

}  // namespace detail

template <class T>
const BehaviourHooks& HooksOf() {
  using Fn = BehaviourHooks::Fn;
  // A hook T does not declare is Behaviour's empty one: not listed.
#define TW_HOOK(name, h)                                                       \
  [] {                                                                         \
    if constexpr (requires { &T::name; }) {                                    \
      if constexpr (std::is_same_v<decltype(&T::name), void (Behaviour::*)()>) \
        return Fn(nullptr);                                                    \
      else                                                                     \
        return Fn(&detail::RunHook<T, h>);                                     \
    } else {                                                                   \
      return Fn(&detail::RunHook<T, h>);                                       \
    }                                                                          \
  }()
  static constexpr BehaviourHooks hooks{
      TW_HOOK(FixedUpdate, 0), TW_HOOK(Update, 1), TW_HOOK(LateUpdate, 2),
      [] {
        if constexpr (!requires { &T::OnApplicationPause; })
          return true;
        else
          return !std::is_same_v<decltype(&T::OnApplicationPause), void (Behaviour::*)(bool)>;
      }(),
      [] {
        if constexpr (requires { T::Operations(); })
          return &T::Operations;
        else
          return static_cast<std::span<const Operation> (*)()>(nullptr);
      }()};
#undef TW_HOOK
  return hooks;
}

}  // namespace tw
