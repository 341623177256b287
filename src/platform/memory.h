// Hands memory the program has freed back to the system where the C library
// keeps it otherwise (glibc's free lists and per-thread arenas); elsewhere a no-op.
#pragma once
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw {

inline void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace tw
