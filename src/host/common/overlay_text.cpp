/*
 * Copies glyphs into a table of its own, one byte for each row of eight pixels, and draws text by
 * filling a rectangle for every set bit. Both factories fill the same table, from the loaded font
 * or from a file's bytes, and drawing only reads it.
 */
#include "host/common/overlay_text.h"

#include <algorithm>

#include "system/assets/font.h"
#include "system/system_state.h"

namespace host {

OverlayFont OverlayFont::from_loaded_font() {
    OverlayFont font;
    for (int code = 0; code < GLYPH_COUNT; ++code) {
        for (int row = 0; row < GLYPH_SIZE; ++row)
            font.rows_[code][row] = glyph_row(font_glyphs[code], row);
    }
    return font;
}

OverlayFont OverlayFont::from_font_file(std::span<const uint8_t> file) {
    OverlayFont font;
    for (int code = 0; code < GLYPH_COUNT; ++code) {
        for (int row = 0; row < GLYPH_SIZE; ++row) {
            size_t at = glyph_row_offset(code, row);
            font.rows_[code][row] = at < file.size() ? file[at] : 0;
        }
    }
    return font;
}

void OverlayFont::draw(RgbaImage image, int x, int y, std::string_view text, int scale,
                       uint32_t colour, uint32_t shadow) const {
    // The shadow goes first, so that the text covers it where the two overlap.
    draw_pass(image, x + scale, y + scale, text, scale, shadow);
    draw_pass(image, x, y, text, scale, colour);
}

void OverlayFont::draw_pass(RgbaImage image, int x, int y, std::string_view text, int scale,
                            uint32_t colour) const {
    if (scale <= 0) return;
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast keeps codes from 128 up from becoming negative indices where char is signed;
        // the 256 entries cover every byte.
        const auto& glyph = rows_[static_cast<uint8_t>(text[i])];
        int left = x + static_cast<int>(i) * GLYPH_SIZE * scale;
        for (int row = 0; row < GLYPH_SIZE; ++row) {
            for (int column = 0; column < GLYPH_SIZE; ++column) {
                // The top bit is the leftmost pixel: a row of 0x81 fills columns 0 and 7.
                if ((glyph[row] & (0x80 >> column)) == 0) continue;
                int x0 = std::max(left + column * scale, 0);
                int x1 = std::min(left + (column + 1) * scale, image.width);
                int y0 = std::max(y + row * scale, 0);
                int y1 = std::min(y + (row + 1) * scale, image.height);
                for (int py = y0; py < y1; ++py) {
                    uint32_t* line = image.pixels.data() + static_cast<size_t>(py) * image.stride;
                    // A pixel wholly outside the image leaves x1 below x0: with left -3, column 0
                    // and scale 2, x0 is 0 and x1 is -1. The max turns that into an empty range.
                    std::fill(line + x0, line + std::max(x0, x1), colour);
                }
            }
        }
    }
}

}  // namespace host
