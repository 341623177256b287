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

// Blocks of 256 KiB and more (pictures, canvases, sample buffers) get a
// mapping of their own, which goes back to the system the moment it is freed.
// glibc otherwise raises that threshold as large blocks come and go, up to
// 32 MiB, and keeps freed pictures in its heap. Call once, at start-up.
inline void MapLargeBlocksApart() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace tw
