/*
 * Plays keyframe clips on an object and its children, one state at a time. Enter selects a state,
 * rewinds it and has Bind resolve the track paths; Apply then samples each track at the current
 * time and writes the value to its target. Advance is the per-step driver: it tries trigger
 * transitions, moves the time, fires the events passed on the way, handles the clip's end and
 * finally applies the pose. A state index of -1 means no state, and playback then does nothing.
 */
#include "platform/anim.h"

#include <algorithm>

#include "platform/detail/engine_access.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace tw {

AnimClip& AnimClip::Track(std::string path, AnimProp prop, std::vector<AnimKey> keys,
                          bool stepped) {
  tracks.push_back({std::move(path), prop, std::move(keys), stepped});
  return *this;
}

AnimClip& AnimClip::Event(float time, std::string operation) {
  events.push_back({time, std::move(operation)});
  return *this;
}

void Animator::SetTrigger(const std::string& name) {
  // Kept without duplicates, because a transition removes just one entry; a trigger set twice
  // would otherwise be taken twice.
  if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end())
    triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

const std::string& Animator::CurrentState() const {
  // The method returns a reference, so the empty name needs storage that outlives the call.
  static const std::string none;
  return state_ >= 0 ? states[static_cast<size_t>(state_)]->name : none;
}

bool Animator::StateFinished() const {
  return state_ >= 0 && !states[static_cast<size_t>(state_)]->loop &&
         time_ >= states[static_cast<size_t>(state_)]->length;
}

// Shows the first frame at once instead of waiting for the next Advance. Playing the current state
// rewinds it, pending triggers are kept, and an unknown name leaves the state as it was.
void Animator::Play(const std::string& state) {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i]->name == state) {
      Enter(static_cast<int>(i));
      Apply();
      return;
    }
  GetEngine().Logger().Error("animator on \"" + GetGameObject().Name() + "\" has no state \"" +
                             state + "\"");
}

void Animator::Restart() {
  triggers_.clear();
  Enter(states.empty() ? -1 : 0);
  // The state is reset in any case, but the pose is written only while the animator is active and
  // enabled.
  if (IsActiveAndEnabled()) Apply();
}

void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
  atEnd_ = false;
  Bind();
}

// Paths are looked up once per state entry, so a child added later is not found until the next
// one. A path that finds nothing still takes a slot, which keeps slot i matched to track i; track
// 16 is the first in moreBound_.
void Animator::Bind() {
  for (auto& r : bound_) r.Reset();
  moreBound_.clear();
  boundCount_ = 0;
  if (state_ < 0) return;
  for (auto& tr : states[static_cast<size_t>(state_)]->tracks) {
    Transform* t = tr.path.empty() ? &GetTransform() : GetTransform().Find(tr.path);
    Ref<GameObject> r = t ? &t->GetGameObject() : nullptr;
    if (boundCount_ < kInlineTracks)
      bound_[boundCount_] = std::move(r);
    else
      moreBound_.push_back(std::move(r));
    ++boundCount_;
  }
}

// Holds the first value before the first key and the last value after the last. With keys (0, 1),
// (0.2, 1.4) and (1, 1), time 0.6 is halfway through the second span, giving 1.4 - 0.4 * 0.5 =
// 1.2. A stepped track would give 1.4.
static float Sample(const AnimClip::TrackDef& tr, float t) {
  const auto& k = tr.keys;
  if (k.empty()) return 0;
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  for (size_t i = 1; i < k.size(); ++i) {
    if (t < k[i].time) {
      if (tr.stepped) return k[i - 1].value;
      float span = k[i].time - k[i - 1].time;
      float f = span > 0 ? (t - k[i - 1].time) / span : 1;
      return k[i - 1].value + (k[i].value - k[i - 1].value) * f;
    }
  }
  return k.back().value;
}

static void SetAlpha(GameObject& go, float a) {
  if (auto* s = go.GetComponent<SpriteRenderer>()) s->color.a = a;
  if (auto* g = go.GetComponent<Graphic>()) g->color.a = a;
}

void Animator::Apply() {
  if (state_ < 0) return;
  const AnimClip& clip = *states[static_cast<size_t>(state_)];
  for (size_t i = 0; i < clip.tracks.size() && i < boundCount_; ++i) {
    GameObject* go = Bound(i);
    if (!go) continue;
    const auto& tr = clip.tracks[i];
    float v = Sample(tr, time_);
    Transform& t = go->GetTransform();
    // Read afresh for each track, so that a PosY track keeps the x a PosX track has just written
    // to the same object.
    Vec3 p = t.LocalPosition(), e = t.LocalEulerAngles(), s = t.LocalScale();
    switch (tr.prop) {
      case AnimProp::PosX:
        t.SetLocalPosition({v, p.y, p.z});
        break;
      case AnimProp::PosY:
        t.SetLocalPosition({p.x, v, p.z});
        break;
      case AnimProp::PosZ:
        t.SetLocalPosition({p.x, p.y, v});
        break;
      case AnimProp::RotZ:
        t.SetLocalEulerAngles({e.x, e.y, v});
        break;
      case AnimProp::RotY:
        t.SetLocalEulerAngles({e.x, v, e.z});
        break;
      case AnimProp::ScaleX:
        t.SetLocalScale({v, s.y, s.z});
        break;
      case AnimProp::ScaleY:
        t.SetLocalScale({s.x, v, s.z});
        break;
      case AnimProp::ScaleUniform:
        t.SetLocalScale({v, v, v});
        break;
      case AnimProp::Active:
        go->SetActive(v > 0.5f);
        break;
      case AnimProp::Alpha:
        SetAlpha(*go, v);
        break;
      case AnimProp::SpriteEnabled:
        if (auto* sr = go->GetComponent<SpriteRenderer>()) sr->SetEnabled(v > 0.5f);
        break;
      case AnimProp::ColliderEnabled:
        if (auto* c = go->GetComponent<Collider2D>()) c->SetEnabled(v > 0.5f);
        break;
      case AnimProp::GraphicEnabled:
        if (auto* g = go->GetComponent<Graphic>()) g->SetEnabled(v > 0.5f);
        break;
    }
  }
}

void Animator::Advance(float dt) {
  if (state_ < 0) return;
  const AnimClip* clip = states[static_cast<size_t>(state_)].get();
  const std::string& name = clip->name;
  // Trigger transitions first: a set trigger is taken by the first matching one.
  for (auto& tr : transitions) {
    if (tr.trigger.empty() || (!tr.from.empty() && tr.from != name)) continue;
    auto it = std::find(triggers_.begin(), triggers_.end(), tr.trigger);
    if (it == triggers_.end()) continue;
    triggers_.erase(it);
    // The new state starts at time 0 and this step's dt is not added to it. A trigger with no
    // matching transition stays set for a later state.
    Play(tr.to);
    return;
  }
  float prev = time_;
  time_ += dt * speed;
  Ref<Animator> self(this);
  // Events between the previous and the new time, wrapping for loops.
  auto fire = [&](float from, float to) {
    for (auto& ev : clip->events)
      if (ev.time >= from && ev.time < to) {
        detail::EngineAccess::SendOperation(GetEngine(), GetGameObject(), ev.operation);
        if (!self || state_ < 0 || states[static_cast<size_t>(state_)].get() != clip) return false;
      }
    return true;
  };
  // A zero length must not enter this loop, since subtracting it would never end. With length 1, a
  // step from 0.9 to 1.2 fires 0.9 to 1, then 0 to 0.2, and leaves the time at 0.2.
  if (clip->loop && clip->length > 0) {
    float end = time_;
    while (end >= clip->length) {
      if (!fire(prev, clip->length)) return;
      prev = 0;
      end -= clip->length;
    }
    if (!fire(prev, end)) return;
    time_ = end;
  } else {
    // An event at the very end still fires, once, when the clip reaches it.
    float to = time_ >= clip->length ? clip->length + 1e-6f : time_;
    // Once the end is reached each later step again starts at the length, so without atEnd_ an
    // event placed there would fire on every step.
    if (!atEnd_ && !fire(prev, to)) return;
    if (time_ >= clip->length) {
      atEnd_ = true;
      time_ = clip->length;
      // Here from must match exactly; an empty one does not mean any state, as it does for
      // triggers. With no match the clip holds its last frame.
      for (auto& tr : transitions)
        if (tr.trigger.empty() && tr.from == name) {
          Play(tr.to);
          return;
        }
    }
  }
  Apply();
}

}  // namespace tw
