// Writing a canvas as a picture file: an 8-byte header (origin x, origin y, bytes per plane row,
// rows; little-endian 16-bit words) and then, row by row, the four bit planes of the row, each
// a slice of whole bytes with the leftmost pixel in bit 7.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace picture_art {

// The canvas's width must be a multiple of 8.
std::vector<uint8_t> encode_scr(const Canvas& canvas, int16_t origin_x, int16_t origin_y);
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace picture_art
