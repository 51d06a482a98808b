/*
 * Joins the new thread before returning, so the work's effects are visible to the caller.
 */
#include "engine/base/Threads.h"

#if ENGINE_HAS_THREADS
#include <thread>
#endif

namespace engine {

void runOnOtherThreadAndWait(const std::function<void()>& work) {
#if ENGINE_HAS_THREADS
    std::thread(work).join();
#else
    work();
#endif
}

}  // namespace engine
