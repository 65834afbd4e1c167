/*
 * Decodes a PNG through libpng's simplified API, which converts the file's own pixel format to
 * four bytes a pixel.
 */
#include "support/read_png.h"

#include <png.h>

namespace testing_support {

std::vector<uint32_t> read_png(const std::filesystem::path& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    // Stride 0 means rows packed without padding; the caller's sizes stay untouched on failure.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

}  // namespace testing_support
