// The window's size and place on the screen, kept between runs in a small
// file of the data folder (apart from the game's store, which is the game's
// own): one line "FRAME_W FRAME_H X Y W H". A placement is kept for one device
// frame; a run with another --frame starts at that frame's default size. A
// window whose frame follows its size (no --frame) keeps "0 0" for the frame
// and opens as any placement left it.
#pragma once

#include <optional>
#include <string>

namespace host {

struct WindowPlacement {
    int frameWidth = 0, frameHeight = 0;  // the device frame the window showed; 0 x 0: the window's own
    int x = 0, y = 0;           // the outer corner of the window manager's frame, in screen coordinates
    int width = 0, height = 0;  // the window's own size, in screen coordinates

    bool operator==(const WindowPlacement&) const = default;
};

// The file's name in the data folder.
extern const char* const kWindowPlacementFile;

// Nothing when the file is missing or does not hold a sane placement.
std::optional<WindowPlacement> readWindowPlacement(const std::string& dataDir);
// Replaces the file whole (a kill never leaves half a line); a failure is logged once per run.
void writeWindowPlacement(const std::string& dataDir, const WindowPlacement& placement);

}  // namespace host
