// Whether this build can start threads. The web build runs on the page's one
// thread: work that a worker does elsewhere is done in turn there, e.g.
//   if constexpr (kHaveThreads) worker_ = std::thread(...); else MakeAllNow();
#pragma once

namespace tw {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

}  // namespace tw
