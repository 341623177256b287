// What a fuzz target checks beyond "no crash": a broken promise prints what
// was promised and aborts, which libFuzzer reports like a crash.
#pragma once
#include <cstdio>
#include <cstdlib>

#define TW_FUZZ_CHECK(cond)                                                           \
  do {                                                                                \
    if (!(cond)) {                                                                    \
      std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)
