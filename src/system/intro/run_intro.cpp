/*
 * Everything is loaded and checked before the machine is touched: load_data gathers faults in
 * load_faults, and if there are any, run_intro returns 1 with the display and timer as they were.
 * play_to_last_frame then sets the tick rate, the mode and black colours before the timeline runs.
 * It leaves them changed; run_intro restores text mode and the standard divisor after the key.
 */
#include "system/intro/run_intro.h"

#include <string>

#include "system/assets/font.h"
#include "system/assets/load_faults.h"
#include "system/assets/pictures.h"
#include "system/clock/tick_clock.h"
#include "system/display/adapter.h"
#include "system/intro/palettes.h"
#include "system/intro/timeline.h"
#include "system/system_state.h"

namespace {

std::string span_text(const char* axis, long from, long to) {
    return std::string(axis) + " " + std::to_string(from) + " to " + std::to_string(to);
}

// A frame picture must hold every rectangle the timeline copies out of it, or a blit
// would read past its pixels.
void check_frame_areas() {
    for (const FrameArea& area : frame_areas) {
        const Picture& picture = picture_table[area.picture];
        if (picture.pixels.empty()) continue;
        long x0 = picture.origin_x;
        // Eight pixels to a byte: origin 0 and 32 bytes a row cover x 0 to 256, just enough for an
        // x_end of 256, since both ends are excluded.
        long x1 = x0 + 8L * picture.row_bytes;
        long y0 = picture.origin_y;
        long y1 = y0 + picture.rows;
        if (x0 > 0 || y0 > 0 || x1 < area.x_end || y1 < area.y_end) {
            load_faults.push_back({picture_names[area.picture],
                                   "covers " + span_text("x", x0, x1) + ", " +
                                       span_text("y", y0, y1) + ", but frames are cut from " +
                                       span_text("x", 0, area.x_end) + ", " +
                                       span_text("y", 0, area.y_end)});
        }
    }
}

}  // namespace

bool load_data() {
    // Without this, faults of an earlier call would make a good load fail.
    load_faults.clear();
    load_font(FONT_NAME);
    for (int16_t i = 0; i < PICTURE_COUNT; ++i) load_picture(picture_names[i], i);
    check_frame_areas();
    return load_faults.empty();
}

void play_to_last_frame() {
    set_tick_rate(TICK_DIVISOR);
    // Pixel values on colour-table entries 0 to 15, all of them black.
    set_video_mode(MODE_PLANAR_320X200);
    set_palette_registers(identity_palette_registers);
    set_dac_block(0, 16, black_palette);
    play_timeline();
}

int16_t run_intro() {
    if (!load_data()) return 1;
    play_to_last_frame();
    wait_key();
    set_video_mode(MODE_TEXT_80X25);
    set_tick_rate(STANDARD_DIVISOR);
    return 0;
}
