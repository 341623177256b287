/*
 * Checks and opens web links, and carries work from other threads to the one that calls Drain.
 * Posted functions wait in a locked queue, and holds are a count that WaitForHolds waits to see at
 * zero, up to a time limit.
 */
#include "platform/app.h"

#include <chrono>

#include "platform/log.h"

namespace tw {

bool IsWebLink(const std::string& url) {
  size_t start;
  if (url.rfind("https://", 0) == 0)
    start = 8;
  else if (url.rfind("http://", 0) == 0)
    start = 7;
  else
    return false;
  return url.size() > start && url[start] != '/' && !HasSpaceOrControl(url);
}

bool HasSpaceOrControl(std::string_view s) {
  // Read as unsigned so that UTF-8 bytes above 0x7f do not turn negative and count as control
  // characters.
  for (unsigned char c : s)
    if (c <= ' ' || c == 0x7f) return true;
  return false;
}

bool AppServices::OpenLink(const std::string& url) {
  if (!IsWebLink(url)) {
    log_.Warning("refused to open a link that is not http or https: " + url);
    return false;
  }
  if (!opener_) {
    log_.Info("open link: " + url);
    return true;
  }
  return opener_(url);
}

void Dispatcher::Post(std::function<void()> f) {
  std::lock_guard lock(mu_);
  pending_.push_back(std::move(f));
  posted_.store(true, std::memory_order_release);
}

void Dispatcher::Hold() {
  std::lock_guard lock(mu_);
  ++holds_;
}

void Dispatcher::Release() {
  {
    std::lock_guard lock(mu_);
    if (holds_ > 0) --holds_;
  }
  released_.notify_all();
}

bool Dispatcher::WaitForHolds(double maxSeconds) {
  std::unique_lock lock(mu_);
  return released_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                            [this] { return holds_ == 0; });
}

int Dispatcher::Holds() const {
  std::lock_guard lock(mu_);
  return holds_;
}

void Dispatcher::Drain() {
  if (!posted_.load(std::memory_order_acquire)) return;
  {
    std::lock_guard lock(mu_);
    posted_.store(false, std::memory_order_relaxed);
    if (pending_.empty()) return;
    // Swapping lets the functions run without the lock, so they may call Post; what they post
    // waits for the next Drain.
    running_.swap(pending_);
  }
  for (auto& f : running_) f();
  running_.clear();
}

}  // namespace tw
