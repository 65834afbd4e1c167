// The windows of a private X server, as the window tests see and drive them: finding
// the program's window, reading its pixels back, and typing keys into it, either as
// events sent to it or, for keys held with Ctrl, through the XTest extension so that
// the server's own keyboard state has the modifier down.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/common/screen_fit.h"
#include "machine/render.h"
#include "support/child_process.h"
#include "support/outside_tool.h"
#include "support/scratch_directory.h"
#include "support/xvfb.h"

// X11's headers define names such as None and Bool as macros: they come last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace testing_support {

void send_key(Display* x, Window window, KeySym symbol);
// Through XTest, to the window with the input focus: `symbol` with Ctrl held when `ctrl`.
void type_key(Display* x, KeySym symbol, bool ctrl = false);

struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB
    friend bool operator==(const WindowImage&, const WindowImage&) = default;
};

WindowImage read_window(Display* x, Window window);
// The top-level windows of the server named `name` that are on the screen.
std::vector<Window> windows_named(Display* x, const char* name);
// Up to twenty seconds: a loaded machine may take long to start a sanitized program.
std::vector<Window> wait_for_window(Display* x);

// The frame as the window shows it sharply scaled into `place`, as 0xRRGGBB.
std::vector<uint32_t> sharp_picture(const machine::Frame& frame, const host::Placement& place);

// A private X server of 1000x600 for the suite, a synthetic data set, and a connection.
class WindowFixture : public ::testing::Test {
  protected:
    static constexpr int DISPLAY_WIDTH = 1000;
    static constexpr int DISPLAY_HEIGHT = 600;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // How a window process starts: on our display and, when asked, in `directory`.
    // SDL loads and unloads the X libraries while it runs, and what they keep at exit
    // cannot be told from a leak of ours, so a sanitized window process does not check
    // for leaks.
    ProcessOptions window_options(std::filesystem::path directory = {}) const;

    static inline std::unique_ptr<ScratchDirectory> scratch_;
    static inline const std::filesystem::path* data_ = nullptr;
    static inline Xvfb* xvfb_ = nullptr;
    Display* x_ = nullptr;
};

}  // namespace testing_support
