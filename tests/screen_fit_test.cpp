// Where the screen goes in a window or terminal.
#include <gtest/gtest.h>

#include "host/common/screen_fit.h"

namespace {

using host::Placement;

TEST(ScreenFit, LargestCentred4To3Rectangle) {
    struct Case {
        int width, height;
        bool whole;
        Placement want;
    };
    const Case cases[] = {
        {640, 480, false, {0, 0, 640, 480}},
        {900, 480, false, {130, 0, 640, 480}},    // wide: border left and right
        {640, 600, false, {0, 60, 640, 480}},     // tall: border above and below
        {1001, 750, false, {0, 0, 1000, 750}},    // rounds down, never overflows
        {1000, 700, true, {180, 110, 640, 480}},  // whole multiples only
        {1920, 1080, true, {320, 60, 1280, 960}},
        {200, 100, true, {-60, -70, 320, 240}},  // too small: 1x anyway
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::fit_screen(c.width, c.height, c.whole), c.want)
            << c.width << "x" << c.height << (c.whole ? " whole" : "");
    }
}

TEST(ScreenFit, WindowOpensAtTheLargestEvenSizeWithin80PercentOfTheDisplay) {
    struct Case {
        int width, height;
        int want_width, want_height;
    };
    const Case cases[] = {
        {1920, 1080, 1067, 800},  // 4 window rows a screen row
        {2560, 1440, 1333, 1000}, {1366, 768, 800, 600}, {1024, 768, 800, 600},
        {1000, 600, 640, 480},     // 2 times 320x240: 400 rows would be smaller
        {3840, 2160, 2240, 1680},  // 7 times 320x240 is taller than 1600 rows {640, 480, 320, 240},
                                   // {300, 200, 320, 240},
    };
    for (const Case& c : cases) {
        Placement got = host::initial_window_size(c.width, c.height);
        EXPECT_EQ(got.width, c.want_width) << c.width << "x" << c.height;
        EXPECT_EQ(got.height, c.want_height) << c.width << "x" << c.height;
    }
}

}  // namespace
