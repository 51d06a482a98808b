// The desktop's log: standard error, one UTF-8 line each.
#include <cstdio>

#include "engine/platform/Platform.h"

namespace engine::platform {

void writeLog(const LogLine& line) { std::fprintf(stderr, "%s\n", line.text.c_str()); }

}  // namespace engine::platform
