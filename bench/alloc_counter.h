// Counts every heap allocation of a benchmark program, by replacing the
// global operator new. Include it from exactly one file of a program (each
// bench/*.cpp is a program of its own) and read AllocationCount() around the
// code you measure.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

namespace tw::bench {
inline std::atomic<long> allocations{0};
inline long AllocationCount() { return allocations.load(std::memory_order_relaxed); }
}  // namespace tw::bench

// Replacement allocation functions may not be inline, hence "exactly one file".
// GCC takes free() on a pointer from operator new for a mismatch, even here
// where operator new is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  tw::bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
