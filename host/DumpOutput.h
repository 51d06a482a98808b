// Writes the scene dump where a run asked for it: "-" is standard output (one
// line, flushed at once, so a program driving the script can read it before
// sending the next line), anything else a file. A file that cannot be
// written gives one log line; the run goes on.
#pragma once

#include <string>

namespace host {

void writeSceneDump(const std::string& target);

}  // namespace host
