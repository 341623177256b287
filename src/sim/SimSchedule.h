// The clockwork the stand-ins share: work due at a moment of the engine's
// unscaled time, run from the frame hook, and the SDK thread some stand-ins
// raise their callbacks on.
//
// An SdkThread is a worker the frame hook hands the due callbacks to and then
// waits for (a condition variable, no spinning). The callbacks really run on
// another thread, as with the real SDKs, yet whatever they post to the
// dispatcher is drained in the same frame, so a headless run repeats exactly.
// In a build without threads (the web page) the frame hook runs them itself.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tw {

class SdkThread {
 public:
  SdkThread();
  ~SdkThread();  // joins
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  // Runs every job in order on the worker; returns once the last has run.
  void RunAll(std::vector<std::function<void()>>& jobs);
  std::thread::id Id() const { return thread_.get_id(); }

 private:
  void Loop();

  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::function<void()>>* jobs_ = nullptr;
  bool quit_ = false;
  std::thread thread_;  // started last, once the rest is ready
};

class Timeline {
 public:
  // Any thread. `owner` lets Forget drop the job.
  void At(double time, std::function<void()> job, const void* owner = nullptr);
  void Forget(const void* owner);
  void Clear();

  // Main thread. Runs the jobs due at `now` that were scheduled before the
  // call, earliest first (same time: in the order they were scheduled). Jobs
  // they schedule for `now` wait for the next call, so a job that keeps
  // rescheduling itself cannot stall a frame. With `thread` they run there as
  // one batch; without, here, one at a time, so a Forget from one job still
  // drops the next.
  void RunDue(double now, SdkThread* thread = nullptr);

 private:
  struct Job {
    double time;
    uint64_t seq;
    const void* owner;
    std::function<void()> run;
  };
  // Takes the earliest due job with seq < limit out of the list.
  bool TakeNext(double now, uint64_t limit, std::function<void()>& out);

  std::mutex mu_;
  std::vector<Job> jobs_;
  uint64_t nextSeq_ = 0;
  std::vector<std::function<void()>> batch_;  // reused from frame to frame
};

}  // namespace tw
