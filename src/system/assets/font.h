// The font: 256 glyph records of 32 bytes; row r of a glyph is byte 4r + 1, bit 7 the
// leftmost pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int GLYPH_COUNT = 256;
inline constexpr int GLYPH_RECORD_BYTES = 32;
inline constexpr int FONT_BYTES = GLYPH_COUNT * GLYPH_RECORD_BYTES;
inline constexpr int GLYPH_ROWS = 8;

using GlyphRecord = std::array<uint8_t, GLYPH_RECORD_BYTES>;

// Where row `row` of glyph `code` lies in the font's bytes.
constexpr size_t glyph_row_offset(int code, int row) {
    return static_cast<size_t>(code) * GLYPH_RECORD_BYTES + 4 * row + 1;
}

inline uint8_t glyph_row(const GlyphRecord& record, int row) {
    return record[glyph_row_offset(0, row)];
}

// Reads the records into `font_glyphs` one by one; a short file fills those it reaches and leaves
// the rest blank. A file that cannot be read is recorded in `load_faults`.
void load_font(const char* path);
