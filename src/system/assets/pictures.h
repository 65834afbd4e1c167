// The twelve pictures: planar pixel rows behind an 8-byte header of four little-endian
// words (origin x, origin y, bytes per plane row, rows).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int PICTURE_COUNT = 12;
inline constexpr int PICTURE_HEADER_BYTES = 8;
inline constexpr int PICTURE_CHUNK_BYTES = 2048;
inline constexpr long PICTURE_MAX_BYTES = 65535;

struct Picture {
    int16_t origin_x = 0;
    int16_t origin_y = 0;
    int16_t row_bytes = 0;
    int16_t rows = 0;
    // rows x 4 plane slices of row_bytes bytes: plane 0, 1, 2, 3 of each row in turn.
    std::vector<uint8_t> pixels;
    friend bool operator==(const Picture&, const Picture&) = default;
};

inline constexpr std::array<const char*, PICTURE_COUNT> picture_names = {
    "op1001.scr", "op1002.scr", "op1003.scr", "op2001.scr", "op2002.scr", "op3001.scr",
    "op3002.scr", "op4001.scr", "op4002.scr", "op9001.scr", "op9002.scr", "op9003.scr"};

// Fills entry `index` of `picture_table`. A file that cannot be read, a header cut short, a size
// that is not positive or does not fit in 16 bits, or pixel data shorter than the header says is
// recorded in `load_faults`; such an entry keeps no pixels. Pixel data beyond the header's size is
// not read.
void load_picture(const char* path, int16_t index);
