// The files the executable needs besides itself (the asset folder, the
// window's icon), found relative to the executable: in the installed layout
// (bin/ beside share/) or else in the build tree. So a copy installed under any
// prefix runs, and so does the build that ./play makes in the checkout.
#pragma once

#include <string>

namespace host {

struct GameFiles {
    std::string assetDir;
    std::string windowIcon;  // a PNG
};

GameFiles findGameFiles();

// The window's title, also the desktop entry's name.
const char* gameTitle();

}  // namespace host
