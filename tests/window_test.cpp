// The window under a private X server: what it shows, the keys it passes on, and how
// closing it or a signal ends the program.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "host/common/presentation.h"
#include "host/common/screen_fit.h"
#include "host/common/sharp_scale.h"
#include "machine/render.h"
#include "support/child_process.h"
#include "support/last_frame.h"
#include "support/outside_tool.h"
#include "support/read_png.h"
#include "synthetic_data.h"
#include "system/assets/picture_file.h"

#include "support/x_window.h"

namespace {

using namespace std::chrono_literals;
using machine::rgb_of_rgba;
using testing_support::read_window;
using testing_support::send_key;
using testing_support::wait_for_window;
using testing_support::WindowImage;
using testing_support::windows_named;

class WindowTest : public testing_support::WindowFixture {};

// Window pixels that differ from the frame shown at 4:3 in the middle of the window
// with `border` around it: scaled sharply (exactly as the scaler makes it) or, for
// nearest, where pixels whose centre lies within 2% of a screen pixel's edge are not
// checked (either neighbour is a right answer there).
long mismatches(const WindowImage& image, const machine::Frame& frame, uint32_t border,
                bool nearest = false) {
    host::Placement place = host::fit_screen(image.width, image.height, false);
    std::vector<uint32_t> sharp(static_cast<size_t>(place.width) * place.height);
    if (!nearest) {
        host::SharpScaler scaler(machine::SCREEN_WIDTH, machine::SCREEN_HEIGHT, place.width,
                                 place.height);
        scaler.scale(frame, sharp, place.width);
    }
    long wrong = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t got = image.rgb[static_cast<size_t>(y) * image.width + x];
            bool inside = x >= place.x && x < place.x + place.width && y >= place.y &&
                          y < place.y + place.height;
            if (!inside) {
                wrong += got != rgb_of_rgba(border);
                continue;
            }
            if (!nearest) {
                wrong += got !=
                         rgb_of_rgba(
                             sharp[static_cast<size_t>(y - place.y) * place.width + (x - place.x)]);
                continue;
            }
            double u = (x - place.x + 0.5) * machine::SCREEN_WIDTH / place.width;
            double v = (y - place.y + 0.5) * machine::SCREEN_HEIGHT / place.height;
            double fu = u - std::floor(u);
            double fv = v - std::floor(v);
            if (fu < 0.02 || fu > 0.98 || fv < 0.02 || fv > 0.98) continue;
            uint32_t want =
                frame[static_cast<int>(v) * machine::SCREEN_WIDTH + static_cast<int>(u)];
            wrong += got != rgb_of_rgba(want);
        }
    }
    return wrong;
}

// Reads the window named "intro" until it has that size and shows `frame`, for up to
// five seconds. (The window may be made again when its renderer starts.)
long mismatches_when_shown(Display* x, int width, int height, const machine::Frame& frame,
                           uint32_t border, bool nearest = false) {
    long wrong = -1;
    for (int i = 0; i < 500 && wrong != 0; ++i) {
        std::this_thread::sleep_for(10ms);
        std::vector<Window> windows = windows_named(x, "intro");
        if (windows.size() != 1) continue;
        WindowImage image = read_window(x, windows[0]);
        if (image.width == width && image.height == height)
            wrong = mismatches(image, frame, border, nearest);
    }
    return wrong;
}

TEST_F(WindowTest, ShowsTheScreenAt4To3LetterboxedAndAKeyEndsTheFinalWait) {
    const machine::Frame frame = testing_support::last_frame(*data_);
    testing_support::ChildProcess intro({INTRO_TOOL_PATH, "play", "--window", "--virtual-clock",
                                         "--scaling", "nearest", "--data", data_->string()},
                                        window_options());
    const uint32_t border = frame[0];  // colour-table entry 0: black in the last scene
    host::Placement opened = host::initial_window_size(DISPLAY_WIDTH, DISPLAY_HEIGHT);
    ASSERT_EQ(mismatches_when_shown(x_, opened.width, opened.height, frame, border, true), 0);
    std::vector<Window> windows = windows_named(x_, "intro");
    ASSERT_EQ(windows.size(), 1u);
    // Wider than 4:3: the picture keeps its shape between borders.
    // (All of it on the screen: the server reads back only what is.)
    XMoveResizeWindow(x_, windows[0], 0, 0, 900, 480);
    XSync(x_, False);
    EXPECT_EQ(mismatches_when_shown(x_, 900, 480, frame, border, true), 0);

    XSetInputFocus(x_, windows[0], RevertToParent, CurrentTime);
    XSync(x_, False);
    // Shift alone yields nothing; the program reads the arrow's first code and ends.
    send_key(x_, windows[0], XK_Shift_L);
    send_key(x_, windows[0], XK_Left);
    EXPECT_EQ(intro.wait_for_exit(5s), 0);
}

// The RGBA words of a PNG the window wrote, once it is all there (up to five seconds).
std::vector<uint32_t> png_when_written(const std::filesystem::path& path, int& width, int& height) {
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 500 && pixels.empty(); ++i) {
        std::this_thread::sleep_for(10ms);
        if (std::filesystem::exists(path)) pixels = testing_support::read_png(path, width, height);
    }
    return pixels;
}

TEST_F(WindowTest, F12SavesTheScreenAndTheWindowsPictureOfTheSameFrame) {
    const machine::Frame frame = testing_support::last_frame(*data_);
    const uint32_t border = frame[0];
    const std::filesystem::path shots = *data_ / "screenshots";
    std::filesystem::create_directories(shots);
    // A file of that name is never written over: the next number is taken.
    std::filesystem::create_directory(shots / "window-001.png");
    testing_support::ChildProcess intro(
        {INTRO_TOOL_PATH, "play", "--window", "--virtual-clock", "--screenshots", shots.string(),
         "--data", data_->string()},
        window_options());
    host::Placement opened = host::initial_window_size(DISPLAY_WIDTH, DISPLAY_HEIGHT);
    ASSERT_EQ(mismatches_when_shown(x_, opened.width, opened.height, frame, border), 0);
    std::vector<Window> windows = windows_named(x_, "intro");
    ASSERT_EQ(windows.size(), 1u);
    send_key(x_, windows[0], XK_F12);

    // The window's picture: the frame scaled into the screen's place, without borders.
    int width = 0;
    int height = 0;
    std::vector<uint32_t> scaled = png_when_written(shots / "window-002.png", width, height);
    ASSERT_FALSE(scaled.empty());
    host::Placement place = host::fit_screen(opened.width, opened.height, false);
    ASSERT_EQ(width, place.width);
    ASSERT_EQ(height, place.height);
    WindowImage image{width, height, {}};
    for (uint32_t rgba : scaled) image.rgb.push_back(rgb_of_rgba(rgba));
    EXPECT_EQ(mismatches(image, frame, border), 0);

    EXPECT_FALSE(std::filesystem::exists(shots / "screen-001.png"));
    std::vector<uint32_t> unscaled = png_when_written(shots / "screen-002.png", width, height);
    ASSERT_EQ(width, machine::SCREEN_WIDTH);
    ASSERT_EQ(height, machine::SCREEN_HEIGHT);
    ASSERT_EQ(unscaled.size(), frame.size());
    long wrong = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        wrong += rgb_of_rgba(unscaled[i]) != rgb_of_rgba(frame[i]);
    EXPECT_EQ(wrong, 0);

    // F12 is the window's own: the program still waits for a key.
    EXPECT_FALSE(intro.wait_for_exit(200ms).has_value());
    send_key(x_, windows[0], XK_Return);
    EXPECT_EQ(intro.wait_for_exit(5s), 0);
}

TEST_F(WindowTest, AKeyTypedWhileThePresentationPlaysEndsTheFinalWaitWhenItComes) {
    // Real time begins a few seconds before the final wait, so the test stays short.
    //
    // Both checks need a moment no later than the one real time begins at: the key
    // must come less than the real seconds after it (before the final wait), and the
    // program must end no sooner than that many seconds after it. Only the moment
    // before the program starts is sure to be. The moment the window is seen is not:
    // the window opens with the first frame, during the fast-forward, but on a thread
    // of its own, and it may be mapped (and seen) after the fast-forward is over. So
    // the clock starts before the program does; when starting, the fast-forward and
    // the window took so long that the key came too late to show anything (a loaded
    // machine, a sanitized build), the run says nothing and one with twice the real
    // time is tried.
    const double end = testing_support::presentation_seconds(*data_);
    ASSERT_GT(end, 20.0) << "the presentation is shorter than the longest try";
    for (double real_seconds : {5.0, 10.0, 20.0}) {
        const auto started = std::chrono::steady_clock::now();
        testing_support::ChildProcess intro(
            {INTRO_TOOL_PATH, "play", "--window", "--from", std::to_string(end - real_seconds),
             "--data", data_->string()},
            window_options());
        std::vector<Window> windows = wait_for_window(x_);
        ASSERT_EQ(windows.size(), 1u);
        XSetInputFocus(x_, windows[0], RevertToParent, CurrentTime);
        send_key(x_, windows[0], XK_Return);
        const std::chrono::duration<double> typed = std::chrono::steady_clock::now() - started;
        // Without the key kept, nothing would end the wait.
        const auto limit = std::chrono::seconds(static_cast<int>(real_seconds) + 10);
        EXPECT_EQ(intro.wait_for_exit(limit), 0);
        if (typed.count() >= real_seconds) continue;
        const std::chrono::duration<double> ended = std::chrono::steady_clock::now() - started;
        EXPECT_GE(ended.count(), real_seconds) << "the key cut the presentation short";
        return;
    }
    FAIL() << "the key came after the presentation every time";
}

void ask_to_close(Display* x, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XSync(x, False);
}

TEST_F(WindowTest, ClosingTheWindowOrASignalEndsTheProgramAtOnce) {
    struct Case {
        const char* how;
        int status;
    };
    // Destroyed by another client, the window ends the program as a close does, not
    // with Xlib's exit on the requests that then fail.
    for (Case c :
         {Case{"close", 0}, Case{"destroy", 0}, Case{"SIGINT", 130}, Case{"SIGTERM", 143}}) {
        testing_support::ChildProcess intro(
            {INTRO_TOOL_PATH, "play", "--window", "--data", data_->string()}, window_options());
        std::vector<Window> windows = wait_for_window(x_);
        ASSERT_EQ(windows.size(), 1u) << c.how;
        if (std::string(c.how) == "close") ask_to_close(x_, windows[0]);
        if (std::string(c.how) == "destroy") {
            XDestroyWindow(x_, windows[0]);
            XSync(x_, False);
        }
        if (std::string(c.how) == "SIGINT") kill(intro.pid(), SIGINT);
        if (std::string(c.how) == "SIGTERM") kill(intro.pid(), SIGTERM);
        EXPECT_EQ(intro.wait_for_exit(5s), c.status) << c.how;
        XSync(x_, False);
        EXPECT_TRUE(windows_named(x_, "intro").empty()) << c.how;
    }
}

// The windows named `name` anywhere under `parent`, shown or not: under a window manager
// the program's window lies inside the manager's frame.
std::vector<Window> windows_under(Display* x, Window parent, const char* name);

// The windows named "intro" that are shown, inside a frame or not.
std::vector<Window> shown_windows(Display* x) {
    std::vector<Window> shown;
    for (Window window : windows_under(x, DefaultRootWindow(x), "intro")) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable)
            shown.push_back(window);
    }
    return shown;
}

std::vector<Window> windows_under(Display* x, Window parent, const char* name) {
    Window root;
    Window up;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (!XQueryTree(x, parent, &root, &up, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        char* window_name = nullptr;
        if (XFetchName(x, children[i], &window_name) && window_name != nullptr) {
            if (std::string(window_name) == name) found.push_back(children[i]);
            XFree(window_name);
        }
        for (Window inner : windows_under(x, children[i], name)) found.push_back(inner);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Under a window manager, a window destroyed by another client at any moment of its
// life, before it is shown too, ends the program as closing it does, every time.
TEST_F(WindowTest, UnderAWindowManagerAWindowDestroyedFromOutsideAlwaysEndsTheProgram) {
    const bool openbox = testing_support::run_command("command -v openbox").status == 0;
    SKIP_UNLESS_TOOL(openbox, "openbox is not installed");
    // Windows come and go here while the tree is read: a request on one that went is
    // no fault of the test's.
    auto old_handler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    testing_support::ProcessOptions quiet = window_options();
    quiet.quiet = true;
    testing_support::ChildProcess manager({"openbox"}, quiet);
    const Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
    auto managed = [&] {
        Atom type;
        int format;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* value = nullptr;
        XGetWindowProperty(x_, DefaultRootWindow(x_), check, 0, 1, False, AnyPropertyType, &type,
                           &format, &items, &after, &value);
        if (value != nullptr) XFree(value);
        return items > 0;
    };
    for (int i = 0; i < 1000 && !managed(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(managed()) << "openbox did not start";

    // Destroyed as soon as it exists, before it is shown (and so is every window SDL
    // makes again in its place), once it is shown, and later. Where in the window's
    // making an early destruction lands differs from run to run, and only some places
    // were ever a fault (a few runs in a hundred hit one), so that case is run many
    // times: each such run ends within a fraction of a second.
    std::vector<std::chrono::milliseconds> delays(60, -1ms);
    for (auto after_shown : {0ms, 300ms, 1500ms}) delays.insert(delays.end(), 5, after_shown);
    for (std::size_t run = 0; run < delays.size(); ++run) {
        const auto delay = delays[run];
        testing_support::ChildProcess intro(
            {INTRO_TOOL_PATH, "play", "--window", "--data", data_->string()}, quiet);
        std::optional<int> status;
        if (delay < 0ms) {
            for (int i = 0; i < 10000 && !status; ++i) {
                for (Window window : windows_under(x_, DefaultRootWindow(x_), "intro"))
                    XDestroyWindow(x_, window);
                XSync(x_, False);
                status = intro.wait_for_exit(1ms);
            }
        } else {
            std::vector<Window> windows;
            for (int i = 0; i < 2000 && windows.empty(); ++i) {
                windows = shown_windows(x_);
                if (windows.empty()) std::this_thread::sleep_for(10ms);
            }
            ASSERT_FALSE(windows.empty()) << "run " << run;
            std::this_thread::sleep_for(delay);
            for (Window window : windows) XDestroyWindow(x_, window);
            XSync(x_, False);
            status = intro.wait_for_exit(10s);
        }
        EXPECT_EQ(status, 0) << "run " << run << ", destroyed " << delay.count()
                             << " ms after it was shown";
    }
    XSetErrorHandler(old_handler);
}

// A window made huge from outside is set back to what its display (or eight times the
// picture) allows: what it holds is bounded by the picture, not by the size it is given.
TEST_F(WindowTest, TheWindowAsksToBeNoSmallerThanThePictureAtItsOwnSize) {
    testing_support::ChildProcess intro(
        {INTRO_TOOL_PATH, "play", "--window", "--data", data_->string()}, window_options());
    std::vector<Window> windows = wait_for_window(x_);
    ASSERT_EQ(windows.size(), 1u);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x_, windows[0], &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, host::ASPECT_WIDTH);
    EXPECT_EQ(hints.min_height, host::ASPECT_HEIGHT);
    kill(intro.pid(), SIGTERM);
    EXPECT_EQ(intro.wait_for_exit(5s), 143);
}

TEST_F(WindowTest, AWindowMadeHugeIsSetBack) {
    testing_support::ChildProcess intro(
        {INTRO_TOOL_PATH, "play", "--window", "--data", data_->string()}, window_options());
    std::vector<Window> windows = wait_for_window(x_);
    ASSERT_EQ(windows.size(), 1u);
    XResizeWindow(x_, windows[0], 20000, 20000);
    XSync(x_, False);
    XWindowAttributes attributes{};
    for (int i = 0; i < 500; ++i) {
        std::this_thread::sleep_for(10ms);
        XGetWindowAttributes(x_, windows[0], &attributes);
        if (attributes.width < 20000) break;
    }
    EXPECT_EQ(attributes.width, 8 * host::ASPECT_WIDTH);
    EXPECT_EQ(attributes.height, 8 * host::ASPECT_HEIGHT);
    std::ifstream status("/proc/" + std::to_string(intro.pid()) + "/status");
    std::string line;
    long peak_kb = -1;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) peak_kb = std::stol(line.substr(6));
    }
    // A 20000 x 20000 window's pixels alone would be 1.6 GB.
    EXPECT_LT(peak_kb, 512 * 1024) << "KiB";
    kill(intro.pid(), SIGTERM);
    EXPECT_EQ(intro.wait_for_exit(5s), 143);
}

TEST_F(WindowTest, WatchShowsAChangedPictureAtOnceAndPlaysOnOverAFaultyOne) {
    testing_support::ScratchDirectory scratch;
    const std::filesystem::path data = scratch / "data";
    synthetic::write_data_set(data, 7);
    const machine::Frame before = testing_support::last_frame(data);
    // Half a second before the final wait, which then lasts: the window shows the last
    // frame however long the machine takes.
    const double final_wait = testing_support::presentation_seconds(data);
    testing_support::ProcessOptions options = window_options();
    options.capture = true;
    testing_support::ChildProcess intro({INTRO_TOOL_PATH, "play", "--window", "--watch", "--from",
                                         std::to_string(final_wait - 0.5), "--data", data.string()},
                                        options);
    const host::Placement opened = host::initial_window_size(DISPLAY_WIDTH, DISPLAY_HEIGHT);
    ASSERT_EQ(mismatches_when_shown(x_, opened.width, opened.height, before, before[0]), 0);

    // A new background for the last scene, written as an editor would.
    synthetic::write_file(data / "op9001.scr",
                          picture_file_bytes(synthetic::random_pictures(8)[9]));
    const machine::Frame after = testing_support::last_frame(data);
    ASSERT_NE(after, before);
    long wrong = -1;
    for (int tries = 0; tries < 4 && wrong != 0; ++tries)
        wrong = mismatches_when_shown(x_, opened.width, opened.height, after, after[0]);
    EXPECT_EQ(wrong, 0) << "the window did not show the new picture within 20 seconds";

    // A picture cut short is reported, and the picture before it stays.
    synthetic::write_file(data / "op9001.scr", {1, 2, 3});
    std::this_thread::sleep_for(1500ms);
    std::vector<Window> windows = windows_named(x_, "intro");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(mismatches(read_window(x_, windows[0]), after, after[0]), 0);
    ::kill(intro.pid(), SIGINT);
    testing_support::ProcessResult result = intro.finish();
    EXPECT_NE(result.err.find((data / "op9001.scr").string() +
                              ": header is 3 bytes, it needs 8 (playing on with the data before)"),
              std::string::npos)
        << result.err;
}

}  // namespace
