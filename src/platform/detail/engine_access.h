// The engine calls that only the engine's own units make (the object model,
// physics, animation, audio): they are private to Engine, and this is their
// one door. Behaviours and the game never include it.
#pragma once
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace tw::detail {

// Forwards static calls to private members of the Engine passed in, which compiles because Engine
// names this class a friend. It keeps no state of its own, so rules of order and lifetime are
// those of the Engine member behind each call. A few entries hand back references into the engine
// instead of doing work, and what a caller changes through them changes that engine.
class EngineAccess {
 public:
  static void WakeComponent(Engine& e, Component& c) { e.WakeComponent(c); }
  static void RefreshActive(Engine& e, GameObject& go) { e.RefreshActive(go); }
  static void OnReparented(Engine& e, GameObject& go) { e.OnReparented(go); }
  static void RegisterBehaviour(Engine& e, Behaviour& b) { e.RegisterBehaviour(b); }
  static void SyncRuns(Engine& e, Behaviour& b) { e.SyncRuns(b); }
  // Delay and period go through unchanged; a negative period marks a call that fires once.
  static void Schedule(Engine& e, Behaviour& b, std::string_view op, float delay, float period) {
    e.Schedule(b, op, delay, period);
  }
  static void CancelScheduled(Engine& e, Behaviour& b, std::string_view op) {
    e.CancelScheduled(b, op);
  }
  static bool IsScheduled(const Engine& e, const Behaviour& b, std::string_view op) {
    return e.IsScheduled(b, op);
  }
  static void StartRoutine(Engine& e, Behaviour& b, Routine r) { e.StartRoutine(b, std::move(r)); }
  static void StopRoutines(Engine& e, Behaviour& b) { e.StopRoutines(b); }
  static void SendTriggerEnter(Engine& e, GameObject& self, Collider2D& other) {
    e.SendTriggerEnter(self, other);
  }
  static void SendOperation(Engine& e, GameObject& go, std::string_view op) {
    e.SendOperation(go, op);
  }
  static void ListenerChanged(Engine& e, int delta) { e.ListenerChanged(delta); }
  static const std::string& Intern(Engine& e, std::string_view s) { return e.Intern(s); }
  static Pool& StorageFor(Engine& e, const void* key, size_t size, size_t align) {
    return e.StorageFor(key, size, align);
  }
  static void Adopt(Engine& e, Object& o) { e.Adopt(o); }
  // The engine's own spare lists, not a copy: capacity that Keep stores here is what PushRecycled
  // later gives to another object of the same engine.
  static SpareLists<std::vector<ComponentPtr>>& SpareComponents(Engine& e) {
    return e.spareComponents_;
  }
  static SpareLists<std::vector<Transform*>>& SpareChildren(Engine& e) { return e.spareChildren_; }
  static void TakeParticleRoom(Engine& e, std::vector<ParticleSystem::Particle>& list, size_t n) {
    e.TakeParticleRoom(list, n);
  }
};

}  // namespace tw::detail
