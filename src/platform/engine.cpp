#include "platform/engine.h"

#include <algorithm>
#include <cmath>

namespace tw {

Engine::Engine(uint64_t seed)
    : random_(seed), scenes_(*this), app_(log_), ui_(*this), physics_(*this) {
  objects_.reserve(512);
  behaviours_.reserve(512);
  scheduled_.reserve(64);
  firing_.reserve(64);
  routines_.reserve(64);
}

Engine::~Engine() {
  // Tear everything down so that behaviours see OnDisable/OnDestroy and every
  // handle, static ones included, reads as absent afterwards.
  for (size_t i = 0; i < objects_.size(); ++i)
    if (GameObject* o = objects_[i].get(); o && !o->GetTransform().Parent()) Teardown(*o);
  Compact();
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
}

void Engine::SetAudio(AudioOut* out) {
  audio_ = out;
  if (audio_) audio_->SetMuted(listeners_ <= 0);
}

void Engine::ListenerChanged(int delta) {
  listeners_ += delta;
  if (audio_) audio_->SetMuted(listeners_ <= 0);
}

size_t Engine::ObjectCount() const { return objects_.size() - struckObjects_; }

void Engine::CollectRoots(std::vector<GameObject*>& out) const {
  out.clear();
  for (auto& o : objects_)
    if (o && !o->GetTransform().Parent()) out.push_back(o.get());
}

// ---------------------------------------------------------------- objects

GameObject& Engine::Create(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& go = *objects_.back();
  go.slot_ = objects_.size() - 1;
  if (parent) {
    go.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&go.transform_);
  }
  if (buildDepth_ > 0) {
    unborn_.push_back(&go);
  } else {
    go.born_ = true;
    RefreshActive(go);
  }
  return go;
}

void Engine::Build(const std::function<void()>& build) {
  ++buildDepth_;
  size_t first = unborn_.size();
  build();
  --buildDepth_;
  if (buildDepth_ > 0) return;
  // Everything made in this build starts its lifecycle now. First the whole
  // new tree reads as active where it will be, so that finds and activity
  // checks inside any Awake see all of it, as in a loaded scene; then the
  // components wake in creation order, parents before their children.
  std::vector<GameObject*> batch(unborn_.begin() + static_cast<long>(first), unborn_.end());
  unborn_.resize(first);
  for (GameObject* g : batch) g->born_ = g->waking_ = true;
  // The new tree's roots: objects whose parent is not new in this build (the
  // others are reached through their topmost new ancestor).
  std::vector<GameObject*> sorted(batch), roots;
  std::sort(sorted.begin(), sorted.end());
  for (GameObject* g : batch) {
    Transform* p = g->transform_.parent_;
    if (!p || !std::binary_search(sorted.begin(), sorted.end(), &p->GetGameObject()))
      roots.push_back(g);
  }
  for (GameObject* g : roots) {
    Transform* p = g->transform_.parent_;
    MarkActive(*g, p ? p->GetGameObject().activeInHierarchy_ : true);
  }
  for (GameObject* g : roots)
    if (g->waking_) WakeTree(*g);
  for (GameObject* g : batch)  // any that a hook moved out of reach meanwhile
    if (g->waking_) WakeTree(*g);
}

void Engine::MarkActive(GameObject& go, bool parentActive) {
  if (!go.waking_) return;  // an older object under a new one follows in WakeTree
  go.activeInHierarchy_ = go.activeSelf_ && parentActive;
  for (Transform* c : go.transform_.children_) MarkActive(c->GetGameObject(), go.activeInHierarchy_);
}

void Engine::WakeTree(GameObject& go) {
  if (!go.waking_) {
    RefreshActive(go);
    return;
  }
  go.waking_ = false;
  // A hook may already have woken some (AddComponent, or a flip of the
  // object's activity); those are not woken twice.
  size_t n = go.components_.size();
  for (size_t i = 0; i < n && go.activeInHierarchy_; ++i)
    if (!go.components_[i]->awoken_) WakeComponent(*go.components_[i]);
  for (size_t i = 0; i < go.transform_.children_.size(); ++i)
    WakeTree(go.transform_.children_[i]->GetGameObject());
}

GameObject& Engine::Instantiate(const Template& t, GameObject* parent) {
  GameObject* root = nullptr;
  Build([&] {
    root = &t(*this);
    if (parent) root->transform_.SetParent(&parent->transform_, false);
  });
  return *root;
}

void Engine::Destroy(GameObject& obj, float delay) {
  if (delay > 0) {
    delayed_.push_back({&obj, clock_.time_ + delay});
    return;
  }
  if (obj.doomed_) return;
  obj.doomed_ = true;
  doomed_.push_back(&obj);
}

void Engine::DontDestroyOnLoad(GameObject& obj) {
  TW_CHECK(!obj.transform_.parent_, "only a root object can survive scene loads");
  obj.survives_ = true;
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o && o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

void Engine::WakeComponent(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    if (auto* a = dynamic_cast<Animator*>(&c)) Enlist(animators_, *a);
    if (auto* p = dynamic_cast<ParticleSystem*>(&c)) Enlist(particles_, *p);
    if (auto* cv = dynamic_cast<Canvas*>(&c)) Enlist(canvases_, *cv);
    c.EngineAwake();
  }
  if (c.enabled_ && c.owner_->activeInHierarchy_) c.EngineEnable();
}

void Engine::RefreshActive(GameObject& go) {
  if (!go.born_) return;
  Transform* p = go.transform_.parent_;
  SetActiveTree(go, p ? p->GetGameObject().activeInHierarchy_ : true);
}

void Engine::OnReparented(GameObject& go) { RefreshActive(go); }

void Engine::SetActiveTree(GameObject& go, bool parentActive) {
  bool now = go.born_ && go.activeSelf_ && parentActive;
  if (now != go.activeInHierarchy_) {
    go.activeInHierarchy_ = now;
    // Components added by a hook during this loop are woken by AddComponent.
    size_t n = go.components_.size();
    for (size_t i = 0; i < n && go.activeInHierarchy_ == now; ++i) {
      Component& c = *go.components_[i];
      if (now) {
        WakeComponent(c);
        continue;
      }
      if (c.awoken_ && c.enabled_) c.EngineDisable();
      // Deactivation stops the routines of every behaviour, enabled or not.
      if (auto* b = dynamic_cast<Behaviour*>(&c)) StopRoutines(*b);
    }
  }
  for (size_t i = 0; i < go.transform_.children_.size(); ++i)
    SetActiveTree(go.transform_.children_[i]->GetGameObject(), go.activeInHierarchy_);
}

void Engine::RegisterBehaviour(Behaviour& b) { Enlist(behaviours_, b); }

template <class T>
void Engine::Enlist(std::vector<T*>& list, T& item) {
  item.slot_ = list.size();
  list.push_back(&item);
}

// Strikes `item` out of `list` if it is there (a component that never woke is not).
template <class T>
void Engine::Strike(std::vector<T*>& list, T* item, size_t& struck) {
  ++teardownVisits_;
  if (item->slot_ < list.size() && list[item->slot_] == item) {
    list[item->slot_] = nullptr;
    ++struck;
  }
}

// Closes the holes once they are a quarter of the list: each squeeze costs at
// most four entries a hole, so a destruction pays a constant share of it.
template <class V>
void Engine::Squeeze(V& list, size_t& struck) {
  if (struck == 0 || struck * 4 < list.size()) return;
  teardownVisits_ += list.size();
  size_t kept = 0;
  for (auto& e : list)
    if (e) {
      e->slot_ = kept;
      list[kept++] = std::move(e);
    }
  list.resize(kept);
  struck = 0;
}

// Depth first, parents before their children.
void Engine::CollectTree(GameObject& go, std::vector<GameObject*>& out) {
  ++teardownVisits_;
  out.push_back(&go);
  for (Transform* c : go.transform_.children_) CollectTree(c->GetGameObject(), out);
}

// Teardown of one subtree: OnDisable child before parent, OnDestroy parent
// before child, then the objects go. It touches the subtree and, to unlink
// the root, its siblings; nothing else of the scene.
void Engine::Teardown(GameObject& root) {
  std::vector<GameObject*> tree;
  tree.swap(tree_);  // the scratch's capacity, without trusting that no hook comes back here
  tree.clear();
  CollectTree(root, tree);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject& g = **it;
    if (!g.activeInHierarchy_) continue;
    g.activeInHierarchy_ = false;
    for (auto& c : g.components_)
      if (c->awoken_ && c->enabled_) c->EngineDisable();
  }
  for (GameObject* g : tree)
    for (auto& c : g->components_)
      if (c->awoken_) c->EngineDestroy();

  if (Transform* p = root.transform_.parent_) {
    auto& sib = p->children_;
    auto at = std::find(sib.begin(), sib.end(), &root.transform_);
    teardownVisits_ += static_cast<uint64_t>(at - sib.begin()) + 1;
    sib.erase(at);
    root.transform_.parent_ = nullptr;
  }
  for (GameObject* g : tree) {
    for (auto& c : g->components_) {
      Component* raw = c.get();
      c->anchor_->alive = false;
      ++teardownVisits_;
      if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        Strike(behaviours_, b, struckBehaviours_);
        // Its routines read as dead through their anchor; the sweep frees them.
        if (b->liveRoutines_ > 0) sweepRoutines_ = true;
      }
      if (auto* col = dynamic_cast<Collider2D*>(raw)) physics_.Forget(*col);
      if (auto* a = dynamic_cast<Animator*>(raw)) Strike(animators_, a, struckAnimators_);
      if (auto* ps = dynamic_cast<ParticleSystem*>(raw)) Strike(particles_, ps, struckParticles_);
      if (auto* cv = dynamic_cast<Canvas*>(raw)) Strike(canvases_, cv, struckCanvases_);
      if (auto* cam = dynamic_cast<Camera*>(raw))  // only the few enabled ones are listed
        cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), cam), cameras_.end());
    }
    g->anchor_->alive = false;
  }
  // Freed in creation order, as a sweep of the whole list would free them.
  std::sort(tree.begin(), tree.end(),
            [](const GameObject* a, const GameObject* b) { return a->slot_ < b->slot_; });
  for (GameObject* g : tree) {
    ++teardownVisits_;
    objects_[g->slot_].reset();
    ++struckObjects_;
  }
  tree.clear();
  tree_.swap(tree);
}

void Engine::Compact() {
  Squeeze(objects_, struckObjects_);
  Squeeze(behaviours_, struckBehaviours_);
  Squeeze(animators_, struckAnimators_);
  Squeeze(particles_, struckParticles_);
  Squeeze(canvases_, struckCanvases_);
  if (!sweepRoutines_) return;
  sweepRoutines_ = false;
  teardownVisits_ += routines_.size();
  std::erase_if(routines_, [](Running& r) {
    if (!r.done && r.alive->alive) return false;
    if (r.h) r.h.destroy();
    return true;
  });
}

// ---------------------------------------------------------------- scheduled calls

void Engine::Schedule(Behaviour& b, std::string_view op, float delay, float period) {
  if (!b.HasOperation(op)) {
    log_.Error("cannot schedule \"" + std::string(op) + "\": object \"" + b.GetGameObject().Name() +
               "\" has no such operation");
    return;
  }
  InsertScheduled({&b, b.anchor_, std::string(op), clock_.time_ + std::max(0.0f, delay), period,
                   seq_++, false});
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
  return !s.cancelled && s.alive->alive && s.seq >= s.target->cancelledBefore_;
}

void Engine::CancelScheduled(Behaviour& b, std::string_view op) {
  // All of a behaviour's calls at once, as its destruction does: a mark on the
  // behaviour rather than a walk over every call of the scene.
  if (op.empty()) {
    b.cancelledBefore_ = seq_;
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
  ++b.liveRoutines_;
  size_t idx = routines_.size() - 1;
  h.resume();  // runs at once up to its first wait
  Park(routines_[idx]);
}

void Engine::Park(Running& r) {
  if (r.done) return;
  if (r.h.done()) {
    r.done = true;
    --r.owner->liveRoutines_;  // alive: a routine's own run cannot tear its owner down
    sweepRoutines_ = true;
    return;
  }
  auto& p = r.h.promise();
  if (p.resume == Routine::promise_type::Resume::AtTime) p.dueTime = clock_.time_ + p.waitSeconds;
  if (p.resume == Routine::promise_type::Resume::NextFrame) p.dueTime = static_cast<double>(clock_.frames_);
}

void Engine::StopRoutines(Behaviour& b) {
  if (b.liveRoutines_ == 0) return;  // most behaviours: no walk over every routine
  for (auto& r : routines_)
    if (r.owner == &b && !r.done && r.alive->alive) {
      r.done = true;
      --b.liveRoutines_;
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
      case Routine::promise_type::Resume::AtTime: ready = clock_.time_ >= p.dueTime; break;
      case Routine::promise_type::Resume::When: ready = p.when && p.when(); break;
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
  size_t n = self.components_.size();
  for (size_t i = 0; i < n && keep; ++i)
    if (auto* b = dynamic_cast<Behaviour*>(self.components_[i].get()); b && b->IsActiveAndEnabled())
      b->OnTriggerEnter(other);
}

void Engine::SendOperation(GameObject& go, std::string_view op) {
  size_t n = go.components_.size();
  for (size_t i = 0; i < n; ++i)
    if (auto* b = dynamic_cast<Behaviour*>(go.components_[i].get()); b && b->HasOperation(op))
      b->Call(op);
}

template <class F>
void Engine::ForEachBehaviour(F f) {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->IsActiveAndEnabled()) f(*b);
  }
}

void Engine::SetBackground(bool background) {
  if (app_.background_ == background) return;
  app_.background_ = background;
  if (background) prefs_.Flush();
  ForEachBehaviour([&](Behaviour& b) { b.OnApplicationPause(background); });
}

void Engine::Shutdown() { prefs_.Flush(); }

// ---------------------------------------------------------------- the frame

void Engine::ApplySceneLoad() {
  if (scenes_.pending_ < 0) return;
  int next = scenes_.pending_;
  scenes_.pending_ = -1;
  prefs_.Flush();
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o && !o->transform_.parent_ && !o->survives_) Teardown(*o);
  }
  Compact();
  doomed_.erase(std::remove_if(doomed_.begin(), doomed_.end(),
                               [](Ref<GameObject>& g) { return !g; }),
                doomed_.end());
  scenes_.active_ = next;
  log_.Info("loaded scene \"" + scenes_.scenes_[static_cast<size_t>(next)].name + "\"");
  Build([&] { scenes_.scenes_[static_cast<size_t>(next)].build(*this); });
}

void Engine::RunStarts() {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && !b->started_ && b->IsActiveAndEnabled()) {
      b->started_ = true;
      b->Start();
    }
  }
}

void Engine::RunFixedSteps() {
  int maxSteps = static_cast<int>(std::ceil(clock_.maxDelta_ / clock_.fixedDelta_)) + 1;
  for (int step = 0; step < maxSteps; ++step) {
    if (clock_.fixedTime_ + clock_.fixedDelta_ > clock_.time_ + 1e-7) break;
    clock_.fixedTime_ += clock_.fixedDelta_;
    clock_.inFixedStep_ = true;
    ForEachBehaviour([](Behaviour& b) { b.FixedUpdate(); });
    physics_.Step();
    clock_.inFixedStep_ = false;
  }
  // Behind by more than the cap allows: drop the backlog instead of spiralling.
  if (clock_.fixedTime_ + clock_.fixedDelta_ <= clock_.time_) clock_.fixedTime_ = clock_.time_;
}

void Engine::ApplyInput() {
  input_.pressed_ = input_.released_ = false;
  input_.keys_.clear();
  input_.frame_.swap(input_.queue_);
  for (auto& e : input_.frame_) {
    Vec3 p{e.x, e.y, 0};
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        if (overlays_.PointerDown(p)) break;
        input_.held_ = input_.pressed_ = true;
        input_.pos_ = p;
        ui_.PointerDown(p);
        break;
      case InputEvent::Kind::PointerMove:
        input_.pos_ = p;
        ui_.PointerMove(p);
        break;
      case InputEvent::Kind::PointerUp:
        if (overlays_.PointerUp(p)) break;
        input_.held_ = false;
        input_.released_ = true;
        input_.pos_ = p;
        ui_.PointerUp(p);
        break;
      case InputEvent::Kind::Tap:  // a press on the play area, past all UI
        if (overlays_.AnyFullScreen()) break;
        input_.pressed_ = input_.released_ = true;
        ui_.SetSelected(nullptr);
        break;
      case InputEvent::Kind::KeyDown:
        input_.keys_.push_back(e.key);
        ui_.Key(e.key);
        break;
      case InputEvent::Kind::Text: ui_.TypeText(e.text); break;
    }
  }
  input_.frame_.clear();
}

void Engine::RunAnimation() {
  float dt = clock_.delta_;
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]; a && a->IsActiveAndEnabled()) a->Advance(dt);
  for (size_t i = 0; i < particles_.size(); ++i)
    if (ParticleSystem* p = particles_[i]; p && p->GetGameObject().ActiveInHierarchy())
      p->Simulate(dt, random_);
}

void Engine::ApplyDestructions() {
  if (!delayed_.empty()) {
    for (auto& d : delayed_)
      if (d.obj && clock_.time_ >= d.due) {
        Destroy(*d.obj);
        d.obj.Reset();
      }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [](DelayedDestroy& d) { return !d.obj; }),
                   delayed_.end());
  }
  // OnDestroy may destroy more; those go in this same pass.
  for (size_t i = 0; i < doomed_.size(); ++i)
    if (GameObject* g = doomed_[i].Get()) Teardown(*g);
  doomed_.clear();
  Compact();
}

int Engine::AddFrameHook(std::function<void()> f) {
  frameHooks_.emplace_back(nextHook_, std::move(f));
  return nextHook_++;
}

void Engine::RemoveFrameHook(int id) {
  std::erase_if(frameHooks_, [id](const auto& h) { return h.first == id; });
}

void Engine::Frame(double realSeconds) {
  float real = static_cast<float>(std::max(0.0, realSeconds));
  clock_.unscaledDelta_ = real;
  clock_.unscaledTime_ += real;
  clock_.delta_ = std::min(real, clock_.maxDelta_) * clock_.scale_;
  clock_.time_ += clock_.delta_;
  ++clock_.frames_;
  for (size_t i = 0; i < frameHooks_.size(); ++i) frameHooks_[i].second();
  dispatcher_.Drain();

  ApplySceneLoad();
  RunStarts();
  RunFixedSteps();
  ApplyInput();
  ForEachBehaviour([](Behaviour& b) { b.Update(); });
  RunScheduled();
  RunRoutines();
  RunAnimation();
  ForEachBehaviour([](Behaviour& b) { b.LateUpdate(); });
  if (render_) render_();
  ApplyDestructions();
  prefs_.Tick(clock_.unscaledTime_);
}

// ---------------------------------------------------------------- scenes

void SceneManager::Add(std::string name, Builder build) {
  scenes_.push_back({std::move(name), std::move(build)});
}

int SceneManager::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool SceneManager::LoadScene(const std::string& name) {
  int i = IndexOf(name);
  if (i < 0) {
    engine_.Logger().Error("no scene named \"" + name + "\" in the build list");
    return false;
  }
  pending_ = i;
  return true;
}

bool SceneManager::LoadScene(int index) {
  if (index < 0 || index >= Count()) {
    engine_.Logger().Error("no scene at build position " + std::to_string(index));
    return false;
  }
  pending_ = index;
  return true;
}

const std::string& SceneManager::ActiveName() const {
  static const std::string none;
  return active_ >= 0 ? scenes_[static_cast<size_t>(active_)].name : none;
}

}  // namespace tw
