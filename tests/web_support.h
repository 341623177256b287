// The unit tests also run as WebAssembly under node (scripts/web-tests), where
// there is one thread, no second process and no screen. A test that needs one
// of those says so first thing, and skips there with that reason; everywhere
// else it runs exactly as written.
#pragma once
#include <gtest/gtest.h>

namespace tw {

#ifdef __EMSCRIPTEN__
inline constexpr bool kWebBuild = true;
#else
inline constexpr bool kWebBuild = false;
#endif

}  // namespace tw

// In a test body or a fixture's SetUp, e.g. TW_SKIP_IN_WEB_BUILD("starts a thread").
#define TW_SKIP_IN_WEB_BUILD(why)                         \
  do {                                                    \
    if constexpr (::tw::kWebBuild) GTEST_SKIP() << (why); \
  } while (false)
