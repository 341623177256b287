// The engine context: owns the objects of the running scene and the services
// behaviours reach (time, preferences, random source, log, input, scenes, app
// services, UI, physics, audio output, haptics). One Engine per game; tests
// make as many as they like. Behaviours reach it through their object.
//
// One frame (Frame(realSeconds)):
//   1 pending scene load  2 Start  3 physics steps (FixedUpdate, then triggers)
//   4 input and UI events  5 Update  6 due scheduled calls, then routines
//   7 animations and particles, then LateUpdate  8 render  9 destructions
//
// Objects are made by Create (inside a Build, or alone) and by Instantiate of
// a template, a function that builds an object tree. Their lifecycle starts
// when the outermost build ends: Awake/OnEnable for every active object, all
// before any Start; finds inside those hooks already see the whole new tree.
#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/core.h"
#include "platform/detail/spare_lists.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/overlay.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/sdk/haptics.h"
#include "platform/sdk/sdks.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace tw {

// A template: builds a fresh object tree and returns its root.
using Template = std::function<GameObject&(Engine&)>;

class Engine {
 public:
  explicit Engine(uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- the context
  Clock& Time() { return clock_; }
  Prefs& PlayerPrefs() { return prefs_; }
  Random& Rand() { return random_; }
  Log& Logger() { return log_; }
  InputState& Input() { return input_; }
  SceneManager& Scenes() { return scenes_; }
  AppServices& App() { return app_; }
  UiSystem& UI() { return ui_; }
  PhysicsWorld& Physics2D() { return physics_; }
  Dispatcher& MainThread() { return dispatcher_; }
  AudioOut* Audio() { return audio_; }
  void SetAudio(AudioOut* out);
  Haptics& GetHaptics() { return *haptics_; }
  void SetHaptics(Haptics* h) { haptics_ = h ? h : &noHaptics_; }
  // The outside SDKs (adverts, remote configuration, consent, push, review).
  Sdks& Sdk() { return sdks_; }
  // Cards the SDKs draw over the game.
  OverlayLayer& Overlays() { return overlays_; }

  // Runs `f` at the start of every frame, after the clocks have advanced and
  // before the dispatcher is drained: how the SDK stand-ins keep their own
  // time. Hooks run in the order they were added; the id removes one again.
  // A hook that adds or removes a hook is a programming error and stops: the
  // walk over them would skip one or run one twice (what a hook wants done
  // later it posts to the main thread).
  int AddFrameHook(std::function<void()> f);
  void RemoveFrameHook(int id);

  // ---- objects
  // Names are kept once per engine and shared by every object of that name.
  GameObject& Create(std::string_view name, GameObject* parent = nullptr);
  // Runs `build`, then starts the lifecycle of everything it made.
  template <class F>
  void Build(F&& build) {
    size_t first = BeginBuild();
    build();
    EndBuild(first);
  }
  GameObject& Instantiate(const Template& t, GameObject* parent = nullptr);
  // Makes `copies` of every template at once and gives them all back without
  // starting their lifecycle: no hook runs and the random source is left as
  // it was, but the storage that many of them take (pools, anchors, lists,
  // names) is there before play instantiates them.
  void Warm(std::span<const Template* const> templates, int copies);
  // At the end of this frame, or `delay` seconds of game time from now.
  void Destroy(GameObject& obj, float delay = 0);
  // Keeps a root object and its subtree across scene loads.
  void DontDestroyOnLoad(GameObject& obj);

  // Active objects only, in creation order.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const {
    for (auto& o : objects_)
      if (o && o->ActiveInHierarchy())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    out.clear();
    for (auto& o : objects_)
      if (o && o->ActiveInHierarchy())
        for (auto& c : o->Components())
          if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // The first active, enabled camera.
  Camera* MainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }
  bool ListenerOn() const { return listeners_ > 0; }
  size_t ObjectCount() const;
  // Every root object, active or not, in creation order (a scene dump walks
  // the hierarchy from these).
  void CollectRoots(std::vector<GameObject*>& out) const;

  // ---- the loop
  void Frame(double realSeconds);
  void SetRenderer(std::function<void()> render) { render_ = std::move(render); }
  // The app went to the background or came back: flushes preferences and
  // tells every behaviour (OnApplicationPause).
  void SetBackground(bool background);
  // Saves what must be saved; call once when the app ends.
  void Shutdown();
  // Objects, components and list entries that destructions have touched so
  // far, the squeezing of the engine's lists included: a count of work for
  // tests that check a destruction costs what its own subtree holds.
  uint64_t TeardownVisits() const { return teardownVisits_; }

 private:
  friend class SceneManager;
  friend class Camera;
  friend class UiSystem;
  friend class Canvas;
  // The door for the engine's own units (the object model, physics,
  // animation, audio) to the calls below: src/platform/detail/engine_access.h.
  friend class detail::EngineAccess;

  // ---- used by the engine's own units through EngineAccess
  void WakeComponent(Component& c);
  void RefreshActive(GameObject& go);
  void OnReparented(GameObject& go);
  void RegisterBehaviour(Behaviour& b);
  void SyncRuns(Behaviour& b);
  void Schedule(Behaviour& b, std::string_view op, float delay, float period);
  void CancelScheduled(Behaviour& b, std::string_view op);
  bool IsScheduled(const Behaviour& b, std::string_view op) const;
  void StartRoutine(Behaviour& b, Routine r);
  void StopRoutines(Behaviour& b);
  void SendTriggerEnter(GameObject& self, Collider2D& other);
  void SendOperation(GameObject& go, std::string_view op);
  void ListenerChanged(int delta);
  const std::string& Intern(std::string_view s);
  detail::Pool& StorageFor(const void* key, size_t size, size_t align);
  void Adopt(Object& o);  // gives a new object or component its anchor
  void TakeParticleRoom(std::vector<ParticleSystem::Particle>& list, size_t n);

  struct Scheduled {
    Behaviour* target;
    std::shared_ptr<Anchor> alive;
    const char* op;  // the behaviour's own name of the operation
    double due;
    float period;  // < 0: once
    uint64_t seq;
    bool cancelled;
  };
  struct Running {
    Behaviour* owner;
    std::shared_ptr<Anchor> alive;
    Routine::Handle h;
    bool done;
  };
  struct DelayedDestroy {
    Ref<GameObject> obj;
    double due;
  };

  size_t BeginBuild();
  void EndBuild(size_t first);
  void RunPhase(Behaviour::Phase p);
  void List(Behaviour& b, Behaviour::Phase p);
  void Unlist(Behaviour& b);
  void SyncObject(GameObject& go);
  void SqueezePhase(Behaviour::Phase p, bool counted) {
    if (struckPhase_[p] != 0) SqueezeStruck(p, counted);
  }
  void SqueezeStruck(Behaviour::Phase p, bool counted);
  void FreeObject(GameObject& g);
  std::shared_ptr<Anchor> NewAnchor();
  std::vector<GameObject*> TakeScratch();
  void GiveScratch(std::vector<GameObject*>&& v);
  void ApplySceneLoad();
  void RunStarts();
  void RunFixedSteps();
  void ApplyInput();
  void RunScheduled();
  void InsertScheduled(Scheduled&& s);
  void RunRoutines();
  void RunAnimation();
  void ApplyDestructions();
  void Teardown(GameObject& root);
  void CollectTree(GameObject& go, std::vector<GameObject*>& out);
  template <class T>
  void Enlist(std::vector<T*>& list, T& item);
  template <class T>
  void Strike(std::vector<T*>& list, T* item, size_t& struck);
  template <class V>
  void Squeeze(V& list, size_t& struck);
  static bool Pending(const Scheduled& s);
  void MarkActive(GameObject& go, bool parentActive);
  void WakeTree(GameObject& go);
  void SetActiveTree(GameObject& go, bool parentActive);
  void Park(Running& r);  // after a resume: where to wait next
  void Compact();

  Log log_;
  Clock clock_;
  Prefs prefs_;
  Random random_;
  InputState input_;
  SceneManager scenes_;
  AppServices app_;
  UiSystem ui_;
  PhysicsWorld physics_;
  Dispatcher dispatcher_;
  AudioOut* audio_ = nullptr;
  NoHaptics noHaptics_;
  Haptics* haptics_ = &noHaptics_;
  std::function<void()> render_;
  Sdks sdks_;
  OverlayLayer overlays_;
  std::vector<std::pair<int, std::function<void()>>> frameHooks_;
  int nextHook_ = 1;
  bool walkingHooks_ = false;  // Frame is calling the frame hooks

  // Storage first, so that it outlives whatever sits in it. Objects and each
  // type of component have a pool; what a destroyed object leaves (its
  // storage, its anchor once no handle holds it, its lists' capacity) serves
  // the next one.
  std::unique_ptr<detail::Pool> objectPool_;
  std::unique_ptr<detail::Pool> restPool_;  // the objects' records (ObjectRest)
  std::unordered_map<const void*, std::unique_ptr<detail::Pool>> pools_;
  std::unordered_map<std::string_view, std::unique_ptr<std::string>> names_;
  const std::string* untagged_ = nullptr;
  std::vector<std::shared_ptr<Anchor>> freeAnchors_, deadAnchors_;
  size_t anchorsMade_ = 0;
  detail::SpareLists<std::vector<ComponentPtr>> spareComponents_;
  detail::SpareLists<std::vector<Transform*>> spareChildren_;
  std::vector<std::vector<GameObject*>> spareScratch_;
  std::string logLine_;  // the engine's own log lines, written in place
  std::vector<std::vector<ParticleSystem::Particle>> spareParticles_;

  // The lists below that a destruction leaves holes in keep their order:
  // an entry that goes is struck out (left null) through the slot its object
  // or component keeps, and a list is squeezed once a quarter of it is holes,
  // so that removal is constant work, amortised, whatever the scene's size.
  std::vector<GameObject*> objects_;  // every object, in creation order
  std::vector<GameObject*> unborn_;   // made inside the current build
  // Awoken behaviours, in awake order, one list a phase: those waiting for
  // Start, and those that override FixedUpdate, Update, LateUpdate and
  // OnApplicationPause.
  std::vector<PhaseEntry> phases_[Behaviour::kPhases];
  size_t struckPhase_[Behaviour::kPhases] = {};
  std::vector<Camera*> cameras_;
  std::vector<Canvas*> canvases_, canvasScratch_;
  std::vector<Animator*> animators_;
  std::vector<ParticleSystem*> particles_;
  size_t struckObjects_ = 0, struckCanvases_ = 0, struckAnimators_ = 0, struckParticles_ = 0;
  std::vector<GameObject*> tree_;     // scratch for Teardown
  std::vector<Scheduled> scheduled_;  // sorted by due time, then by order of scheduling
  std::vector<Scheduled> firing_;     // taken out of scheduled_ while they run
  std::vector<Running> routines_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<Ref<GameObject>> doomed_;
  int buildDepth_ = 0;
  int listeners_ = 0;
  uint64_t seq_ = 0;
  uint64_t teardownVisits_ = 0;
  bool sweepRoutines_ = false;  // routines_ holds stopped ones, or ones of destroyed behaviours
};

Clock& Behaviour::Time() const { return GetEngine().Time(); }

template <class T>
T* Behaviour::FindObjectOfType() const {
  return GetEngine().template FindObjectOfType<T>();
}

}  // namespace tw
