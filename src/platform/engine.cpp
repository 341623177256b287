// The engine context and the frame: what runs in which phase, and scenes.
// Objects and their lifecycle are in engine_objects.cpp, scheduled calls,
// routines and messages in engine_calls.cpp.
#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/detail/pool.h"

namespace tw {

// Runs the game one frame at a time: Frame moves the clocks on, lets hooks and posted work run,
// then takes the phases in a fixed order, with scene loads first and destructions last. Requests
// made during play, such as LoadScene, input events and destructions, are only recorded and take
// effect at their own point in a frame. Removal leaves null entries in the shared lists, so the
// walks test each entry and go by index, since hooks may grow a list meanwhile.
Engine::Engine(uint64_t seed)
    : random_(seed),
      scenes_(*this),
      app_(log_),
      ui_(*this),
      physics_(*this),
      // On cache-line boundaries, one line an object.
      objectPool_(std::make_unique<detail::Pool>(sizeof(GameObject), 64)),
      restPool_(
          std::make_unique<detail::Pool>(sizeof(detail::ObjectRest), alignof(detail::ObjectRest))),
      untagged_(&Intern("Untagged")) {
  objects_.reserve(512);
  for (auto& list : phases_) list.reserve(512);
  scheduled_.reserve(64);
  firing_.reserve(64);
  routines_.reserve(64);
  // Lists that a run fills and empties again, at the most a scene holds, so
  // that play never grows them.
  freeAnchors_.reserve(1024);
  deadAnchors_.reserve(1024);
  spareComponents_.usual.reserve(512);
  spareComponents_.roomier.reserve(64);
  spareChildren_.usual.reserve(512);
  spareChildren_.roomier.reserve(64);
  delayed_.reserve(64);
  doomed_.reserve(64);
  cameras_.reserve(4);
  canvases_.reserve(16);
  canvasScratch_.reserve(16);
  animators_.reserve(256);
  particles_.reserve(64);
  spareParticles_.reserve(64);
  tree_.reserve(256);
}

// The size is read again on each pass, so roots that a teardown hook adds are torn down too.
// Routine handles do not free their coroutine frames themselves, hence the explicit destroy.
Engine::~Engine() {
  // Tear everything down so that behaviours see OnDisable/OnDestroy and every
  // handle, static ones included, reads as absent afterwards.
  for (size_t i = 0; i < objects_.size(); ++i)
    if (GameObject* o = objects_[i]; o && !o->GetTransform().Parent()) Teardown(*o);
  Compact();
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
}

void Engine::SetAudio(AudioOut* out) {
  audio_ = out;
  // An output attached after listeners have come or gone takes its mute state from the current
  // count.
  if (audio_) audio_->SetMuted(listeners_ <= 0);
}

// Listeners are counted, not flagged: going from 2 to 1 leaves the sound on, and only the step to
// 0 mutes it.
void Engine::ListenerChanged(int delta) {
  listeners_ += delta;
  if (audio_) audio_->SetMuted(listeners_ <= 0);
}

// objects_ keeps null holes until it is squeezed, so its size alone would count too many.
size_t Engine::ObjectCount() const { return objects_.size() - struckObjects_; }

void Engine::CollectRoots(std::vector<GameObject*>& out) const {
  out.clear();
  for (GameObject* o : objects_)
    if (o && !o->GetTransform().Parent()) out.push_back(o);
}

void Engine::SetBackground(bool background) {
  // A repeated report of the same state stops here, so switches_ counts real changes and no
  // behaviour is told twice.
  if (app_.background_ == background) return;
  app_.background_ = background;
  ++app_.switches_;
  if (background) prefs_.Save();
  auto& list = phases_[Behaviour::kPause];
  // The count is taken before the walk: behaviours listed by a pause hook are not told of this
  // switch.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = list[i].b; b && b->Started() && b->IsActiveAndEnabled())
      b->OnApplicationPause(background);
}

void Engine::Shutdown() { prefs_.Flush(); }

// ---------------------------------------------------------------- the frame

void Engine::ApplySceneLoad() {
  if (scenes_.pending_ < 0) return;
  int next = scenes_.pending_;
  // Cleared before any teardown or build runs, so that a LoadScene called from one of them stays
  // pending for the next frame.
  scenes_.pending_ = -1;
  prefs_.Save();
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i];
    if (o && !o->transform_.Parent() && !o->survives_) Teardown(*o);
  }
  Compact();
  // Drops the entries whose object went with the old scene; surviving objects that were already
  // doomed still go at the end of the frame.
  doomed_.erase(
      std::remove_if(doomed_.begin(), doomed_.end(), [](Ref<GameObject>& g) { return !g; }),
      doomed_.end());
  // Set before the build, so the new scene's Awake and OnEnable already see its name as the active
  // one.
  scenes_.active_ = next;
  // Written into a kept buffer, so that a scene load touches no heap for it.
  logLine_.assign("loaded scene \"").append(scenes_.scenes_[static_cast<size_t>(next)].name) += '"';
  log_.Info(logLine_);
  Build([&] { scenes_.scenes_[static_cast<size_t>(next)].build(*this); });
}

// Behaviours waiting for Start, in awake order; those made by a Start wait
// for the next frame.
void Engine::RunStarts() {
  auto& list = phases_[Behaviour::kStart];
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // An inactive behaviour keeps its place in the list and gets its Start in the first frame that
    // finds it active.
    Behaviour* b = list[i].b;
    if (b && b->IsActiveAndEnabled()) {
      b->state_->started = true;
      // Taken off the list before Start runs, so whatever Start does to the behaviour finds it
      // started and no longer waiting here.
      list[i].b = nullptr;
      b->state_->slots[Behaviour::kStart] = Behaviour::kUnlisted;
      ++struckPhase_[Behaviour::kStart];
      SyncRuns(*b);
      b->Start();
    }
  }
  SqueezePhase(Behaviour::kStart, false);
}

// Each entry's function gets the list, its index and the end, and returns the index to go on from,
// so one call may serve several entries. It must return more than i, or the loop would not end.
void Engine::RunPhase(Behaviour::Phase p) {
  std::vector<PhaseEntry>& list = phases_[p];
  size_t n = list.size();  // behaviours made during the phase wait for the next frame
  for (size_t i = 0; i < n;) {
    if (BehaviourHooks::Fn fn = list[i].fn)
      i = fn(list, i, n);
    else
      ++i;
  }
}

void Engine::RunFixedSteps() {
  // With maxDelta_ 0.25 and fixedDelta_ 0.125 the cap is 2 + 1 = 3 steps. A time scale of 4 makes
  // a frame of 1.0, where 8 steps are due: 3 run, and the rest are dropped below.
  int maxSteps = static_cast<int>(std::ceil(clock_.maxDelta_ / clock_.fixedDelta_)) + 1;
  for (int step = 0; step < maxSteps; ++step) {
    // The small tolerance lets a step that is due exactly now run in this frame despite rounding.
    if (clock_.fixedTime_ + clock_.fixedDelta_ > clock_.time_ + 1e-7) break;
    clock_.fixedTime_ += clock_.fixedDelta_;
    clock_.inFixedStep_ = true;
    // step_ holds the fixed step while FixedUpdate and physics run, and the frame's delta again
    // afterwards.
    clock_.step_ = clock_.fixedDelta_;
    RunPhase(Behaviour::kFixedUpdate);
    physics_.Step();
    clock_.inFixedStep_ = false;
    clock_.step_ = clock_.delta_;
  }
  // Behind by more than the cap allows: drop the backlog instead of spiralling.
  if (clock_.fixedTime_ + clock_.fixedDelta_ <= clock_.time_) clock_.fixedTime_ = clock_.time_;
}

void Engine::ApplyInput() {
  // Pressed, released and the keys last one frame; held_ carries over until a pointer goes up.
  input_.pressed_ = input_.released_ = false;
  input_.keys_.clear();
  // After the swap queue_ is the emptied buffer of the last frame, so events queued by a handler
  // wait for the next frame instead of changing the list being walked.
  input_.frame_.swap(input_.queue_);
  for (auto& e : input_.frame_) {
    Vec3 p{e.x, e.y, 0};
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        // A press that an overlay takes reaches neither the input state nor the UI.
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
      case InputEvent::Kind::Text:
        ui_.TypeText(e.text);
        break;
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

// An object doomed twice, or already gone with its parent, reads as null through its Ref and is
// skipped. Delayed entries whose object has gone are erased along with those now due.
void Engine::ApplyDestructions() {
  if (!delayed_.empty()) {
    for (auto& d : delayed_)
      if (d.obj && clock_.time_ >= d.due) {
        Destroy(*d.obj);
        d.obj.Reset();
      }
    delayed_.erase(
        std::remove_if(delayed_.begin(), delayed_.end(), [](DelayedDestroy& d) { return !d.obj; }),
        delayed_.end());
  }
  // OnDestroy may destroy more; those go in this same pass.
  for (size_t i = 0; i < doomed_.size(); ++i)
    if (GameObject* g = doomed_[i].Get()) Teardown(*g);
  doomed_.clear();
  Compact();
}

int Engine::AddFrameHook(std::function<void()> f) {
  TW_CHECK(!walkingHooks_, "a frame hook cannot add a frame hook");
  frameHooks_.emplace_back(nextHook_, std::move(f));
  return nextHook_++;
}

void Engine::RemoveFrameHook(int id) {
  TW_CHECK(!walkingHooks_, "a frame hook cannot remove a frame hook");
  std::erase_if(frameHooks_, [id](const auto& h) { return h.first == id; });
}

void Engine::Frame(double realSeconds) {
  float real = static_cast<float>(std::max(0.0, realSeconds));
  clock_.unscaledDelta_ = real;
  clock_.unscaledTime_ += real;
  // A real 2.0 seconds with maxDelta_ 0.25 and scale_ 0.5 gives a delta of 0.125, while the
  // unscaled clock moves the full 2.0.
  clock_.delta_ = clock_.step_ = std::min(real, clock_.maxDelta_) * clock_.scale_;
  clock_.time_ += clock_.delta_;
  ++clock_.frames_;
  walkingHooks_ = true;
  for (auto& [id, hook] : frameHooks_) hook();
  walkingHooks_ = false;
  // Drained before the scene load, so a scene requested by posted work loads in this same frame.
  dispatcher_.Drain();

  ApplySceneLoad();
  RunStarts();
  RunFixedSteps();
  ApplyInput();
  RunPhase(Behaviour::kUpdate);
  RunScheduled();
  RunRoutines();
  RunAnimation();
  RunPhase(Behaviour::kLateUpdate);
  if (render_) render_();
  ApplyDestructions();
  // Goes by unscaled time, so it keeps advancing while the game's time scale is zero.
  prefs_.Tick(clock_.unscaledTime_);
}

// ---------------------------------------------------------------- scenes

void SceneManager::Add(std::string name, Builder build) {
  scenes_.push_back({std::move(name), std::move(build)});
}

int SceneManager::IndexOf(const std::string& name) const {
  // With duplicate names the first one added wins.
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
  // Only the last valid request before the load counts; a failed one leaves an earlier request in
  // place.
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
  // Gives the returned reference something lasting to refer to while no scene is active.
  static const std::string none;
  return active_ >= 0 ? scenes_[static_cast<size_t>(active_)].name : none;
}

}  // namespace tw
