// Scheduled calls (Invoke), routines and the messages the engine sends to
// behaviours (trigger entries, named operations).
#include <algorithm>

#include "platform/engine.h"

namespace tw {

// ---------------------------------------------------------------- scheduled calls

void Engine::Schedule(Behaviour& b, std::string_view op, float delay, float period) {
  const Operation* o = b.FindOp(op);
  if (!o) {
    log_.Error("cannot schedule \"" + std::string(op) + "\": object \"" + b.GetGameObject().Name() +
               "\" has no such operation");
    return;
  }
  InsertScheduled(
      {&b, b.anchor_, o->name, clock_.time_ + std::max(0.0f, delay), period, seq_++, false});
}

void Engine::InsertScheduled(Scheduled&& s) {
  // Kept sorted by due time, then by order of scheduling.
  auto at = std::upper_bound(scheduled_.begin(), scheduled_.end(), s,
                             [](const Scheduled& a, const Scheduled& c) {
                               return a.due < c.due || (a.due == c.due && a.seq < c.seq);
                             });
  scheduled_.insert(at, std::move(s));
}

bool Engine::Pending(const Scheduled& s) {
  return !s.cancelled && s.alive->alive && s.seq >= s.target->state_->cancelledBefore;
}

void Engine::CancelScheduled(Behaviour& b, std::string_view op) {
  // All of a behaviour's calls at once, as its destruction does: a mark on the
  // behaviour rather than a walk over every call of the scene.
  if (op.empty()) {
    b.state_->cancelledBefore = seq_;
    return;
  }
  for (auto* list : {&scheduled_, &firing_})
    for (auto& s : *list)
      if (s.target == &b && (op.empty() || s.op == op)) s.cancelled = true;
}

bool Engine::IsScheduled(const Behaviour& b, std::string_view op) const {
  for (auto* list : {&scheduled_, &firing_})
    for (auto& s : *list)
      if (s.target == &b && Pending(s) && (op.empty() || s.op == op)) return true;
  return false;
}

void Engine::RunScheduled() {
  // Calls scheduled during this phase wait for the next one. A call that
  // comes due moves to `firing_` while it runs, so that the list stays sorted
  // for whatever the call schedules; a repeating call goes back in after the
  // phase unless it was cancelled meanwhile.
  uint64_t horizon = seq_;
  for (size_t i = 0; i < scheduled_.size(); ++i) {
    Scheduled& s = scheduled_[i];
    if (s.due > clock_.time_) break;
    if (s.cancelled || s.seq >= horizon) continue;
    if (!Pending(s)) {
      s.cancelled = true;
      continue;
    }
    s.cancelled = true;  // spent in the list either way
    firing_.push_back(std::move(s));
    Scheduled& f = firing_.back();  // firing_ does not grow during the call
    f.cancelled = f.period < 0;
    f.target->Call(f.op);  // may schedule more (inserting behind this one) or cancel
  }
  std::erase_if(scheduled_, [](const Scheduled& s) { return !Pending(s); });
  for (auto& f : firing_)
    if (Pending(f)) {
      f.due += std::max(f.period, 1e-4f);
      InsertScheduled(std::move(f));
    }
  firing_.clear();
}

// ---------------------------------------------------------------- routines

void Engine::StartRoutine(Behaviour& b, Routine r) {
  Routine::Handle h = r.Release();
  if (!h) return;
  if (!b.GetGameObject().ActiveInHierarchy()) {
    log_.Error("cannot start a routine on inactive object \"" + b.GetGameObject().Name() + "\"");
    h.destroy();
    return;
  }
  routines_.push_back({&b, b.anchor_, h, false});
  ++b.state_->liveRoutines;
  size_t idx = routines_.size() - 1;
  h.resume();  // runs at once up to its first wait
  Park(routines_[idx]);
}

void Engine::Park(Running& r) {
  if (r.done) return;
  if (r.h.done()) {
    r.done = true;
    --r.owner->state_->liveRoutines;  // alive: a routine's own run cannot tear its owner down
    sweepRoutines_ = true;
    return;
  }
  auto& p = r.h.promise();
  if (p.resume == Routine::promise_type::Resume::AtTime) p.dueTime = clock_.time_ + p.waitSeconds;
  if (p.resume == Routine::promise_type::Resume::NextFrame)
    p.dueTime = static_cast<double>(clock_.frames_);
}

void Engine::StopRoutines(Behaviour& b) {
  if (b.state_->liveRoutines == 0) return;  // most behaviours: no walk over every routine
  for (auto& r : routines_)
    if (r.owner == &b && !r.done && r.alive->alive) {
      r.done = true;
      --b.state_->liveRoutines;
      sweepRoutines_ = true;
    }
}

void Engine::RunRoutines() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].done) continue;
    if (!routines_[i].alive->alive) {
      routines_[i].done = true;
      sweepRoutines_ = true;
      continue;
    }
    auto& p = routines_[i].h.promise();
    bool ready = false;
    switch (p.resume) {
      case Routine::promise_type::Resume::NextFrame:
        ready = p.dueTime < static_cast<double>(clock_.frames_);
        break;
      case Routine::promise_type::Resume::AtTime:
        ready = clock_.time_ >= p.dueTime;
        break;
      case Routine::promise_type::Resume::When:
        ready = p.when && p.when();
        break;
    }
    if (!ready || routines_[i].done) continue;
    routines_[i].h.resume();
    Park(routines_[i]);
  }
  Compact();
}

// ---------------------------------------------------------------- messages

void Engine::SendTriggerEnter(GameObject& self, Collider2D& other) {
  Ref<Collider2D> keep(&other);
  size_t n = self.Rest().components.size();
  for (size_t i = 0; i < n && keep; ++i)
    if (Component* c = self.Rest().components[i].get(); c->behaviour_ && c->IsActiveAndEnabled())
      static_cast<Behaviour*>(c)->OnTriggerEnter(other);
}

void Engine::SendOperation(GameObject& go, std::string_view op) {
  size_t n = go.Rest().components.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = go.Rest().components[i].get(); c->behaviour_) {
      auto* b = static_cast<Behaviour*>(c);
      if (b->HasOperation(op)) b->Call(op);
    }
}

}  // namespace tw
