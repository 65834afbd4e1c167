// PNG files of screens and pictures, through libpng.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace host {

// RGBA pixels (bytes red, green, blue, alpha), rows top to bottom.
bool write_rgba_png(const std::string& path, int width, int height,
                    std::span<const uint32_t> pixels, std::string& error);

}  // namespace host
