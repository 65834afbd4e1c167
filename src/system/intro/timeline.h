// The presentation itself: two cards, then five scenes, every step and wait fixed.
#pragma once

#include <array>
#include <cstdint>

void play_timeline();

// The part of each frame picture that the timeline cuts frames from, in logical
// coordinates with the ends excluded. Kept by hand beside the blits above; a test of
// the timeline fails when the two part.
struct FrameArea {
    int16_t picture;
    int16_t x_end;
    int16_t y_end;
};
inline constexpr std::array<FrameArea, 6> frame_areas = {
    {{1, 256, 200}, {2, 240, 122}, {6, 200, 72}, {8, 280, 200}, {10, 264, 200}, {11, 264, 192}}};
