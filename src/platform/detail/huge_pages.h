// Large blocks backed by 2 MiB pages where the kernel can (Linux's transparent
// huge pages, which this kernel gives only to blocks that ask). A store of a
// million entries is some 60 MB written once at start-up; faulting that in
// 4 KiB pages costs more than reading and sorting it.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace tw::detail {

// Advises the whole 2 MiB pages inside [p, p + bytes), before they are first
// touched; a block under 4 MiB, or a kernel that says no, is left as it is.
inline void AdviseHugePages(const void* p, size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (!p || bytes < 2 * kHuge) return;
  // Stepped from `p` itself rather than made from a number, so the pointer
  // keeps its origin.
  const auto at = reinterpret_cast<uintptr_t>(p);
  const uintptr_t skip = (kHuge - at % kHuge) % kHuge, whole = (bytes - skip) & ~(kHuge - 1);
  if (whole > 0)
    ::madvise(const_cast<char*>(static_cast<const char*>(p)) + skip, whole, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

}  // namespace tw::detail
