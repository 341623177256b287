// Small helpers for the engine tests: a quiet engine and a behaviour that
// writes every lifecycle hook it sees into a shared journal ("A.Awake",
// "A.OnEnable", ...), with optional actions to run inside a hook.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace tw::test {

using Journal = std::vector<std::string>;

// An engine that keeps its log lines and prints nothing.
struct QuietEngine : Engine {
  QuietEngine() {
    Logger().SetStdout(false);
    Logger().KeepLines(true);
  }
};

// Records hooks as "label.Hook". Frame hooks (FixedUpdate, Update, LateUpdate)
// are recorded only when `frames` is set, so that lifecycle journals stay short.
// Declare the journal before the engine: the engine's teardown still writes to it.
class Recorder : public Behaviour {
 public:
  Recorder(Journal& j, std::string label, bool frames = false)
      : journal_(j), label_(std::move(label)), frames_(frames) {}

  std::function<void()> onAwake, onEnable, onStart, onFixed, onUpdate, onLate, onDisable, onDestroy;
  std::function<void(Collider2D&)> onTrigger;
  int fixedSteps = 0, updates = 0, triggers = 0;
  std::vector<Collider2D*> touched;

  void Awake() override { Hook("Awake", onAwake); }
  void OnEnable() override { Hook("OnEnable", onEnable); }
  void Start() override { Hook("Start", onStart); }
  void FixedUpdate() override {
    ++fixedSteps;
    if (frames_) journal_.push_back(label_ + ".FixedUpdate");
    if (onFixed) onFixed();
  }
  void Update() override {
    ++updates;
    if (frames_) journal_.push_back(label_ + ".Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (frames_) journal_.push_back(label_ + ".LateUpdate");
    if (onLate) onLate();
  }
  void OnTriggerEnter(Collider2D& other) override {
    ++triggers;
    touched.push_back(&other);
    journal_.push_back(label_ + ".OnTriggerEnter");
    if (onTrigger) onTrigger(other);
  }
  void OnDisable() override { Hook("OnDisable", onDisable); }
  void OnDestroy() override { Hook("OnDestroy", onDestroy); }

 private:
  void Hook(const char* name, const std::function<void()>& action) {
    journal_.push_back(label_ + "." + name);
    if (action) action();
  }
  Journal& journal_;
  std::string label_;
  bool frames_;
};

inline int Count(const Journal& j, const std::string& line) {
  return static_cast<int>(std::count(j.begin(), j.end(), line));
}

// Position of the first `line` in the journal, or -1.
inline int IndexOf(const Journal& j, const std::string& line) {
  auto it = std::find(j.begin(), j.end(), line);
  return it == j.end() ? -1 : static_cast<int>(it - j.begin());
}

}  // namespace tw::test
