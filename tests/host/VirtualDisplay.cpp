/*
 * Runs a private X server for a test and works the program's window on it as a user would, with
 * pointer, wheel and keys. A successful start() comes first, because it fills the table of Xlib
 * calls and opens the connection that the other methods use. findTopWindow() then remembers the
 * window that the capture, resize, title, icon and close methods act on. Methods that send input
 * or change the window end with a sync, so the server has handled the request on return, though
 * the program may not have reacted yet.
 */
#include "VirtualDisplay.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace hosttest {

// The few Xlib and XTest calls the tests make, looked up at run time.
struct VirtualDisplay::Api {
    void* x11 = nullptr;
    void* xtst = nullptr;
    // The signatures must match Xlib's own by hand: the addresses come from dlsym, so the compiler
    // cannot check them.
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    int (*resizeWindow)(Display*, Window, unsigned, unsigned) = nullptr;
    int (*moveWindow)(Display*, Window, int, int) = nullptr;
    int (*clearArea)(Display*, Window, int, int, unsigned, unsigned, Bool) = nullptr;
    Status (*fetchName)(Display*, Window, char**) = nullptr;
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    // Releases what queryTree, fetchName and getWindowProperty hand back; images go through their
    // own destroy function instead.
    int (*freeMemory)(void*) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*fakeKey)(Display*, unsigned, Bool, unsigned long) = nullptr;
    KeySym (*stringToKeysym)(const char*) = nullptr;
    KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;

    // One missing library or symbol fails the whole load, so once it returns true no pointer in
    // the table needs a null check.
    bool load() {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return false;
        return find(x11, "XOpenDisplay", openDisplay) && find(x11, "XCloseDisplay", closeDisplay) &&
               find(x11, "XSync", sync) && find(x11, "XQueryTree", queryTree) &&
               find(x11, "XGetWindowAttributes", getWindowAttributes) &&
               find(x11, "XResizeWindow", resizeWindow) && find(x11, "XMoveWindow", moveWindow) &&
               find(x11, "XClearArea", clearArea) && find(x11, "XFetchName", fetchName) &&
               find(x11, "XGetWindowProperty", getWindowProperty) && find(x11, "XFree", freeMemory) &&
               find(x11, "XStringToKeysym", stringToKeysym) &&
               find(x11, "XKeysymToKeycode", keysymToKeycode) && find(x11, "XInternAtom", internAtom) &&
               find(x11, "XSendEvent", sendEvent) && find(x11, "XGetImage", getImage) &&
               find(xtst, "XTestFakeMotionEvent", fakeMotion) &&
               find(xtst, "XTestFakeButtonEvent", fakeButton) && find(xtst, "XTestFakeKeyEvent", fakeKey);
    }
    // The pointer type is deduced from the field passed in, so the cast follows the field's
    // declaration.
    template <typename Function>
    static bool find(void* library, const char* name, Function& function) {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }
};

// Also runs after a start() that stopped halfway, hence the checks. The window manager and our
// connection go before the server they depend on, and each waitpid reaps its child so no zombie is
// left.
VirtualDisplay::~VirtualDisplay() {
    if (_windowManager > 0) {
        kill(_windowManager, SIGTERM);
        waitpid(_windowManager, nullptr, 0);
    }
    if (_display) _api->closeDisplay(static_cast<Display*>(_display));
    // Only a real pid may be signalled: kill() with -1, the value left by a failed fork or by
    // killServer(), would reach every process the user may signal.
    if (_server > 0) {
        kill(_server, SIGTERM);
        waitpid(_server, nullptr, 0);
    }
    delete _api;
}

// On false, `why` holds the reason, fit for a skip message, and the destructor clears up whatever
// was begun. Call it once per object, since it overwrites the table, the pid and the connection.
bool VirtualDisplay::start(int width, int height, std::string& why) {
    _api = new Api();
    if (!_api->load()) {
        why = "libX11 or libXtst cannot be loaded";
        return false;
    }
    // The server picks a free display number itself and writes it down a pipe: two test runs looking
    // for a free number at once would otherwise both take the same one.
    int numberPipe[2];
    // Close-on-exec keeps stray copies of the write end out of started programs; one left open
    // would keep the read below from ever seeing the end of the pipe.
    if (pipe2(numberPipe, O_CLOEXEC) != 0) {
        why = "cannot make a pipe";
        return false;
    }
    // Descriptor 3 is where the child puts the pipe's write end. A size of 1280 by 1024 becomes
    // "1280x1024x24".
    std::vector<std::string> argv{"Xvfb",      "-displayfd",
                                  "3",         "-screen",
                                  "0",         std::to_string(width) + "x" + std::to_string(height) + "x24",
                                  "-nolisten", "tcp"};
    // These point into the strings of `argv`, which must stay unchanged until the exec. Building
    // them before the fork spares the child any allocation.
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    _server = fork();
    if (_server == 0) {
        // The server must not outlive a test that crashes, nor hold the test's output open.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        dup2(numberPipe[1], 3);  // dup2 clears close-on-exec on the copy
        execvp("Xvfb", pointers.data());
        // Reached only when the exec fails. _exit skips the exit handlers and buffered output
        // copied from the test, and closing the pipe tells the parent that no number will come.
        _exit(127);
    }
    // Must come before the read: while the parent holds a write end, a server that died would
    // leave it waiting forever.
    close(numberPipe[1]);
    if (_server < 0) {
        close(numberPipe[0]);
        why = "cannot start Xvfb";
        return false;
    }
    std::string written;
    char buffer[16];
    // The number can arrive in pieces, such as "9" and then "9\n", so reading goes on to the
    // newline, the end of the pipe or an error.
    for (ssize_t got;
         written.find('\n') == std::string::npos && (got = read(numberPipe[0], buffer, sizeof buffer)) > 0;) {
        written.append(buffer, size_t(got));
    }
    close(numberPipe[0]);
    if (written.empty() || written.find('\n') == std::string::npos) {
        why = "Xvfb did not start (is it installed?)";
        return false;
    }
    _number = std::stoi(written);
    _display = _api->openDisplay((":" + std::to_string(_number)).c_str());
    if (!_display) why = "cannot connect to Xvfb";
    return _display != nullptr;
}

// Ends the server abruptly, as a crash would. Our own connection closes first, because Xlib ends
// the process when it finds its connection broken. The null display and the pid of -1 make the
// destructor pass over both; methods that need the display must not be called afterwards.
void VirtualDisplay::killServer() {
    if (_display) _api->closeDisplay(static_cast<Display*>(_display));
    _display = nullptr;
    if (_server > 0) {
        kill(_server, SIGKILL);
        waitpid(_server, nullptr, 0);
    }
    _server = -1;
}

bool VirtualDisplay::startWindowManager(std::string& why) {
    // Asked beforehand, so a missing program is reported at once instead of after the full wait
    // below.
    if (std::system("command -v openbox >/dev/null 2>&1") != 0) {
        why = "openbox is not installed";
        return false;
    }
    const std::string display = ":" + std::to_string(_number);
    _windowManager = fork();
    if (_windowManager == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        // Set in the child only, so the test's own environment stays as it was.
        setenv("DISPLAY", display.c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    // It is running once it names itself on the root window.
    auto* x = static_cast<Display*>(_display);
    const Atom check = _api->internAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    // Up to 200 tries 50 ms apart, about ten seconds. A property that is not set still returns
    // Success, so the count decides.
    for (int attempt = 0; attempt < 200; ++attempt) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (_api->getWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType, &type,
                                    &format, &count, &after, &data) == Success &&
            data) {
            _api->freeMemory(data);
            if (count > 0) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why = "openbox did not start";
    return false;
}

// Looks every 100 ms for the largest viewable child of the root window and remembers it. Rely on
// `geometry` and the remembered window only after true; a timeout of 0 returns false without
// looking.
bool VirtualDisplay::findTopWindow(WindowGeometry& geometry, int timeoutSeconds) {
    auto* display = static_cast<Display*>(_display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = DefaultRootWindow(display), rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        long bestArea = 0;
        if (_api->queryTree(display, root, &rootReturn, &parent, &children, &count)) {
            for (unsigned index = 0; index < count; ++index) {
                XWindowAttributes attributes;
                if (!_api->getWindowAttributes(display, children[index], &attributes)) continue;
                const long area = static_cast<long>(attributes.width) * attributes.height;
                if (attributes.map_state == IsViewable && area > bestArea) {
                    bestArea = area;
                    _topWindow = children[index];
                    geometry = {attributes.x, attributes.y, attributes.width, attributes.height};
                }
            }
            if (children) _api->freeMemory(children);
        }
        // An area of 1 is a 1x1 window, which does not count as the program's window having
        // opened.
        if (bestArea > 1) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Gives one value per pixel, row by row from the top. Returns false before a window has been
// found, or when the image is not 32 bits per pixel.
bool VirtualDisplay::captureTopWindow(std::vector<uint32_t>& pixels, int& width, int& height) {
    auto* display = static_cast<Display*>(_display);
    XWindowAttributes attributes;
    if (!_topWindow || !_api->getWindowAttributes(display, _topWindow, &attributes)) return false;
    XImage* image = _api->getImage(display, _topWindow, 0, 0, unsigned(attributes.width),
                                   unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    const bool plain = image->bits_per_pixel == 32;
    if (plain) {
        width = image->width;
        height = image->height;
        pixels.resize(size_t(width) * height);
        for (int y = 0; y < height; ++y) {
            // Rows are stepped by bytes_per_line because they may be padded beyond the width. The
            // mask drops the byte that depth 24 leaves unused: 0xFF102030 becomes 0x102030.
            const auto* row =
                reinterpret_cast<const uint32_t*>(image->data + size_t(y) * image->bytes_per_line);
            for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = row[x] & 0xFFFFFF;
        }
    }
    // Frees the pixel data along with the image, so it must follow the copy, and it runs for a
    // refused format too.
    image->f.destroy_image(image);
    return plain;
}

// The program learns of the new size from an event, so let it run some frames before checking the
// effect.
void VirtualDisplay::resizeTopWindow(int width, int height) {
    auto* display = static_cast<Display*>(_display);
    _api->resizeWindow(display, _topWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
    _api->sync(display, False);
}

void VirtualDisplay::moveTopWindow(int x, int y) {
    auto* display = static_cast<Display*>(_display);
    _api->moveWindow(display, _topWindow, x, y);
    _api->sync(display, False);
}

void VirtualDisplay::exposeTopWindow() {
    auto* display = static_cast<Display*>(_display);
    // A width and height of 0 reach to the window's far edges, and True asks for the expose event
    // that makes the program redraw.
    _api->clearArea(display, _topWindow, 0, 0, 0, 0, True);
    _api->sync(display, False);
}

// An empty string means no title could be read; the copy is made before Xlib's buffer is freed.
std::string VirtualDisplay::topWindowTitle() {
    char* name = nullptr;
    if (!_api->fetchName(static_cast<Display*>(_display), _topWindow, &name) || !name) return "";
    std::string title = name;
    _api->freeMemory(name);
    return title;
}

int VirtualDisplay::topWindowIconWidth() {
    auto* display = static_cast<Display*>(_display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom icon = _api->internAtom(display, "_NET_WM_ICON", False);
    // Asks for two 32-bit items only, enough for width and height without fetching the pixels. A
    // window with no icon gives 0.
    if (_api->getWindowProperty(display, _topWindow, icon, 0, 2, False, AnyPropertyType, &type, &format,
                                &count, &after, &data) != Success ||
        !data) {
        return 0;
    }
    // Format-32 properties come as longs: width, height, then the pixels.
    const int width = count >= 2 && format == 32 ? static_cast<int>(reinterpret_cast<long*>(data)[0]) : 0;
    _api->freeMemory(data);
    return width;
}

// Coordinates are on the screen, not in the window; -1 keeps the pointer's current screen.
void VirtualDisplay::movePointer(int x, int y) {
    auto* display = static_cast<Display*>(_display);
    _api->fakeMotion(display, -1, x, y, 0);
    _api->sync(display, False);
}

// The pointer moves first because a press lands wherever it is. The drag is a single jump, with no
// positions in between.
void VirtualDisplay::dragLeftButton(int fromX, int fromY, int toX, int toY) {
    auto* display = static_cast<Display*>(_display);
    _api->fakeMotion(display, -1, fromX, fromY, 0);
    _api->fakeButton(display, 1, True, 0);
    _api->fakeMotion(display, -1, toX, toY, 0);
    _api->fakeButton(display, 1, False, 0);
    _api->sync(display, False);
}

// X reports the wheel as buttons, 4 for up and 5 for down, with a press and release per notch: -3
// clicks button 5 three times, and 0 sends nothing.
void VirtualDisplay::turnWheel(int notches) {
    auto* display = static_cast<Display*>(_display);
    const unsigned button = notches > 0 ? 4 : 5;
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        _api->fakeButton(display, button, True, 0);
        _api->fakeButton(display, button, False, 0);
    }
    _api->sync(display, False);
}

void VirtualDisplay::tapKey(const char* keysymName, const char* heldKeysymName) {
    auto* display = static_cast<Display*>(_display);
    auto code = [&](const char* name) { return _api->keysymToKeycode(display, _api->stringToKeysym(name)); };
    const KeyCode key = code(keysymName);
    // No key has code 0, so it stands for no held key. The held key goes down first and comes up
    // last, so it spans the tap and does not stay pressed.
    const KeyCode held = heldKeysymName ? code(heldKeysymName) : 0;
    if (held) _api->fakeKey(display, held, True, 0);
    _api->fakeKey(display, key, True, 0);
    _api->fakeKey(display, key, False, 0);
    if (held) _api->fakeKey(display, held, False, 0);
    _api->sync(display, False);
}

// Asks the program to close, as a window manager's close button does, so it can shut down in its
// own way.
void VirtualDisplay::closeTopWindow() {
    auto* display = static_cast<Display*>(_display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = _topWindow;
    event.xclient.message_type = _api->internAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(_api->internAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, whatever
    // events it selected.
    _api->sendEvent(display, _topWindow, False, NoEventMask, &event);
    _api->sync(display, False);
}

}  // namespace hosttest
