// The coroutine support routines are built on, as tw::coro::coroutine_handle
// and friends: the standard header where the library has it, the Coroutines
// TS one where it has only that (the web build's libc++).
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace tw::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace tw::coro
#else
#include <experimental/coroutine>
namespace tw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace tw::coro
#endif
