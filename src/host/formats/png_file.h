// PNG files of screens and pictures, through libpng, written as output files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/formats/output_file.h"

namespace host {

// A picture to write: rows top to bottom, each `width` pixels of 4 bytes (red, green,
// blue, alpha) or, with a palette, of 1 byte (an index into it).
struct PngPicture {
    int width = 0;
    int height = 0;
    std::span<const uint8_t> pixels;
    std::span<const std::array<uint8_t, 3>> palette;  // empty: RGBA
    std::optional<std::array<int32_t, 2>> origin;     // the offset chunk, in pixels
};

// How the file takes its name.
struct PngOutput {
    Existing existing = Existing::Replace;
    Durability durability = Durability::Synced;
};

Result<void> write_png(const std::string& path, const PngPicture& picture, PngOutput output = {});

// The PNG file's bytes, for a writer that writes them with others.
Result<std::vector<uint8_t>> png_bytes(const PngPicture& picture);

// RGBA pixels (bytes red, green, blue, alpha), rows top to bottom.
Result<void> write_rgba_png(const std::string& path, int width, int height,
                            std::span<const uint32_t> pixels, PngOutput output = {});
PngPicture rgba_picture(int width, int height, std::span<const uint32_t> pixels);

}  // namespace host
