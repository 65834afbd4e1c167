// Full-screen text cards that fade colour 2 in and out, and captions drawn at the foot
// of a scene.
#pragma once

#include <cstdint>

#include "system/text/glyph_text.h"

inline constexpr int16_t CARD_BASE_LINE = 88;
// A caption's first line of glyphs.
inline constexpr int16_t CAPTION_TOP = 168;
// The band at the foot of the view that captions are drawn in and cleared from: from
// the marks over a caption's first line to the view's last row.
inline constexpr int16_t CAPTION_BAND_TOP = CAPTION_TOP - MARK_OFFSET;
inline constexpr int16_t CAPTION_BAND_HEIGHT = 32;
inline constexpr uint16_t CARD_HOLD_TICKS = 168;
inline constexpr int16_t CARD_FULL_LEVEL = 62;

// Where a card of `lines` lines starts: its line numbered lines / 2 sits at y = 88.
inline constexpr int16_t card_y0(int16_t lines) {
    return static_cast<int16_t>(CARD_BASE_LINE - (lines / 2) * LINE_PITCH);
}

void show_text_card(GlyphText text);
void draw_caption(GlyphText text);
