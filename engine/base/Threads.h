// Whether this build has threads, and work run on another thread where it has.
// The browser build is single-threaded (a page shares memory between threads
// only with cross-origin isolation, which a plain static server does not give):
// there, `kHasThreads` is false and code that would start a thread does its
// work on the calling thread instead. Everything that starts threads keys on this.
#pragma once

#include <functional>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENGINE_HAS_THREADS 0
#else
#define ENGINE_HAS_THREADS 1
#endif

namespace engine {

inline constexpr bool kHasThreads = ENGINE_HAS_THREADS != 0;

// Runs `work` on a new thread and waits for it to finish (as a callback of
// another thread arrives on Android); without threads, runs it here.
void runOnOtherThreadAndWait(const std::function<void()>& work);

}  // namespace engine
