// Lines of a runner script.
#include "FuzzSupport.h"
#include "host/ScriptCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::ScriptCommand command;
    std::string error;
    const std::string lines = fuzz::text(data, size);
    size_t start = 0;
    while (start <= lines.size()) {
        // Without a further newline, find() gives npos and the minimum clamps it to the end.
        const size_t end = std::min(lines.find('\n', start), lines.size());
        if (host::parseScriptLine(lines.substr(start, end - start), command, error) &&
            command.kind == host::ScriptCommand::Kind::Wait) {
            host::framesForSeconds(command.seconds);
        }
        // Steps past the newline; after the last line start is size + 1, which ends the loop.
        // Empty input still parses one empty line.
        start = end + 1;
    }
    return 0;
}
