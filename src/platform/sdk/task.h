// The asynchronous operations of the outside SDKs. A Task is the pending
// result of one operation: the SDK completes it from whatever thread it works
// on, and the game either polls it once a frame (IsCompleted) or hangs a
// continuation on it. ContinueWithOnMainThread hands the continuation to the
// engine's dispatcher, so it runs on the main thread at the start of a frame.
//   Task<bool> t = client.ActivateAsync();
//   t.ContinueWithOnMainThread(engine.MainThread(), [](const Task<bool>& done) { ... });
//   auto [task, promise] = Task<int>::Make();  promise.Complete(3);   // SDK side
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/app.h"

namespace tw {

enum class TaskStatus { Running, Completed, Canceled, Faulted };

template <class T = std::monostate>
class Task {
  struct State {
    std::mutex mu;
    TaskStatus status = TaskStatus::Running;
    T result{};
    std::vector<std::function<void(const Task&)>> next;
  };

 public:
  // The SDK's end of a task. Completing twice is a programming error.
  class Promise {
   public:
    void Complete(T value = T{}) { Finish(TaskStatus::Completed, std::move(value)); }
    void Cancel() { Finish(TaskStatus::Canceled, T{}); }
    void Fault() { Finish(TaskStatus::Faulted, T{}); }

   private:
    friend class Task;
    explicit Promise(std::shared_ptr<State> s) : s_(std::move(s)) {}
    void Finish(TaskStatus status, T value) {
      std::vector<std::function<void(const Task&)>> next;
      {
        std::lock_guard lock(s_->mu);
        if (s_->status != TaskStatus::Running) return;
        s_->status = status;
        s_->result = std::move(value);
        next.swap(s_->next);
      }
      Task done(s_);
      for (auto& f : next) f(done);
    }
    std::shared_ptr<State> s_;
  };

  Task() = default;
  static std::pair<Task, Promise> Make() {
    auto s = std::make_shared<State>();
    return {Task(s), Promise(s)};
  }
  // An operation that finished before it was asked for.
  static Task FromResult(T value) {
    auto [t, p] = Make();
    p.Complete(std::move(value));
    return t;
  }

  bool Valid() const { return s_ != nullptr; }
  TaskStatus Status() const {
    if (!s_) return TaskStatus::Faulted;
    std::lock_guard lock(s_->mu);
    return s_->status;
  }
  bool IsCompleted() const { return Status() != TaskStatus::Running; }  // in any way
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Completed; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  // Meaningful once completed successfully; the default value otherwise.
  T Result() const {
    if (!s_) return T{};
    std::lock_guard lock(s_->mu);
    return s_->result;
  }

  // Runs `f` on the thread that completes the task, or at once when it has.
  void ContinueWith(std::function<void(const Task&)> f) const {
    if (!s_) return f(*this);
    {
      std::lock_guard lock(s_->mu);
      if (s_->status == TaskStatus::Running) {
        s_->next.push_back(std::move(f));
        return;
      }
    }
    f(*this);
  }
  // Runs `f` on the main thread, at the start of the first frame after the
  // task has completed.
  void ContinueWithOnMainThread(Dispatcher& main, std::function<void(const Task&)> f) const {
    ContinueWith([&main, f = std::move(f)](const Task& t) { main.Post([f, t] { f(t); }); });
  }

 private:
  explicit Task(std::shared_ptr<State> s) : s_(std::move(s)) {}
  std::shared_ptr<State> s_;
};

// A multicast event of an SDK object (the SDK raises it, the game adds
// handlers). Raised on whatever thread the SDK works on; adding handlers
// happens on the main thread before the SDK can raise, so no lock is needed.
template <class... A>
class SdkEvent {
 public:
  void Add(std::function<void(A...)> f) { handlers_.push_back(std::move(f)); }
  void Clear() { handlers_.clear(); }
  bool Empty() const { return handlers_.empty(); }
  void Raise(A... a) const {
    for (auto& h : handlers_) h(a...);
  }

 private:
  std::vector<std::function<void(A...)>> handlers_;
};

}  // namespace tw
