// Full-screen text cards that fade colour 2 in and out, and captions drawn at the foot
// of a scene.
#pragma once

#include <cstdint>

#include "system/text/glyph_text.h"

inline constexpr int16_t CARD_BASE_LINE = 88;
inline constexpr int16_t CAPTION_TOP = 168;
inline constexpr uint16_t CARD_HOLD_TICKS = 168;
inline constexpr int16_t CARD_FULL_LEVEL = 62;

// Where a card of `lines` lines starts: its line numbered lines / 2 sits at y = 88.
inline constexpr int16_t card_y0(int16_t lines) {
    return static_cast<int16_t>(CARD_BASE_LINE - (lines / 2) * LINE_PITCH);
}

void show_text_card(GlyphText text);
void draw_caption(GlyphText text);
