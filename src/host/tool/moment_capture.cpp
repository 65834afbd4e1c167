/*
 * Scales a frame of the screen and writes it as a PNG, either by itself or copied row by row into
 * the middle of an opaque black field.
 */
#include "host/tool/moment_capture.h"

#include <algorithm>
#include <vector>

#include "host/formats/png_file.h"

namespace host {

Result<void> save_screen_png(const machine::Frame& frame, const std::string& path, OutputSize size,
                             std::optional<OutputSize> field) {
    ScreenScaler scaler(size);
    std::span<const uint32_t> picture = scaler.scale(frame);
    if (!field) return write_rgba_png(path, size.width, size.height, picture);
    constexpr uint32_t BLACK = 0xFF000000;  // opaque: red, green and blue 0
    std::vector<uint32_t> framed(static_cast<size_t>(field->width) * field->height, BLACK);
    // A 640x400 picture in an 800x600 field gets left 80 and top 100; when the difference is odd,
    // the extra pixel falls at the right or bottom.
    const int left = (field->width - size.width) / 2;
    const int top = (field->height - size.height) / 2;
    for (int y = 0; y < size.height; ++y) {
        std::copy_n(picture.begin() + static_cast<ptrdiff_t>(y) * size.width, size.width,
                    framed.begin() + static_cast<ptrdiff_t>(top + y) * field->width + left);
    }
    return write_rgba_png(path, field->width, field->height, framed);
}

}  // namespace host
