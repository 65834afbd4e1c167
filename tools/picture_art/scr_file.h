// A canvas as a picture file, in the format the presentation's loader reads
// (system/assets/picture_file).
#pragma once

#include <cstdint>
#include <vector>

#include "raster.h"

namespace picture_art {

// The canvas's width must be a multiple of 8.
std::vector<uint8_t> encode_scr(const Canvas& canvas, int16_t origin_x, int16_t origin_y);

}  // namespace picture_art
