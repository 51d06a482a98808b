// Starts the game the way a phone does: the files, language and links are
// set, the view is made with the device's frame and installed, then the
// game's library-load hook runs, then its application delegate's
// graphics-context set-up and launch (the launch picks the design resolution
// and runs the table scene). Hosts call it once, after their clock and
// renderer are in place.
#pragma once

#include <string>

#include "host/Options.h"

namespace host {

// False (and a log line) when the game did not make its delegate or its launch failed.
bool launchGame(const HostOptions& options, const std::string& dataDir);

// The application goes to the background (the game saves) or comes back, as
// the platform tells it: a hidden window or page, the script's lines, a lost
// display. Nothing before the launch has made the application.
void deliverLifecycle(bool background);

}  // namespace host
