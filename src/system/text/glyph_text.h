// Glyph strings and their drawing. A text is a byte string ended by FFh: 0Ah starts a
// new line, DEh and DFh are marks drawn over the end of the glyph before them, and
// every other code draws its glyph in one 8-pixel column. Text positions are screen
// pixels.
#pragma once

#include <cstdint>
#include <span>

// A text ends at its FFh, or at the end of its bytes if the FFh is missing.
using GlyphText = std::span<const uint8_t>;

inline constexpr uint8_t TEXT_END = 0xFF;
inline constexpr uint8_t LINE_BREAK = 0x0A;
inline constexpr uint8_t VOICED_MARK = 0xDE;
inline constexpr uint8_t SEMI_VOICED_MARK = 0xDF;
inline constexpr int16_t TEXT_COLOUR = 2;
inline constexpr int16_t LINE_PITCH = 12;
inline constexpr int16_t GLYPH_ADVANCE = 8;
inline constexpr int16_t CENTRE_X = 160;
// A mark is drawn this many pixels left of where the next glyph would go and this
// many rows above the line, over the end of the glyph before it.
inline constexpr int16_t MARK_OFFSET = 2;

inline constexpr bool is_mark(uint8_t code) {
    return code == VOICED_MARK || code == SEMI_VOICED_MARK;
}

// The widest line's glyphs (marks take no column) and the number of lines.
struct TextSize {
    int16_t columns = 0;
    int16_t lines = 1;
};
TextSize measure_text(GlyphText text);
// The start x that centres a block of `columns` on x = 160.
inline constexpr int16_t centred_x0(int16_t columns) {
    return static_cast<int16_t>(CENTRE_X - (columns / 2) * GLYPH_ADVANCE);
}
// How draw_glyph puts a glyph on the screen.
enum class GlyphInk : int16_t {
    // Its ink pixel by pixel in TEXT_COLOUR, the ground left as it is: for marks,
    // which overlap the glyph before them.
    Pixels = 0,
    // Each row as one byte of plane 1, the ground included: for glyphs on the byte grid.
    PlaneBytes = 1,
};
void draw_glyph(int16_t x, int16_t y, int16_t code, GlyphInk ink);
void draw_text(GlyphText text, int16_t x0, int16_t y0);
