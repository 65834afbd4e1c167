/*
 * Finds, reads and types into windows through Xlib, and runs the fixture that gives the window
 * tests a display. The suite shares one data set and one Xvfb, while each test opens its own
 * connection in SetUp and closes it in TearDown. A test usually waits for the window first, since
 * the other calls need its id. Pixels read back and pictures computed from a frame both end as
 * 0xRRGGBB, so the two compare directly.
 */
#include "support/x_window.h"

#include <thread>

#include "host/common/sharp_scale.h"
#include "synthetic_data.h"

#include <X11/extensions/XTest.h>

namespace testing_support {

using namespace std::chrono_literals;

// The event goes straight to the window, whatever has the focus, and carries no modifier state.
void send_key(Display* x, Window window, KeySym symbol) {
    XKeyEvent key{};
    key.display = x;
    key.window = window;
    key.root = DefaultRootWindow(x);
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(x, symbol);
    for (int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XEvent event{};
        event.xkey = key;
        XSendEvent(x, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    // Flushes the queued events and waits until the server has processed them.
    XSync(x, False);
}

WindowImage read_window(Display* x, Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(x, window, &attributes);
    WindowImage image{attributes.width, attributes.height, {}};
    XImage* got =
        XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    // An image of 0 by 0 tells the caller that the read failed.
    if (got == nullptr) return {};
    for (int y = 0; y < image.height; ++y) {
        for (int x_pos = 0; x_pos < image.width; ++x_pos)
            image.rgb.push_back(static_cast<uint32_t>(XGetPixel(got, x_pos, y)) & 0xFFFFFF);
    }
    XDestroyImage(got);
    return image;
}

// The top-level windows of the server named `name` that are on the screen.
std::vector<Window> windows_named(Display* x, const char* name) {
    Window root;
    Window parent;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    // Only direct children of the root are listed, so a window that a window manager has put
    // inside a frame is not found.
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        char* window_name = nullptr;
        if (XFetchName(x, children[i], &window_name) && window_name != nullptr) {
            XWindowAttributes attributes{};
            if (std::string(window_name) == name &&
                XGetWindowAttributes(x, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found.push_back(children[i]);
            XFree(window_name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Up to twenty seconds: a loaded machine may take long to start a sanitized program.
std::vector<Window> wait_for_window(Display* x) {
    std::vector<Window> windows;
    // 2000 rounds of 10 ms make the twenty seconds; the result is empty if they run out.
    for (int i = 0; i < 2000 && windows.empty(); ++i) {
        std::this_thread::sleep_for(10ms);
        windows = windows_named(x, "intro");
    }
    return windows;
}

void type_key(Display* x, KeySym symbol, bool ctrl) {
    const KeyCode control = XKeysymToKeycode(x, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(x, symbol);
    // Ctrl goes down before the key and up after it; left down, it would alter every later key.
    if (ctrl) XTestFakeKeyEvent(x, control, True, CurrentTime);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    if (ctrl) XTestFakeKeyEvent(x, control, False, CurrentTime);
    XSync(x, False);
}

std::vector<uint32_t> sharp_picture(const machine::Frame& frame, const host::Placement& place) {
    std::vector<uint32_t> rgba(static_cast<size_t>(place.width) * place.height);
    host::SharpScaler scaler(machine::SCREEN_WIDTH, machine::SCREEN_HEIGHT, place.width,
                             place.height);
    scaler.scale(frame, rgba, place.width);
    // Drops alpha and reorders the bytes to match what read_window returns.
    for (uint32_t& pixel : rgba) pixel = machine::rgb_of_rgba(pixel);
    return rgba;
}

void WindowFixture::SetUpTestSuite() {
    scratch_ = std::make_unique<ScratchDirectory>();
    // Points into scratch_, so it is valid only until the suite's directory is reset.
    data_ = &scratch_->path();
    synthetic::write_data_set(*data_, 7);
    xvfb_ = new Xvfb(DISPLAY_WIDTH, DISPLAY_HEIGHT);
}

void WindowFixture::TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
    scratch_.reset();
}

void WindowFixture::SetUp() {
    // A skip here leaves x_ null, and GoogleTest still calls TearDown, hence the check there.
    SKIP_UNLESS_TOOL(xvfb_->running(), "Xvfb is not installed or did not start");
    setenv("DISPLAY", xvfb_->display().c_str(), 1);
    x_ = XOpenDisplay(xvfb_->display().c_str());
    // A window read back while the program maps or resizes it may fail: try again.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    ASSERT_NE(x_, nullptr);
}

void WindowFixture::TearDown() {
    if (x_ != nullptr) XCloseDisplay(x_);
}

ProcessOptions WindowFixture::window_options(std::filesystem::path directory) const {
    ProcessOptions options(std::move(directory));
    // DISPLAY is passed explicitly, so the child reaches this suite's server.
    options.environment = {"DISPLAY=" + xvfb_->display(), "ASAN_OPTIONS=detect_leaks=0"};
    return options;
}

}  // namespace testing_support
