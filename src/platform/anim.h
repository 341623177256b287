// Animation: clips of keyframe tracks that drive properties of an object and
// its children, with named events, gathered in a small state machine with
// triggers. Enabling a disabled animator starts its default state from the
// beginning; deactivating its object resets it. Animations run in game time.
//
//   auto clip = std::make_shared<AnimClip>(AnimClip{.name = "Beat", .length = 1, .loop = true});
//   clip->Track("", AnimProp::ScaleUniform, {{0, 1}, {0.2f, 1.4f}, {1, 1}});
//   clip->Event(0.9f, "SwitchText");
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/core.h"

namespace tw {

enum class AnimProp {
  PosX,
  PosY,
  PosZ,  // local position
  RotZ,
  RotY,  // local Euler degrees
  ScaleX,
  ScaleY,
  ScaleUniform,
  Active,  // object active when the value is above 0.5
  Alpha,   // sprite, image or text colour alpha
  SpriteEnabled,
  ColliderEnabled,
  GraphicEnabled,  // UI text or image drawn when the value is above 0.5
};

struct AnimKey {
  float time, value;
};

struct AnimClip {
  std::string name;
  float length = 1;
  bool loop = false;
  struct TrackDef {
    std::string path;  // "" = the animator's object; "a/b" = a child path
    AnimProp prop;
    std::vector<AnimKey> keys;  // sorted by time; linear between keys
    bool stepped = false;       // hold each key until the next
  };
  struct EventDef {
    float time;
    std::string operation;  // called on the behaviours of the animator's object
  };
  std::vector<TrackDef> tracks = {};  // "= {}" lets designated initialisers leave them out quietly
  std::vector<EventDef> events = {};

  AnimClip& Track(std::string path, AnimProp prop, std::vector<AnimKey> keys, bool stepped = false);
  AnimClip& Event(float time, std::string operation);
};
using ClipPtr = std::shared_ptr<const AnimClip>;

// An animator's states: the one or two clips of a template's animator sit in
// the animator itself, so that instantiating the template does not allocate.
class ClipList {
 public:
  ClipList() = default;
  ClipList(std::initializer_list<ClipPtr> clips) {
    for (auto& c : clips) push_back(c);
  }
  ClipList(std::vector<ClipPtr> clips) {
    for (auto& c : clips) push_back(std::move(c));
  }
  void push_back(ClipPtr c) {
    if (n_ < kInline)
      first_[n_] = std::move(c);
    else
      more_.push_back(std::move(c));
    ++n_;
  }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  const ClipPtr& operator[](size_t i) const { return i < kInline ? first_[i] : more_[i - kInline]; }

 private:
  static constexpr size_t kInline = 2;
  ClipPtr first_[kInline];
  std::vector<ClipPtr> more_;
  size_t n_ = 0;
};

class Animator : public Component {
 public:
  struct Transition {
    std::string from;     // "" = from any state
    std::string trigger;  // "" = when `from` reaches its end
    std::string to;
  };
  ClipList states;  // the first is the default state
  std::vector<Transition> transitions;
  float speed = 1;

  Animator() = default;
  explicit Animator(ClipList s, bool enabled = true) : states(std::move(s)) { SetEnabled(enabled); }

  // A trigger stays set until a transition takes it.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void Play(const std::string& state);  // jump to a state from its start
  const std::string& CurrentState() const;
  float StateTime() const { return time_; }
  bool StateFinished() const;

 protected:
  void EngineEnable() override { Restart(); }
  void EngineDisable() override { Restart(); }

 private:
  friend class Engine;
  void Restart();
  void Advance(float dt);
  void Apply();
  void Bind();
  void Enter(int state);

  int state_ = -1;
  float time_ = 0;
  bool atEnd_ = false;  // a clip that does not loop has reached its end
  std::vector<std::string> triggers_;
  // One per track of the current state; clips have few tracks, so the first
  // ones sit in the animator and binding a fresh one does not allocate.
  static constexpr size_t kInlineTracks = 16;
  GameObject* Bound(size_t i) const {
    return (i < kInlineTracks ? bound_[i] : moreBound_[i - kInlineTracks]).Get();
  }
  Ref<GameObject> bound_[kInlineTracks];
  std::vector<Ref<GameObject>> moreBound_;
  size_t boundCount_ = 0;
};

}  // namespace tw
