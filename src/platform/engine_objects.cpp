// Objects and their lifecycle: storage, creation and builds, activity, the
// per-phase lists of behaviours, and teardown.
#include <algorithm>

#include "platform/detail/pool.h"
#include "platform/engine.h"

namespace tw {

// ---------------------------------------------------------------- storage

const std::string& Engine::Intern(std::string_view s) {
  auto it = names_.find(s);
  if (it != names_.end()) return *it->second;
  auto owned = std::make_unique<std::string>(s);
  const std::string& ref = *owned;
  names_.emplace(std::string_view(ref), std::move(owned));
  return ref;
}

detail::Pool& Engine::StorageFor(const void* key, size_t size, size_t align) {
  auto& pool = pools_[key];
  if (!pool) pool = std::make_unique<detail::Pool>(size, align);
  return *pool;
}

// An anchor of a destroyed object serves again once no handle holds it: only
// the list of the dead does.
std::shared_ptr<Anchor> Engine::NewAnchor() {
  if (freeAnchors_.empty()) {
    std::erase_if(deadAnchors_, [&](std::shared_ptr<Anchor>& a) {
      if (a.use_count() != 1) return false;
      a->alive = true;
      freeAnchors_.push_back(std::move(a));
      return true;
    });
  }
  // More at a time as the scene grows, as the pools take their chunks: the
  // room left over covers the anchors that handles keep of a scene being
  // replaced (the behaviours' static instances), so a reload takes none.
  if (freeAnchors_.empty()) {
    const size_t more = std::max<size_t>(8, anchorsMade_ / 4);
    for (size_t i = 0; i < more; ++i) freeAnchors_.push_back(std::make_shared<Anchor>());
    anchorsMade_ += more;
  }
  std::shared_ptr<Anchor> a = std::move(freeAnchors_.back());
  freeAnchors_.pop_back();
  return a;
}

void Engine::Adopt(Object& o) { o.anchor_ = NewAnchor(); }

void Engine::TakeParticleRoom(std::vector<ParticleSystem::Particle>& list, size_t n) {
  if (list.capacity() >= n) return;
  if (list.empty())
    for (auto& spare : spareParticles_)
      if (spare.capacity() >= n) {
        list.swap(spare);
        spare.swap(spareParticles_.back());
        spareParticles_.pop_back();
        return;
      }
  list.reserve(n);
}

// The roomiest spare first: the big passes (a scene's whole tree) then find
// the room an earlier one left, whatever order the passes come in.
std::vector<GameObject*> Engine::TakeScratch() {
  if (spareScratch_.empty()) return {};
  auto roomiest =
      std::max_element(spareScratch_.begin(), spareScratch_.end(),
                       [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
  std::vector<GameObject*> v = std::move(*roomiest);
  *roomiest = std::move(spareScratch_.back());
  spareScratch_.pop_back();
  return v;
}

void Engine::GiveScratch(std::vector<GameObject*>&& v) {
  v.clear();
  spareScratch_.push_back(std::move(v));
}

// ---------------------------------------------------------------- objects

GameObject& Engine::Create(std::string_view name, GameObject* parent) {
  auto& rest = *::new (restPool_->Take()) detail::ObjectRest(Intern(name), *untagged_);
  GameObject& go = *::new (objectPool_->Take()) GameObject(*this, rest);
  go.anchor_ = NewAnchor();
  objects_.push_back(&go);
  go.slot_ = static_cast<uint32_t>(objects_.size() - 1);
  if (parent) {
    go.Rest().parent = &parent->transform_;
    detail::PushRecycled(parent->Rest().children, &go.transform_, spareChildren_);
  }
  if (buildDepth_ > 0) {
    unborn_.push_back(&go);
  } else {
    go.born_ = true;
    RefreshActive(go);
  }
  return go;
}

size_t Engine::BeginBuild() {
  ++buildDepth_;
  return unborn_.size();
}

void Engine::EndBuild(size_t first) {
  --buildDepth_;
  if (buildDepth_ > 0) return;
  // Everything made in this build starts its lifecycle now. First the whole
  // new tree reads as active where it will be, so that finds and activity
  // checks inside any Awake see all of it, as in a loaded scene; then the
  // components wake in creation order, parents before their children.
  std::vector<GameObject*> batch = TakeScratch(), sorted = TakeScratch(), roots = TakeScratch();
  batch.assign(unborn_.begin() + static_cast<long>(first), unborn_.end());
  unborn_.resize(first);
  for (GameObject* g : batch) g->born_ = g->waking_ = true;
  // The new tree's roots: objects whose parent is not new in this build (the
  // others are reached through their topmost new ancestor).
  sorted.assign(batch.begin(), batch.end());
  std::sort(sorted.begin(), sorted.end());
  for (GameObject* g : batch) {
    Transform* p = g->transform_.Parent();
    if (!p || !std::binary_search(sorted.begin(), sorted.end(), &p->GetGameObject()))
      roots.push_back(g);
  }
  for (GameObject* g : roots) {
    Transform* p = g->transform_.Parent();
    MarkActive(*g, p ? p->GetGameObject().activeInHierarchy_ : true);
  }
  for (GameObject* g : roots)
    if (g->waking_) WakeTree(*g);
  for (GameObject* g : batch)  // any that a hook moved out of reach meanwhile
    if (g->waking_) WakeTree(*g);
  GiveScratch(std::move(batch));
  GiveScratch(std::move(sorted));
  GiveScratch(std::move(roots));
}

void Engine::MarkActive(GameObject& go, bool parentActive) {
  if (!go.waking_) return;  // an older object under a new one follows in WakeTree
  go.activeInHierarchy_ = go.activeSelf_ && parentActive;
  SyncObject(go);
  for (Transform* c : go.Rest().children) MarkActive(c->GetGameObject(), go.activeInHierarchy_);
}

void Engine::WakeTree(GameObject& go) {
  if (!go.waking_) {
    RefreshActive(go);
    return;
  }
  go.waking_ = false;
  // A hook may already have woken some (AddComponent, or a flip of the
  // object's activity); those are not woken twice.
  size_t n = go.Rest().components.size();
  for (size_t i = 0; i < n && go.activeInHierarchy_; ++i)
    if (!go.Rest().components[i]->awoken_) WakeComponent(*go.Rest().components[i]);
  for (size_t i = 0; i < go.Rest().children.size(); ++i)
    WakeTree(go.Rest().children[i]->GetGameObject());
}

GameObject& Engine::Instantiate(const Template& t, GameObject* parent) {
  GameObject* root = nullptr;
  Build([&] {
    root = &t(*this);
    if (parent) root->transform_.SetParent(&parent->transform_, false);
  });
  return *root;
}

void Engine::Warm(std::span<const Template* const> templates, int copies) {
  const Random saved = random_;
  size_t first = BeginBuild();
  for (int i = 0; i < copies; ++i)
    for (const Template* t : templates)
      if (t && *t) (*t)(*this);
  --buildDepth_;
  std::vector<GameObject*> made = TakeScratch(), sorted = TakeScratch(), roots = TakeScratch();
  made.assign(unborn_.begin() + static_cast<long>(first), unborn_.end());
  unborn_.resize(first);
  sorted.assign(made.begin(), made.end());
  std::sort(sorted.begin(), sorted.end());
  for (GameObject* g : made) {
    Transform* p = g->transform_.Parent();
    if (!p || !std::binary_search(sorted.begin(), sorted.end(), &p->GetGameObject()))
      roots.push_back(g);
  }
  // Never born: their teardown runs no hook and strikes nothing from the
  // engine's lists; it only frees, each tree from its topmost new object.
  for (GameObject* g : roots) Teardown(*g);
  GiveScratch(std::move(made));
  GiveScratch(std::move(sorted));
  GiveScratch(std::move(roots));
  random_ = saved;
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
  TW_CHECK(!obj.transform_.Parent(), "only a root object can survive scene loads");
  obj.survives_ = true;
}

GameObject* Engine::Find(std::string_view name) const {
  for (GameObject* o : objects_)
    if (o && o->activeInHierarchy_ && o->Name() == name) return o;
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (GameObject* o : objects_)
    if (o && o->activeInHierarchy_ && o->Tag() == tag) return o;
  return nullptr;
}

// ---------------------------------------------------------------- activity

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
  Transform* p = go.transform_.Parent();
  SetActiveTree(go, p ? p->GetGameObject().activeInHierarchy_ : true);
}

void Engine::OnReparented(GameObject& go) { RefreshActive(go); }

void Engine::SetActiveTree(GameObject& go, bool parentActive) {
  bool now = go.born_ && go.activeSelf_ && parentActive;
  if (now != go.activeInHierarchy_) {
    go.activeInHierarchy_ = now;
    SyncObject(go);
    // Components added by a hook during this loop are woken by AddComponent.
    size_t n = go.Rest().components.size();
    for (size_t i = 0; i < n && go.activeInHierarchy_ == now; ++i) {
      Component& c = *go.Rest().components[i];
      if (now) {
        WakeComponent(c);
        continue;
      }
      if (c.awoken_ && c.enabled_) c.EngineDisable();
      // Deactivation stops the routines of every behaviour, enabled or not.
      if (c.behaviour_) StopRoutines(static_cast<Behaviour&>(c));
    }
  }
  for (size_t i = 0; i < go.Rest().children.size(); ++i)
    SetActiveTree(go.Rest().children[i]->GetGameObject(), go.activeInHierarchy_);
}

// ---------------------------------------------------------------- phase lists

void Engine::RegisterBehaviour(Behaviour& b) {
  const BehaviourHooks& h = *b.state_->hooks;
  List(b, Behaviour::kStart);
  if (h.fixedUpdate) List(b, Behaviour::kFixedUpdate);
  if (h.update) List(b, Behaviour::kUpdate);
  if (h.lateUpdate) List(b, Behaviour::kLateUpdate);
  if (h.pause) List(b, Behaviour::kPause);
}

// Listed idle: it runs once started (SyncRuns).
void Engine::List(Behaviour& b, Behaviour::Phase p) {
  b.state_->slots[p] = static_cast<uint32_t>(phases_[p].size());
  phases_[p].push_back({nullptr, &b});
}

// A behaviour runs in its phases once started, while enabled and active: its
// entries then carry its hooks, else none.
void Engine::SyncRuns(Behaviour& b) {
  bool runs = b.state_->started && b.enabled_ && b.owner_->activeInHierarchy_;
  const BehaviourHooks& h = *b.state_->hooks;
  const BehaviourHooks::Fn hooks[] = {h.fixedUpdate, h.update, h.lateUpdate};
  for (int p = Behaviour::kFixedUpdate; p <= Behaviour::kLateUpdate; ++p)
    if (b.state_->slots[p] != Behaviour::kUnlisted)
      phases_[p][b.state_->slots[p]].fn = runs ? hooks[p - Behaviour::kFixedUpdate] : nullptr;
}

void Engine::SyncObject(GameObject& go) {
  for (auto& c : go.Rest().components)
    if (c->behaviour_ && c->awoken_) SyncRuns(static_cast<Behaviour&>(*c));
}

void Engine::Unlist(Behaviour& b) {
  for (int p = 0; p < Behaviour::kPhases; ++p) {
    if (b.state_->slots[p] == Behaviour::kUnlisted) continue;
    ++teardownVisits_;
    PhaseEntry& e = phases_[p][b.state_->slots[p]];
    e.b = nullptr;
    e.fn = nullptr;
    b.state_->slots[p] = Behaviour::kUnlisted;
    ++struckPhase_[p];
  }
}

// Closes the holes in a phase list, keeping its order (see Squeeze).
void Engine::SqueezeStruck(Behaviour::Phase p, bool counted) {
  std::vector<PhaseEntry>& list = phases_[p];
  size_t& struck = struckPhase_[p];
  if (counted && struck * 4 < list.size()) return;
  if (counted) teardownVisits_ += list.size();
  size_t kept = 0;
  for (PhaseEntry& e : list)
    if (e.b) {
      e.b->state_->slots[p] = static_cast<uint32_t>(kept);
      list[kept++] = e;
    }
  list.resize(kept);
  struck = 0;
}

template <class T>
void Engine::Enlist(std::vector<T*>& list, T& item) {
  item.slot_ = static_cast<uint32_t>(list.size());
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
      e->slot_ = static_cast<uint32_t>(kept);
      list[kept++] = std::move(e);
    }
  list.resize(kept);
  struck = 0;
}

// ---------------------------------------------------------------- teardown

// Depth first, parents before their children.
void Engine::CollectTree(GameObject& go, std::vector<GameObject*>& out) {
  ++teardownVisits_;
  out.push_back(&go);
  for (Transform* c : go.Rest().children) CollectTree(c->GetGameObject(), out);
}

// Teardown of one subtree: OnDisable child before parent, OnDestroy parent
// before child, then the objects go. It touches the subtree and, to unlink
// the root, its siblings; nothing else of the scene.
void Engine::Teardown(GameObject& root) {
  std::vector<GameObject*> tree = TakeScratch();  // hooks may come back here
  CollectTree(root, tree);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject& g = **it;
    if (!g.activeInHierarchy_) continue;
    g.activeInHierarchy_ = false;
    SyncObject(g);
    for (auto& c : g.Rest().components)
      if (c->awoken_ && c->enabled_) c->EngineDisable();
  }
  for (GameObject* g : tree)
    for (auto& c : g->Rest().components)
      if (c->awoken_) c->EngineDestroy();

  if (Transform* p = root.transform_.Parent()) {
    auto& sib = p->rest_->children;
    auto at = std::find(sib.begin(), sib.end(), &root.transform_);
    teardownVisits_ += static_cast<uint64_t>(at - sib.begin()) + 1;
    sib.erase(at);
    root.Rest().parent = nullptr;
  }
  for (GameObject* g : tree) {
    for (auto& c : g->Rest().components) {
      Component* raw = c.get();
      c->anchor_->alive = false;
      ++teardownVisits_;
      if (raw->behaviour_) {
        auto* b = static_cast<Behaviour*>(raw);
        Unlist(*b);
        // Its routines read as dead through their anchor; the sweep frees them.
        if (b->state_->liveRoutines > 0) sweepRoutines_ = true;
      }
      if (auto* col = dynamic_cast<Collider2D*>(raw)) physics_.Forget(*col);
      if (auto* a = dynamic_cast<Animator*>(raw)) Strike(animators_, a, struckAnimators_);
      if (auto* ps = dynamic_cast<ParticleSystem*>(raw)) {
        Strike(particles_, ps, struckParticles_);
        if (ps->particles_.capacity() > 0) {
          ps->particles_.clear();
          spareParticles_.push_back(std::move(ps->particles_));
        }
      }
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
    objects_[g->slot_] = nullptr;
    ++struckObjects_;
    FreeObject(*g);
  }
  GiveScratch(std::move(tree));
}

// Its storage, anchors and lists go back for the objects made after it.
void Engine::FreeObject(GameObject& g) {
  for (auto& c : g.Rest().components) deadAnchors_.push_back(std::move(c->anchor_));
  // In order, as the object's own destruction would.
  spareComponents_.Keep(g.Rest().components);
  spareChildren_.Keep(g.Rest().children);
  deadAnchors_.push_back(std::move(g.anchor_));
  detail::ObjectRest& rest = g.Rest();
  rest.~ObjectRest();
  restPool_->Give(&rest);
  g.~GameObject();
  objectPool_->Give(&g);
}

void Engine::Compact() {
  Squeeze(objects_, struckObjects_);
  for (int p = Behaviour::kFixedUpdate; p < Behaviour::kPhases; ++p)
    SqueezePhase(static_cast<Behaviour::Phase>(p), true);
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

}  // namespace tw
