#include "host/window/window_loss.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/common/screen_fit.h"
#include "host/formats/output_file.h"

namespace host {

namespace {

int (*xlib_error_handler)(Display*, XErrorEvent*) = nullptr;
// The last window a request failed on for want of it.
XID missing_window = 0;
// The core protocol's error codes end at BadImplementation (17); extensions' follow.
constexpr int LAST_CORE_ERROR = BadImplementation;

// A request on a window that is gone, or on what went with it, fails with one of
// these: harmless, since the
// window's destruction itself is found (an event, or a look) and ends the program.
// Xlib's own handler would exit 1.
int on_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        missing_window = error->resourceid;
        return 0;
    }
    // What was made for the window (its graphics contexts, pixmaps) goes with it.
    if (error->error_code == BadGC || error->error_code == BadPixmap ||
        error->error_code == BadMatch)
        return 0;
    // The OpenGL extension's errors on a window that is gone (its drawable, its
    // context) come with codes of their own, beyond the core protocol's.
    if (error->error_code > LAST_CORE_ERROR) return 0;
    return xlib_error_handler != nullptr ? xlib_error_handler(display, error) : 0;
}

int on_connection_lost(Display*) {
    static const char LINE[] = "window: the display closed its connection\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, LINE, sizeof LINE - 1);
    remove_pending_temporaries();
    // Nothing more can be asked of the display, and Xlib exits if this returns.
    std::_Exit(0);
}

}  // namespace

void take_over_x_errors() {
    if (std::getenv("DISPLAY") == nullptr) return;
    xlib_error_handler = XSetErrorHandler(on_error);
    XSetIOErrorHandler(on_connection_lost);
}

void watch_for_window_loss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool window_lost(const SDL_Event& event, SDL_Window* window) {
    if (event.type != SDL_SYSWMEVENT || window == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11 ||
        event.syswm.msg->msg.x11.event.type != DestroyNotify)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) &&
           event.syswm.msg->msg.x11.event.xdestroywindow.window == info.info.x11.window;
}

bool window_gone(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const Window id = info.info.x11.window;
    XSync(display, False);
    missing_window = 0;
    XWindowAttributes attributes;
    const bool answered = XGetWindowAttributes(display, id, &attributes) != 0;
    XSync(display, False);
    return !answered || missing_window == id;
}

DisplayHold::DisplayHold(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    display_ = info.info.x11.display;
    XGrabServer(display_);
    XSync(display_, False);
}

DisplayHold::~DisplayHold() {
    if (display_ == nullptr) return;
    XUngrabServer(display_);
    XFlush(display_);
}

bool keep_size_bounded(SDL_Window* window) {
    int most_width = 8 * ASPECT_WIDTH;
    int most_height = 8 * ASPECT_HEIGHT;
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
        most_width = std::max(most_width, bounds.w);
        most_height = std::max(most_height, bounds.h);
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width <= most_width && height <= most_height) return false;
    SDL_SetWindowSize(window, std::min(width, most_width), std::min(height, most_height));
    return true;
}

}  // namespace host
