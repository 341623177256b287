/*
 * Makes a clip's samples on first need, by one thread at a time, and publishes them through
 * atomics that readers check without the lock.
 */
#include "platform/audio_clip.h"

#include <cassert>

namespace tw {

size_t LaterPcm::Frames() {
  if (size_t n = frames_.load(std::memory_order_acquire)) return n;
  Get();
  return frames_.load(std::memory_order_acquire);
}

const int16_t* LaterPcm::Get(const std::atomic<bool>* stop) {
  if (const int16_t* p = Ready()) return p;
  std::unique_lock lock(mutex_);
  // Loops because a wake-up may follow a making that yielded nothing; the waiter then takes over
  // the making itself.
  while (true) {
    if (const int16_t* p = Ready()) return p;
    if (!making_) break;
    done_.wait(lock);
  }
  making_ = true;
  // Unlocked while making, since it may be long; making_ keeps other threads out.
  lock.unlock();
  const std::atomic<bool> never{false};
  std::vector<int16_t> made = make_(stop ? *stop : never);
  lock.lock();
  making_ = false;
  const int16_t* result = nullptr;
  const size_t frames = frames_.load(std::memory_order_relaxed);
  const bool stopped = stop && stop->load(std::memory_order_relaxed);
  assert((stopped || frames == 0 || made.size() == frames) && "a clip as long as it said");
  if (!stopped && !made.empty() && (frames == 0 || made.size() == frames)) {
    pcm_ = std::move(made);
    result = pcm_.data();
    frames_.store(pcm_.size(), std::memory_order_release);
    // Stored after the length, so whoever sees the samples also sees their count.
    ready_.store(result, std::memory_order_release);
  }
  done_.notify_all();
  return result;
}

float AudioClip::At(size_t i) const {
  assert(i < Frames() && "a sample inside the clip");
  if (later) {
    const int16_t* p = later->Get();
    return p ? static_cast<float>(p[i]) / kPcmScale : 0.0f;
  }
  if (!pcm.empty()) return static_cast<float>(pcm[i]) / kPcmScale;
  return samples[i];
}

}  // namespace tw
