// The browser's log: the console, one UTF-8 line each.
#include <emscripten.h>

#include "engine/platform/Platform.h"

namespace engine::platform {

namespace {

// clang-format off
EM_JS(void, consoleLog, (const char* text), { console.log(UTF8ToString(text)); });
// clang-format on

}  // namespace

void writeLog(const LogLine& line) { consoleLog(line.text.c_str()); }

}  // namespace engine::platform
