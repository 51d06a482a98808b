// Android's log: debug priority, the line's own tag or the engine's.
#include <android/log.h>

#include "engine/platform/Platform.h"

namespace engine::platform {

namespace {
constexpr const char* kEngineTag = "klondike";
}

void writeLog(const LogLine& line) {
    __android_log_write(ANDROID_LOG_DEBUG, line.tag ? line.tag : kEngineTag, line.message.c_str());
}

}  // namespace engine::platform
