// The twelve pictures of the intro, scene by scene. Backgrounds are drawn on a 256 x 200
// canvas at logical (0, 0); frame pictures hold rectangles that the timeline copies onto fixed
// places of the screen. Each frame is cut from a full drawing of the scene in the state that
// the screen should show once the frame is down, so frames fit their surroundings exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "raster.h"

namespace picture_art {

struct Picture {
    Canvas canvas;
    int16_t origin_x = 0;
    int16_t origin_y = 0;
};

constexpr int VIEW_WIDTH = 256;
constexpr int VIEW_HEIGHT = 200;

// Copies the rectangle (x, y, w, h) of a scene state into a frame picture at (fx, fy).
void put_frame(Canvas& frames, int fx, int fy, const Canvas& state, int x, int y, int w, int h);

std::vector<Picture> scene1_pictures();  // pictures 0, 1, 2
std::vector<Picture> scene2_pictures();  // pictures 3, 4
std::vector<Picture> scene3_pictures();  // pictures 5, 6
std::vector<Picture> scene4_pictures();  // pictures 7, 8
std::vector<Picture> scene5_pictures();  // pictures 9, 10, 11

}  // namespace picture_art
