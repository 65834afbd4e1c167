/*
 * Plays two cards and five scenes as a fixed series of blits, colour loads and waits. A scene puts
 * its background up while the colours are black, loads its palette to reveal it, then draws frames
 * over it; scenes 2 to 4 end in a text card. Blits with no wait between them belong to one frame,
 * and later ones cover earlier ones where they overlap, so their order matters.
 */
#include "system/intro/timeline.h"

#include "system/clock/tick_clock.h"
#include "system/display/adapter.h"
#include "system/display/primitives.h"
#include "system/intro/palettes.h"
#include "system/text/cards.h"
#include "system/text/texts.h"

namespace {

void opening() {
    show_text_card(shown(dedication_text));
    show_text_card(shown(title_text));
}

// Before dawn: a figure plays forward, the captions come and go while the sky
// brightens and darkens again, the figure plays back and the closing frames are
// wiped away with background copied from elsewhere on the screen.
void scene1() {
    // No blackening is needed here: the colours were black before the timeline began, and the
    // cards fade the only one they change back to 0.
    clear_screen();
    blit_whole_picture(0);
    set_dac_block(0, 16, scene1_palettes[0]);
    wait_ticks(48);
    // Five frames side by side, 48 pixels apart: source x 0 to 192, ending at 240.
    for (int16_t k = 0; k <= 4; ++k) {
        blit_picture(static_cast<int16_t>(48 * k), 0, 120, 16, 48, 122, 2);
        wait_ticks(5);
    }
    wait_ticks(48);
    draw_caption(shown(caption1_text));
    wait_ticks(120);
    clear_box(0, CAPTION_BAND_TOP, VIEW_WIDTH, CAPTION_BAND_HEIGHT);
    wait_ticks(48);
    // Starts at 1 because palette 0 is already showing.
    for (int k = 1; k <= 7; ++k) {
        set_dac_block(0, 16, scene1_palettes[k]);
        wait_ticks(12);
    }
    wait_ticks(48);
    draw_caption(shown(caption2_text));
    wait_ticks(240);
    clear_box(0, CAPTION_BAND_TOP, VIEW_WIDTH, CAPTION_BAND_HEIGHT);
    draw_caption(shown(caption3_text));
    wait_ticks(240);
    clear_box(0, CAPTION_BAND_TOP, VIEW_WIDTH, CAPTION_BAND_HEIGHT);
    wait_ticks(60);
    for (int k = 7; k >= 0; --k) {
        set_dac_block(0, 16, scene1_palettes[k]);
        wait_ticks(12);
    }
    wait_ticks(60);
    // Starts at 3 because frame 4 is still on the screen.
    for (int16_t k = 3; k >= 0; --k) {
        blit_picture(static_cast<int16_t>(48 * k), 0, 120, 16, 48, 122, 2);
        wait_ticks(5);
    }
    blit_picture(208, 0, 120, 16, 48, 122, 1);
    wait_ticks(5);
    blit_picture(0, 0, 120, 16, 48, 122, 1);
    wait_ticks(5);
    // Covers the figure with the strip of screen at x 48 to 95. No wait follows, so the wipe and
    // the next frame appear together.
    copy_screen_box(48, 16, 120, 16, 48, 122);
    // The target x of 60 rounds down to byte 7, logical x 56.
    blit_picture(56, 171, 60, 64, 144, 29, 1);
    wait_ticks(5);
    // Covers that frame with rows 0 to 28 of the same columns.
    copy_screen_box(60, 0, 60, 64, 144, 29);
    // A width of 36 copies 4 bytes, 32 pixels.
    blit_picture(4, 140, 128, 72, 36, 14, 1);
    wait_ticks(5);
    // 124 rounds down to 120, so the patch comes from one byte further left and 14 rows higher.
    copy_screen_box(124, 58, 128, 72, 36, 14);
    wait_ticks(48);
}

void scene2() {
    show_picture(3);
    // Laid over picture 3 at its own origin while all is black, so both appear at once.
    blit_whole_picture(4);
    set_dac_block(0, 16, scene2_palette);
    wait_ticks(300);
    show_text_card(shown(story_credit_text));
}

void scene3() {
    show_picture(5);
    set_dac_block(0, 16, scene3_palettes[0]);
    wait_ticks(48);
    for (int16_t y = 0; y <= 48; y = static_cast<int16_t>(y + 24)) {
        blit_picture(0, y, 56, 104, 24, 24, 6);
        wait_ticks(3);
    }
    // The same target as the frames before, now 176 pixels wide instead of 24.
    for (int16_t y = 0; y <= 48; y = static_cast<int16_t>(y + 24)) {
        blit_picture(24, y, 56, 104, 176, 24, 6);
        wait_ticks(3);
    }
    for (int k = 1; k <= 9; ++k) {
        set_dac_block(0, 16, scene3_palettes[k]);
        // The waits shrink as the colours change: 42, 36, 30, 24, 18, then 18 for each of the last
        // four.
        wait_ticks(static_cast<uint16_t>(k <= 5 ? 6 * (8 - k) : 18));
    }
    wait_ticks(180);
    show_text_card(shown(scenario_credit_text));
}

void scene4() {
    show_picture(7);
    set_dac_block(0, 16, scene4_palette);
    wait_ticks(60);
    for (int16_t x : {120, 144, 96}) {
        blit_picture(x, 160, 112, 48, 24, 40, 8);
        wait_ticks(5);
    }
    for (int16_t x : {0, 184}) {
        blit_picture(x, 56, 80, 16, 88, 144, 8);
        wait_ticks(5);
    }
    // This strip, the next one and the first frame of the loop form one picture. The frame goes
    // last, as it covers part of both strips.
    blit_picture(96, 16, 80, 16, 88, 6, 8);
    blit_picture(96, 0, 80, 64, 88, 16, 8);
    for (int16_t x : {0, 48}) {
        blit_picture(x, 0, 104, 16, 40, 56, 8);
        wait_ticks(5);
    }
    // Redraws the top six rows, 16 to 21, across the full 88 pixels before the narrower frame goes
    // over them.
    blit_picture(96, 16, 80, 16, 88, 6, 8);
    blit_picture(184, 0, 112, 16, 24, 56, 8);
    wait_ticks(5);
    // The same source as the strip above at its full 56 rows, covering what the narrow frames
    // left.
    blit_picture(96, 16, 80, 16, 88, 56, 8);
    // 14 rounds of three frames at 4 ticks each, 168 ticks in all.
    for (int repeat = 0; repeat < 14; ++repeat) {
        for (int16_t x : {216, 240, 264}) {
            blit_picture(x, 0, 112, 16, 16, 56, 8);
            wait_ticks(4);
        }
    }
    show_text_card(shown(program_credit_text));
}

void scene5() {
    show_picture(9);
    set_dac_block(0, 16, scene5_palette);
    // Ten rounds of eight frames at 2 ticks each, 160 ticks in all.
    for (int repeat = 0; repeat < 10; ++repeat) {
        for (int16_t k = 0; k <= 3; ++k) {
            blit_picture(0, static_cast<int16_t>(32 * k), 80, 96, 88, 32, 11);
            wait_ticks(2);
        }
        for (int16_t k = 0; k <= 3; ++k) {
            blit_picture(88, static_cast<int16_t>(32 * k), 80, 96, 88, 32, 11);
            wait_ticks(2);
        }
    }
    for (int16_t k = 0; k <= 3; ++k) {
        blit_picture(0, static_cast<int16_t>(72 + 32 * k), 80, 96, 88, 32, 10);
        wait_ticks(2);
    }
    // Fills rows 64 to 95, right above the frames of the next loop, and appears with the first of
    // them.
    blit_picture(0, 0, 80, 64, 88, 32, 10);
    for (int16_t k = 0; k <= 3; ++k) {
        blit_picture(176, static_cast<int16_t>(32 * k), 80, 96, 88, 32, 11);
        wait_ticks(2);
    }
    blit_picture(0, 32, 80, 64, 88, 40, 10);
    blit_picture(0, 144, 80, 112, 88, 16, 11);
    wait_ticks(2);
    blit_picture(0, 176, 80, 112, 88, 16, 11);
    wait_ticks(2);
    blit_picture(88, 144, 80, 112, 88, 16, 11);
    wait_ticks(2);
    // A width of 84 copies 10 bytes, so the last 8 of the 88 pixels keep the earlier frame.
    blit_picture(176, 0, 80, 56, 84, 48, 10);
    blit_picture(88, 176, 80, 112, 88, 16, 11);
    wait_ticks(2);
    blit_picture(176, 144, 80, 112, 84, 16, 11);
    wait_ticks(2);
    // Rows 56 to 111, meeting the next blit at row 112.
    blit_picture(176, 48, 80, 56, 88, 56, 10);
    blit_picture(176, 176, 80, 112, 88, 16, 11);
    wait_ticks(2);
    blit_picture(88, 128, 80, 56, 84, 72, 10);
    wait_ticks(2);
    blit_picture(176, 104, 80, 32, 88, 96, 10);
    wait_ticks(2);
    // No wait follows: this frame stays up when the timeline returns.
    blit_picture(88, 32, 80, 32, 88, 96, 10);
}

}  // namespace

void play_timeline() {
    opening();
    scene1();
    scene2();
    scene3();
    scene4();
    scene5();
}
