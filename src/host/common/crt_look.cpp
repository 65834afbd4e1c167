/*
 * Darkens an RGBA picture in place by gains in 256ths, one for each output row and three for each
 * output column. The constructor fills both tables and apply multiplies them into every pixel they
 * cover. A default CrtLook has empty tables, so its apply changes nothing.
 */
#include "host/common/crt_look.h"

#include <algorithm>

namespace host {

namespace {

// Rows shorter than this on the screen get no gap: it would only dim the picture.
constexpr int MIN_ROW_HEIGHT = 2;
constexpr uint16_t GAP_GAIN = 168;
constexpr uint16_t MASK_DIM = 200;

}  // namespace

CrtLook::CrtLook(int source_height, int width, int height)
    : row_gain_(static_cast<size_t>(std::max(height, 0)), 256),
      column_gain_(static_cast<size_t>(std::max(width, 0))) {
    if (source_height > 0 && height >= MIN_ROW_HEIGHT * source_height) {
        for (int64_t y = 0; y < height; ++y) {
            // Where the row's centre lies in its screen row, in 256ths.
            int64_t within = ((2 * y + 1) * source_height * 256 / (2 * height)) % 256;
            // With 200 screen rows on 800 output rows, y from 0 to 3 gives 32, 96, 160 and 224, so
            // only the fourth row of each group is dimmed.
            row_gain_[y] = within >= 176 ? GAP_GAIN : 256;
        }
    }
    for (size_t x = 0; x < column_gain_.size(); ++x) {
        column_gain_[x] = {MASK_DIM, MASK_DIM, MASK_DIM};
        // Column 0 keeps red at full strength, column 1 green, column 2 blue, and column 3 starts
        // over.
        column_gain_[x][x % 3] = 256;
    }
}

void CrtLook::apply(RgbaImage image, int first_row) const {
    const int rows =
        std::min<int>(image.height, static_cast<int>(row_gain_.size()) - std::max(first_row, 0));
    const int columns = std::min<int>(image.width, static_cast<int>(column_gain_.size()));
    for (int y = 0; y < rows; ++y) {
        uint32_t* line = image.pixels.data() + static_cast<size_t>(y) * image.stride;
        const uint32_t row = row_gain_[static_cast<size_t>(y + std::max(first_row, 0))];
        for (int x = 0; x < columns; ++x) {
            const auto& gain = column_gain_[x];
            uint32_t p = line[x];
            // Two gains in 256ths make a product in 65,536ths, hence the shift: 255 x 200 x 168
            // gives 130, and two gains of 256 leave the value as it was.
            uint32_t r = ((p & 0xFF) * gain[0] * row) >> 16;
            uint32_t g = (((p >> 8) & 0xFF) * gain[1] * row) >> 16;
            uint32_t b = (((p >> 16) & 0xFF) * gain[2] * row) >> 16;
            line[x] = (p & 0xFF000000u) | (b << 16) | (g << 8) | r;
        }
    }
}

}  // namespace host
