// Where the 320x200 screen goes in an output area. The screen is shown at 4:3, so each
// of its pixels is 1.2 times as high as it is wide; what is left of the area is border.
#pragma once

namespace host {

// The screen's shape on a monitor: 320 wide by 240 high.
inline constexpr int ASPECT_WIDTH = 320;
inline constexpr int ASPECT_HEIGHT = 240;

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// The largest 4:3 rectangle inside `width` x `height`, centred. With `whole_multiples`
// its size is a whole multiple of 320x240 (at least 1x, even when that overflows).
Placement fit_screen(int width, int height, bool whole_multiples);

// The size a window opens at: the largest that fits in 80% of the display of the sizes
// that show every screen row alike, whole multiples of 320x240 and 4:3 sizes whose
// height is a whole multiple of the screen's 200 rows (320x240 on a display too small
// for either).
Placement initial_window_size(int display_width, int display_height);

}  // namespace host
