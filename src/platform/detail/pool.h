// Storage for one type of engine object (game objects, or components of one
// type): slots of a fixed size in chunks that never move, so addresses stay
// put; a freed slot is handed out again before a new one, so a scene that
// keeps placing and removing the same hazards stops touching the heap once
// it has had its most at once.
#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/detail/spare_lists.h"

namespace tw::detail {

class Pool {
 public:
  Pool(size_t size, size_t align)
      : align_(align < alignof(void*) ? alignof(void*) : align),
        size_((std::max(size, sizeof(void*)) + align_ - 1) / align_ * align_) {}
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() {
    for (std::byte* c : chunks_) ::operator delete(c, ChunkAlign());
  }

  void* Take() {
    if (free_) {
      void* p = free_;
      free_ = *static_cast<void**>(p);
      return p;
    }
    if (left_ == 0) Grow();
    --left_;
    void* p = next_;
    next_ += size_;
    return p;
  }
  void Give(void* p) {
    *static_cast<void**>(p) = free_;
    free_ = p;
  }

 private:
  void Grow() {
    // Small first chunks for the many types a scene holds once; larger ones
    // for the types it holds many of.
    size_t slots = chunks_.size() < 8 ? size_t{4} << chunks_.size() : 1024;
    auto* c = static_cast<std::byte*>(::operator new(slots* size_, ChunkAlign()));
    chunks_.push_back(c);
    next_ = c;
    left_ = slots;
  }

  // Chunks start on a cache line, so that a slot of a line's size (a small
  // behaviour) sits in one line.
  std::align_val_t ChunkAlign() const { return std::align_val_t(std::max<size_t>(align_, 64)); }

  size_t align_, size_;
  std::vector<std::byte*> chunks_;
  std::byte* next_ = nullptr;
  size_t left_ = 0;
  void* free_ = nullptr;  // freed slots, linked through their first word
};

}  // namespace tw::detail
