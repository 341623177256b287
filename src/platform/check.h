// The engine's check for programming errors, for every layer above it.
#pragma once

namespace tw {

// A programming error: says what went wrong and stops. Runtime problems log
// and return instead.
[[noreturn]] void Fatal(const char* what);
#define TW_CHECK(cond, msg)        \
  do {                             \
    if (!(cond)) ::tw::Fatal(msg); \
  } while (0)

}  // namespace tw
