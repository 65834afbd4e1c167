/*
 * Flattens a canvas into one value per pixel, row by row from y = 0, and has the picture_file
 * functions pack those values and turn them into bytes.
 */
#include "scr_file.h"

#include "system/assets/picture_file.h"

namespace picture_art {

std::vector<uint8_t> encode_scr(const Canvas& canvas, int16_t origin_x, int16_t origin_y) {
    std::vector<uint8_t> values;
    values.reserve(static_cast<size_t>(canvas.width()) * canvas.height());
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) values.push_back(canvas.at(x, y));
    return picture_file_bytes(
        picture_from_values(origin_x, origin_y, canvas.width(), canvas.height(), values));
}

}  // namespace picture_art
