// Pictures as whole files and as grids of pixel values, for the tools that convert
// and check them. The presentation's own loader is load_picture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "system/assets/parsed.h"
#include "system/assets/pictures.h"

// The picture a header describes, without its pixels.
Picture picture_header(std::span<const uint8_t, PICTURE_HEADER_BYTES> header);
// What is wrong with a header's size, if anything.
std::optional<std::string> picture_size_fault(int16_t row_bytes, int16_t rows);
// The bytes of pixel data a header with a sound size asks for.
size_t picture_pixel_bytes(const Picture& picture);
// The faults of a file cut short, in the header or in the pixel data.
std::string header_short_fault(size_t got);
std::string pixels_short_fault(size_t got, size_t needed);

// A picture file's bytes: the header, then the pixel rows.
std::vector<uint8_t> picture_file_bytes(const Picture& picture);
// A conforming picture file, or what is wrong with it; bytes past the pixel data are
// ignored, as the loader does.
Parsed<Picture> parse_picture_file(std::span<const uint8_t> bytes);

// One byte per pixel, 0 to 15, rows top to bottom, 8 x row_bytes wide.
std::vector<uint8_t> picture_values(const Picture& picture);
// The planar picture of `values` (width a multiple of 8, values 0 to 15).
Picture picture_from_values(int16_t origin_x, int16_t origin_y, int width, int height,
                            std::span<const uint8_t> values);
