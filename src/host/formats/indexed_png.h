// Indexed-colour PNG files: one palette index per pixel, with the offset chunk that
// carries a picture's origin. A true-colour or grey PNG (what many paint programs
// save) reads as the same: each colour it uses an entry, in the order of first use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/formats/result.h"

namespace host {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indexes;                  // width x height, rows top to bottom
    std::vector<std::array<uint8_t, 3>> palette;   // 8-bit red, green, blue
    std::optional<std::array<int32_t, 2>> origin;  // from the offset chunk, in pixels
    // Read from true colour: the palette's order is that of first use and means nothing.
    bool true_colour = false;
};

Result<void> write_indexed_png(const std::string& path, const IndexedImage& image);
Result<std::vector<uint8_t>> indexed_png_bytes(const IndexedImage& image);
// What is wrong with an image of that size, if anything; asked before any row is read.
using PngSizeCheck = std::function<std::optional<std::string>(int width, int height)>;

// Any bytes: a PNG that is broken, has a pixel that is not opaque or more than 256
// colours, or fails `check_size` gives a fault naming no file. Text and other chunks
// that carry no picture are skipped, never kept.
Result<IndexedImage> decode_indexed_png(std::span<const uint8_t> bytes,
                                        const PngSizeCheck& check_size = {});

}  // namespace host
