#include "sim/SimSchedule.h"

#include <algorithm>

#include "platform/threads.h"

namespace tw {

SdkThread::SdkThread() {
  if constexpr (kHaveThreads) thread_ = std::thread([this] { Loop(); });
}

SdkThread::~SdkThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mu_);
    quit_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void SdkThread::RunAll(std::vector<std::function<void()>>& jobs) {
  if (jobs.empty()) return;
  if (!thread_.joinable()) {  // a build without threads: the frame hook runs them itself
    for (auto& f : jobs) f();
    return;
  }
  std::unique_lock lock(mu_);
  jobs_ = &jobs;
  cv_.notify_all();
  cv_.wait(lock, [this] { return jobs_ == nullptr; });
}

void SdkThread::Loop() {
  std::unique_lock lock(mu_);
  for (;;) {
    cv_.wait(lock, [this] { return quit_ || jobs_ != nullptr; });
    if (jobs_ == nullptr) return;  // quit with nothing handed over
    std::vector<std::function<void()>>* jobs = jobs_;
    // The jobs may call back into the stand-in, which schedules through its
    // own locks: run them unlocked. The frame hook waits meanwhile.
    lock.unlock();
    for (auto& f : *jobs) f();
    lock.lock();
    jobs_ = nullptr;
    cv_.notify_all();
  }
}

void Timeline::At(double time, std::function<void()> job, const void* owner) {
  std::lock_guard lock(mu_);
  jobs_.push_back({time, nextSeq_++, owner, std::move(job)});
}

void Timeline::Forget(const void* owner) {
  if (!owner) return;
  std::lock_guard lock(mu_);
  std::erase_if(jobs_, [owner](const Job& j) { return j.owner == owner; });
}

void Timeline::Clear() {
  std::vector<Job> gone;
  {
    std::lock_guard lock(mu_);
    gone.swap(jobs_);
  }
  // `gone` goes out of scope unlocked: the jobs' captures may hold objects
  // whose destructors call back in.
}

bool Timeline::TakeNext(double now, uint64_t limit, std::function<void()>& out) {
  std::lock_guard lock(mu_);
  auto best = jobs_.end();
  for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
    if (it->time > now || it->seq >= limit) continue;
    if (best == jobs_.end() || it->time < best->time ||
        (it->time == best->time && it->seq < best->seq))
      best = it;
  }
  if (best == jobs_.end()) return false;
  out = std::move(best->run);
  jobs_.erase(best);
  return true;
}

void Timeline::RunDue(double now, SdkThread* thread) {
  uint64_t limit;
  {
    std::lock_guard lock(mu_);
    if (jobs_.empty()) return;
    limit = nextSeq_;
  }
  std::function<void()> job;
  if (!thread) {
    while (TakeNext(now, limit, job)) {
      job();
      job = nullptr;
    }
    return;
  }
  batch_.clear();
  while (TakeNext(now, limit, job)) batch_.push_back(std::move(job));
  thread->RunAll(batch_);
  batch_.clear();
}

}  // namespace tw
