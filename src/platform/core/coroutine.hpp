// C++20 coroutines where the standard library ships only the pre-standard header
// (the browser toolchain's libc++): its names are brought into std, where the
// compiler looks for them, so the rest of the code writes std:: everywhere.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
