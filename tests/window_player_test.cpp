// The window's player under a private X server, driven by real key events: quitting,
// pausing inside a palette series and going on from the same moment, seeking, and the
// subtitles beside the picture but never in a screenshot.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "host/common/player.h"
#include "host/common/screen_fit.h"
#include "host/common/step_trace.h"
#include "host/common/subtitles.h"
#include "machine/render.h"
#include "support/last_frame.h"
#include "support/read_png.h"
#include "support/x_window.h"
#include "system/intro/run_intro.h"

// After x_window.h, whose X headers come last.
#include <X11/extensions/Xfixes.h>

namespace {

using namespace std::chrono_literals;
using machine::Cycles;
using machine::PIT_HZ;
using testing_support::read_window;
using testing_support::screen_at;
using testing_support::sharp_picture;
using testing_support::type_key;
using testing_support::WindowImage;
using testing_support::windows_named;

// The presentation on the virtual clock, as spans of time over which the screen stands
// still, and the captions' cues.
struct Timeline {
    struct Span {
        Cycles start;
        Cycles end;
        uint64_t digest;
    };
    std::vector<Span> spans;
    std::vector<host::CaptionCue> cues;

    // The digest of the screen at `at`, as `snapshot --at` takes it.
    uint64_t digest_at(Cycles at) const {
        for (const Span& span : spans) {
            if (span.start <= at && at < span.end) return span.digest;
        }
        return spans.back().digest;
    }
    // Whether the screen stands still from `from` to `to`.
    bool still(Cycles from, Cycles to) const {
        uint64_t first = digest_at(from);
        for (const Span& span : spans) {
            if (span.end > from && span.start < to && span.digest != first) return false;
        }
        return true;
    }
};

class Recorder final : public machine::Host {
  public:
    void idle(machine::Machine& machine, Cycles deadline) override {
        uint64_t digest = host::screen_digest(machine.vga());
        if (!timeline.spans.empty() && timeline.spans.back().digest == digest) {
            timeline.spans.back().end = deadline;
        } else {
            timeline.spans.push_back({machine.now(), deadline, digest});
        }
        machine.clock().idle_until(deadline);
    }
    Timeline timeline;
};

Timeline timeline_of(const std::filesystem::path& data) {
    auto machine = machine::Machine::virtual_machine();
    machine->set_data_directory(data);
    Recorder recorder;
    machine->set_host(&recorder);
    machine::BoundMachine bound(*machine);
    EXPECT_EQ(run_intro(), 0);
    recorder.timeline.cues = testing_support::caption_cues(data);
    return recorder.timeline;
}

// The part of `image` inside `place`.
std::vector<uint32_t> picture_in(const WindowImage& image, const host::Placement& place) {
    std::vector<uint32_t> picture;
    for (int y = place.y; y < place.y + place.height; ++y) {
        for (int x = place.x; x < place.x + place.width; ++x)
            picture.push_back(image.rgb[static_cast<size_t>(y) * image.width + x]);
    }
    return picture;
}

std::string seconds(Cycles at) {
    return std::to_string(machine::cycles_to_seconds(at));
}

class WindowPlayerTest : public testing_support::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (!timeline_) timeline_ = timeline_of(*data_);
    }

    // Starts the player `from` that moment, bare, and gives its window the focus.
    std::unique_ptr<testing_support::ChildProcess> start_player(
        Cycles from, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {INTRO_TOOL_PATH, "play",         "--window",
                                         "--no-osd",      "--from",       seconds(from),
                                         "--data",        data_->string()};
        args.insert(args.end(), more.begin(), more.end());
        auto player = std::make_unique<testing_support::ChildProcess>(args, window_options());
        std::vector<Window> windows = testing_support::wait_for_window(x_);
        if (windows.size() != 1) return nullptr;
        window_ = windows[0];
        XSetInputFocus(x_, window_, RevertToParent, CurrentTime);
        XSync(x_, False);
        return player;
    }

    // Reads the window until its picture is `want` (up to five seconds).
    bool shows(const std::vector<uint32_t>& want, const host::Placement& place) {
        for (int i = 0; i < 500; ++i) {
            WindowImage image = read_window(x_, window_);
            if (image.width == place.x * 2 + place.width && picture_in(image, place) == want)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    host::Placement opened() const {
        host::Placement size = host::initial_window_size(DISPLAY_WIDTH, DISPLAY_HEIGHT);
        return host::fit_screen(size.width, size.height, false);
    }

    static inline std::optional<Timeline> timeline_;
    Window window_ = 0;
};

TEST_F(WindowPlayerTest, CtrlQEndsTheIntroAtOnceWith0AndCtrlCWith130) {
    for (auto [ctrl_key, status] : {std::pair{XK_q, 0}, std::pair{XK_c, 130}}) {
        testing_support::ChildProcess intro({INTRO_PATH}, window_options(*data_));
        std::vector<Window> windows = testing_support::wait_for_window(x_);
        ASSERT_EQ(windows.size(), 1u);
        XSetInputFocus(x_, windows[0], RevertToParent, CurrentTime);
        type_key(x_, ctrl_key, true);
        EXPECT_EQ(intro.wait_for_exit(5s), status);
        // A plain q is the intro's: it goes to the type-ahead buffer and ends nothing.
    }
}

TEST_F(WindowPlayerTest, PauseHoldsAPaletteSeriesStillAndResumeGoesOnFromTheSameMoment) {
    // The first moment after 5 s from which the screen changes four times within 2.5 s,
    // every screen lasting 0.15 s at least: a palette series.
    const Timeline& t = *timeline_;
    std::optional<size_t> first;
    for (size_t i = 0; i + 4 < t.spans.size() && !first; ++i) {
        if (t.spans[i].start < 5 * PIT_HZ) continue;
        bool series = t.spans[i + 4].start - t.spans[i].start < 5 * PIT_HZ / 2;
        for (size_t k = i; k <= i + 4; ++k)
            series = series && t.spans[k].end - t.spans[k].start >= PIT_HZ * 15 / 100;
        if (series) first = i;
    }
    ASSERT_TRUE(first);
    auto player = start_player(t.spans[*first].start);
    ASSERT_TRUE(player);
    type_key(x_, XK_space);
    std::this_thread::sleep_for(300ms);
    const WindowImage paused = read_window(x_, window_);
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(read_window(x_, window_) == paused) << "the picture moved while paused";

    // Which screen of the series it stands on.
    const host::Placement place = opened();
    const std::vector<uint32_t> shown = picture_in(paused, place);
    std::optional<size_t> at;
    for (size_t k = *first; k < t.spans.size() && k < *first + 40 && !at; ++k) {
        if (sharp_picture(screen_at(*data_, t.spans[k].start), place) == shown) at = k;
    }
    ASSERT_TRUE(at) << "the paused picture is no screen of the presentation near its start";

    // Resumed, the next picture is the series' next screen: no time passed meanwhile.
    type_key(x_, XK_space);
    std::optional<WindowImage> next;
    for (int i = 0; i < 500 && !next; ++i) {
        WindowImage image = read_window(x_, window_);
        if (!(image == paused)) next = image;
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(next);
    EXPECT_TRUE(picture_in(*next, place) ==
                sharp_picture(screen_at(*data_, t.spans[*at + 1].start), place));
    type_key(x_, XK_q, true);
    EXPECT_EQ(player->wait_for_exit(5s), 0);
}

TEST_F(WindowPlayerTest, RightLeftAndHomeLandOnTheScreensOfTheirMoments) {
    // A moment whose screen, and the screen 5 s on, stand still for two seconds.
    const Timeline& t = *timeline_;
    std::optional<Cycles> from;
    for (Cycles at = 2 * PIT_HZ; at < 50 * PIT_HZ && !from; at += PIT_HZ / 10) {
        if (t.still(at, at + 2 * PIT_HZ) && t.still(at + host::SEEK_STEP, at + 7 * PIT_HZ))
            from = at;
    }
    ASSERT_TRUE(from);
    auto player = start_player(*from);
    ASSERT_TRUE(player);
    const host::Placement place = opened();
    ASSERT_TRUE(shows(sharp_picture(screen_at(*data_, *from), place), place));
    type_key(x_, XK_space);
    type_key(x_, XK_Right);
    EXPECT_TRUE(shows(sharp_picture(screen_at(*data_, *from + host::SEEK_STEP), place), place));
    type_key(x_, XK_Left);
    EXPECT_TRUE(shows(sharp_picture(screen_at(*data_, *from), place), place));
    type_key(x_, XK_Home);
    EXPECT_TRUE(shows(sharp_picture(screen_at(*data_, 0), place), place));
    type_key(x_, XK_q, true);
    EXPECT_EQ(player->wait_for_exit(5s), 0);
}

TEST_F(WindowPlayerTest, SubtitlesShowBesideThePictureOnlyWithTheirCaptionAndNeverInAScreenshot) {
    const Timeline& t = *timeline_;
    ASSERT_EQ(t.cues.size(), 3u);
    const host::CaptionCue& cue = t.cues[1];
    ASSERT_TRUE(t.still(cue.start, *cue.end));
    const Cycles from = cue.start + PIT_HZ / 4;
    const std::filesystem::path shots = *data_ / "subtitled-shots";
    auto player = start_player(from, {"--subtitles", "--screenshots", shots.string()});
    ASSERT_TRUE(player);
    type_key(x_, XK_space);
    // Taller than 4:3: room under the picture.
    XMoveResizeWindow(x_, window_, 0, 0, 640, 600);
    XSync(x_, False);
    const host::Placement place = host::fit_screen(640, 600, false);
    const machine::Frame frame = screen_at(*data_, from);
    ASSERT_TRUE(shows(sharp_picture(frame, place), place));

    // Below the picture: a line of text on the border while the caption is shown.
    auto band_is_plain = [&] {
        WindowImage image = read_window(x_, window_);
        const uint32_t border = image.rgb.back();
        for (int y = place.y + place.height; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (image.rgb[static_cast<size_t>(y) * image.width + x] != border) return false;
            }
        }
        return true;
    };
    EXPECT_FALSE(band_is_plain());

    type_key(x_, XK_F12);
    int width = 0;
    int height = 0;
    std::vector<uint32_t> screen;
    for (int i = 0; i < 500 && screen.empty(); ++i) {
        std::this_thread::sleep_for(10ms);
        if (std::filesystem::exists(shots / "window-001.png"))
            screen = testing_support::read_png(shots / "screen-001.png", width, height);
    }
    ASSERT_EQ(screen.size(), frame.size());
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), frame.begin(), [](uint32_t a, uint32_t b) {
        return machine::rgb_of_rgba(a) == machine::rgb_of_rgba(b);
    })) << "the screenshot is the screen alone";

    // Some seeks on, past the last caption: nothing below the picture.
    int steps = 1;
    while (from + steps * host::SEEK_STEP < *t.cues[2].end ||
           !t.still(from + steps * host::SEEK_STEP, from + steps * host::SEEK_STEP + PIT_HZ / 2))
        ++steps;
    ASSERT_LT(steps, 6);
    for (int i = 0; i < steps; ++i) type_key(x_, XK_Right);
    ASSERT_TRUE(
        shows(sharp_picture(screen_at(*data_, from + steps * host::SEEK_STEP), place), place));
    EXPECT_TRUE(band_is_plain());
    type_key(x_, XK_q, true);
    EXPECT_EQ(player->wait_for_exit(5s), 0);
}

}  // namespace

namespace {

// Whether the pointer, put in the middle of `window`, shows a cursor with any pixel
// drawn, once that is `shown` (up to five seconds), or as it is then.
bool cursor_shown_when(Display* x, Window window, bool shown) {
    int event_base = 0, error_base = 0;
    if (!XFixesQueryExtension(x, &event_base, &error_base)) {
        ADD_FAILURE() << "the X server has no XFIXES";
        return shown;
    }
    bool drawn = !shown;
    for (int i = 0; i < 500 && drawn != shown; ++i) {
        std::this_thread::sleep_for(10ms);
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(x, window, &attributes)) continue;
        XWarpPointer(x, 0, window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
        XSync(x, False);
        XFixesCursorImage* cursor = XFixesGetCursorImage(x);
        if (cursor == nullptr) continue;
        const unsigned long* pixel = cursor->pixels;
        drawn = std::any_of(pixel, pixel + cursor->width * cursor->height,
                            [](unsigned long argb) { return (argb >> 24) != 0; });
        XFree(cursor);
    }
    return drawn;
}

// The window's size once it is `width` x `height` (up to five seconds), or as it is then.
std::pair<int, int> window_size_when(Display* x, int width, int height) {
    std::pair<int, int> size{0, 0};
    for (int i = 0; i < 500 && size != std::pair{width, height}; ++i) {
        std::this_thread::sleep_for(10ms);
        std::vector<Window> windows = windows_named(x, "intro");
        XWindowAttributes attributes{};
        if (windows.size() == 1 && XGetWindowAttributes(x, windows[0], &attributes))
            size = {attributes.width, attributes.height};
    }
    return size;
}

TEST_F(WindowPlayerTest, FullScreenTakesTheDisplayAndGivesItBackWithoutAWindowManager) {
    auto player = start_player(5 * PIT_HZ, {"--fullscreen"});
    ASSERT_TRUE(player);
    const std::pair display{DISPLAY_WIDTH, DISPLAY_HEIGHT};
    EXPECT_EQ(window_size_when(x_, DISPLAY_WIDTH, DISPLAY_HEIGHT), display);
    const std::vector<Window> windows = windows_named(x_, "intro");
    ASSERT_EQ(windows.size(), 1u);
    // The pointer is hidden over the picture in full screen, and back in the window.
    EXPECT_FALSE(cursor_shown_when(x_, windows[0], false));
    const host::Placement opened = host::initial_window_size(DISPLAY_WIDTH, DISPLAY_HEIGHT);
    type_key(x_, XK_F11);
    EXPECT_EQ(window_size_when(x_, opened.width, opened.height),
              std::pair(opened.width, opened.height));
    EXPECT_TRUE(cursor_shown_when(x_, windows[0], true));
    type_key(x_, XK_F11);
    EXPECT_EQ(window_size_when(x_, DISPLAY_WIDTH, DISPLAY_HEIGHT), display);
    EXPECT_FALSE(cursor_shown_when(x_, windows[0], false));
    type_key(x_, XK_q, true);
    EXPECT_EQ(player->wait_for_exit(5s), 0);
}

}  // namespace
