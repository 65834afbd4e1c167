/*
 * Both routines centre a text by its widest line; a card is drawn while its colour is black, so
 * only the colour-table ramp makes it appear and vanish.
 */
#include "system/text/cards.h"

#include "system/clock/tick_clock.h"
#include "system/display/adapter.h"
#include "system/display/primitives.h"
#include "system/display/step_hook.h"

void show_text_card(GlyphText text) {
    StepScope step(steps::ShowTextCard{{text.data()}});
    clear_screen();
    set_dac_register(TEXT_COLOUR, 0, 0, 0);
    const TextSize size = measure_text(text);
    draw_text(text, centred_x0(size.columns), card_y0(size.lines));
    for (int16_t level = 0; level <= CARD_FULL_LEVEL; ++level) {
        set_dac_register(TEXT_COLOUR, level, level, level);
    }
    wait_ticks(CARD_HOLD_TICKS);
    // Starts one level above the 62 where the fade-in stopped and ends on black.
    for (int16_t level = 63; level >= 0; --level) {
        set_dac_register(TEXT_COLOUR, level, level, level);
    }
}

void draw_caption(GlyphText text) {
    StepScope step(steps::DrawCaption{{text.data()}});
    draw_text(text, centred_x0(measure_text(text).columns), CAPTION_TOP);
}
