/*
 * Finds a built-in text by its address, not its contents, and returns its replacement or the text
 * itself.
 */
#include "system/text/texts.h"

#include "system/system_state.h"

GlyphText shown(GlyphText built_in) {
    for (size_t i = 0; i < built_in_texts.size(); ++i) {
        if (built_in_texts[i].bytes == built_in.data() && !replaced_texts[i].empty())
            return replaced_texts[i];
    }
    return built_in;
}
