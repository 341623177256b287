// A list of at most N items held inside its owner, for a behaviour's list
// whose length the game bounds (one entry per background, say): a scene that
// builds one touches no heap for it. Going past N is a programming error.
#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "platform/core.h"

namespace tw {

template <class T, size_t N>
class FixedList {
 public:
  FixedList() = default;
  FixedList(std::initializer_list<T> items) {
    for (const T& item : items) push_back(item);
  }

  void push_back(T item) {
    TW_CHECK(size_ < N, "a fixed-length list is full");
    items_[size_++] = std::move(item);
  }
  void clear() { resize(0); }
  // Shorter drops the last items; longer adds empty ones.
  void resize(size_t n) {
    TW_CHECK(n <= N, "a fixed-length list is full");
    for (size_t i = n; i < size_; ++i) items_[i] = T();
    size_ = n;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  static constexpr size_t capacity() { return N; }
  T& operator[](size_t i) { return items_[i]; }
  const T& operator[](size_t i) const { return items_[i]; }
  T* begin() { return items_.data(); }
  T* end() { return items_.data() + size_; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + size_; }

 private:
  std::array<T, N> items_{};
  size_t size_ = 0;
};

}  // namespace tw
