// The system's five video BIOS operations, each issuing one service and discarding
// its results.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/platform.h"

// Sixteen colour-table entries of red, green and blue, 0 to 63 each.
using DacPalette = std::array<uint8_t, 48>;

inline constexpr DacPalette black_palette{};

// Shows pixel value v with colour-table entry v, overscan 0.
inline constexpr std::array<uint8_t, 17> identity_palette_registers = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};

using platform::MODE_PLANAR_320X200;
using platform::MODE_TEXT_80X25;

void set_video_mode(int16_t mode);
void set_palette_registers(std::span<const uint8_t, 17> table);
void set_dac_block(int16_t first, int16_t count, std::span<const uint8_t> table);
void set_dac_register(int16_t index, int16_t red, int16_t green, int16_t blue);
void write_pixel(int16_t x, int16_t y, int16_t colour);
