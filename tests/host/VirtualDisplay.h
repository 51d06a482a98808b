// A private X server (Xvfb) for window tests, and a fake mouse on it through
// the XTest extension. libXtst is loaded at run time, so the tests build
// without its headers and skip when it is missing.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hosttest {

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;  // on the root window, in pixels
};

class VirtualDisplay {
  public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb on a free display number and connects; false (with `why`) when it cannot.
    bool start(int width, int height, std::string& why);
    // Runs openbox on the display (after start); false (with `why`) when it cannot. Under a window
    // manager the top windows are its frames, each holding a program's window.
    bool startWindowManager(std::string& why);
    // "DISPLAY=:N" for the programs that should show on it.
    std::string environmentEntry() const { return "DISPLAY=:" + std::to_string(_number); }

    // The largest viewable top-level window, waiting up to `timeoutSeconds` for one.
    bool findTopWindow(WindowGeometry& geometry, int timeoutSeconds = 20);
    void resizeTopWindow(int width, int height);
    void moveTopWindow(int x, int y);
    // Tells the top window its pixels are lost, as uncovering it does: it must draw them all again.
    void exposeTopWindow();
    // The top window's name (WM_NAME) and the width of the first picture of its _NET_WM_ICON (0: none).
    std::string topWindowTitle();
    int topWindowIconWidth();
    // The pointer alone: with no window manager, the keyboard goes to the window under it.
    void movePointer(int x, int y);
    // Left button pressed at one point, moved, released at another; returns when the server has taken it.
    void dragLeftButton(int fromX, int fromY, int toX, int toY);
    void clickLeftButton(int x, int y) { dragLeftButton(x, y, x, y); }
    // Wheel notches where the pointer is: positive away from the user (X's button 4), negative towards (5).
    void turnWheel(int notches);
    // Presses and releases the key of an X keysym name ("Escape", "BackSpace"), with
    // another one held meanwhile when named ("Control_L").
    void tapKey(const char* keysymName, const char* heldKeysymName = nullptr);
    // The top window's pixels as 0xRRGGBB, row after row; false when they cannot be read.
    bool captureTopWindow(std::vector<uint32_t>& pixels, int& width, int& height);
    // Asks the top window to close, as a window manager's close button does.
    void closeTopWindow();
    // The server dies at once, as a display does that goes away under its programs (our own
    // connection is closed first).
    void killServer();

  private:
    struct Api;
    Api* _api = nullptr;
    void* _display = nullptr;
    unsigned long _topWindow = 0;
    pid_t _server = -1;
    pid_t _windowManager = -1;
    int _number = 0;
};

}  // namespace hosttest
