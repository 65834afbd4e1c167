/*
 * Works out where a 4:3 picture goes in an output area and how large a window opens. Both
 * functions share the whole-multiple calculation, and sizes are in output pixels.
 */
#include "host/common/screen_fit.h"

#include <algorithm>

#include "machine/vga.h"

namespace host {

namespace {

int whole_multiple_that_fits(int width, int height) {
    // Division rounds down and the tighter axis decides: 1000x700 gives min(3, 2) = 2. An area
    // below 320x240 still gives 1.
    return std::max(1, std::min(width / ASPECT_WIDTH, height / ASPECT_HEIGHT));
}

}  // namespace

Placement fit_screen(int width, int height, bool whole_multiples) {
    Placement placement;
    if (whole_multiples) {
        int scale = whole_multiple_that_fits(width, height);
        placement.width = ASPECT_WIDTH * scale;
        // Cross-multiplying in long avoids rounding and int overflow. 1920x1080 is too wide, so
        // the height rules: 1440x1080 at x = 240.
        placement.height = ASPECT_HEIGHT * scale;
    } else if (static_cast<long>(width) * ASPECT_HEIGHT <=
               static_cast<long>(height) * ASPECT_WIDTH) {
        placement.width = width;
        placement.height =
            static_cast<int>(static_cast<long>(width) * ASPECT_HEIGHT / ASPECT_WIDTH);
    } else {
        placement.height = height;
        placement.width =
            static_cast<int>(static_cast<long>(height) * ASPECT_WIDTH / ASPECT_HEIGHT);
    }
    placement.x = (width - placement.width) / 2;
    placement.y = (height - placement.height) / 2;
    return placement;
}

Placement initial_window_size(int display_width, int display_height) {
    const int most_width = display_width * 4 / 5;
    const int most_height = display_height * 4 / 5;
    const int scale = whole_multiple_that_fits(most_width, most_height);
    Placement size{0, 0, ASPECT_WIDTH * scale, ASPECT_HEIGHT * scale};
    for (int rows = machine::SCREEN_HEIGHT; rows <= most_height; rows += machine::SCREEN_HEIGHT) {
        // Rounds to the nearest column. On 1920x1080 the limit is 1536x864: the multiple gives
        // 960x720, then 800 rows give 1067 columns and win.
        const int columns = (rows * ASPECT_WIDTH + ASPECT_HEIGHT / 2) / ASPECT_HEIGHT;
        if (columns <= most_width && rows > size.height) size = {0, 0, columns, rows};
    }
    return size;
}

}  // namespace host
