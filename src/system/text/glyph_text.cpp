/*
 * Measures and draws glyph strings. measure_text and draw_text read the codes by the same rules,
 * so the columns counted are the columns the drawing position advances, and a caller can centre a
 * text before drawing it. draw_text sends ordinary glyphs to draw_glyph as whole plane bytes and
 * marks as single pixels.
 */
#include "system/text/glyph_text.h"

#include "system/assets/font.h"
#include "system/display/adapter.h"
#include "system/display/primitives.h"
#include "system/display/registers.h"
#include "system/system_state.h"

TextSize measure_text(GlyphText text) {
    TextSize size;
    int16_t running = 0;
    for (uint8_t code : text) {
        if (code == TEXT_END) break;
        if (code == LINE_BREAK) {
            if (running > size.columns) size.columns = running;
            ++size.lines;
            running = 0;
        } else if (!is_mark(code)) {
            ++running;
        }
    }
    // The last line has no line break after it, so its width is compared here: 2 glyphs, a break
    // and 3 glyphs give 3 columns and 2 lines.
    if (running > size.columns) size.columns = running;
    return size;
}

void draw_glyph(int16_t x, int16_t y, int16_t code, GlyphInk ink) {
    const GlyphRecord& glyph = font_glyphs[static_cast<uint8_t>(code)];
    if (ink == GlyphInk::PlaneBytes) {
        // Only plane 1 is written, so ink sets bit 1 of each pixel and ground clears it.
        set_graphics_register(GC_GRAPHICS_MODE, 0);
        set_graphics_register(GC_BIT_MASK, 0xFF);
        set_sequencer_register(SEQ_MAP_MASK, 0x02);
        for (int row = 0; row < GLYPH_ROWS; ++row) {
            // The division drops any remainder, so x must be a multiple of 8. At x = 160, y = 168
            // the first row goes to byte 168 * 40 + 20 = 6740.
            platform::video_write(static_cast<uint16_t>((y + row) * SCREEN_ROW_BYTES + x / 8),
                                  glyph_row(glyph, row));
        }
        return;
    }
    for (int row = 0; row < GLYPH_ROWS; ++row) {
        uint8_t bits = glyph_row(glyph, row);
        for (int column = 0; column < 8; ++column) {
            if (bits & (0x80 >> column)) {
                write_pixel(static_cast<int16_t>(x + column), static_cast<int16_t>(y + row),
                            TEXT_COLOUR);
            }
        }
    }
}

void draw_text(GlyphText text, int16_t x0, int16_t y0) {
    int16_t x = x0;
    int16_t y = y0;
    for (uint8_t code : text) {
        if (code == TEXT_END) return;
        if (code == LINE_BREAK) {
            x = x0;
            y = static_cast<int16_t>(y + LINE_PITCH);
        } else if (is_mark(code)) {
            // x is already past the glyph being marked: for a glyph drawn at 160 it is 168, so the
            // mark starts at 166. x does not advance, so the next glyph keeps its column.
            draw_glyph(static_cast<int16_t>(x - MARK_OFFSET), static_cast<int16_t>(y - MARK_OFFSET),
                       code, GlyphInk::Pixels);
        } else {
            draw_glyph(x, y, code, GlyphInk::PlaneBytes);
            x = static_cast<int16_t>(x + GLYPH_ADVANCE);
        }
    }
}
