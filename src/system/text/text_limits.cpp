/*
 * Checks a text against the room its kind has on the screen, in one pass that tracks the current
 * line, its columns and whether a glyph has just been passed. text_layout_faults collects the
 * messages in a list of its own and calls finish. add_text_layout_faults leaves finish to its
 * caller, so several texts can share one FaultLines.
 */
#include "system/text/text_limits.h"

#include <cstdio>

#include "system/assets/load_faults.h"
#include "system/text/glyph_text.h"

TextUse text_use(size_t index) {
    // In the order of built_in_texts: two cards, three captions, three cards.
    return index >= 2 && index <= 4 ? TextUse::Caption : TextUse::Card;
}

std::vector<std::string> text_layout_faults(std::span<const uint8_t> codes, TextUse use) {
    std::vector<std::string> faults;
    FaultLines shown(faults);
    add_text_layout_faults(codes, use, "", shown);
    shown.finish();
    return faults;
}

void add_text_layout_faults(std::span<const uint8_t> codes, TextUse use, std::string_view prefix,
                            FaultLines& faults) {
    const bool caption = use == TextUse::Caption;
    const int max_lines = caption ? CAPTION_MAX_LINES : CARD_MAX_LINES;
    const int max_columns = caption ? CAPTION_MAX_COLUMNS : CARD_MAX_COLUMNS;
    const std::string kind = caption ? "a caption" : "a card";
    // The message is passed as a callable that reads line and columns by reference, so it has to
    // run before the scan moves on.
    auto add = [&](auto&& make) { faults.add([&] { return std::string(prefix) + make(); }); };
    int line = 1;
    int columns = 0;
    bool after_glyph = false;
    auto end_line = [&] {
        if (columns > max_columns) {
            add([&] {
                return "line " + std::to_string(line) + ": " + std::to_string(columns) +
                       " columns, " + kind + "'s line holds at most " + std::to_string(max_columns);
            });
        }
    };
    for (size_t i = 0; i < codes.size(); ++i) {
        const uint8_t code = codes[i];
        // The scan goes on after an end code, so faults behind it are reported too.
        if (code == TEXT_END) {
            add([&] {
                return "line " + std::to_string(line) +
                       ": code 0xff ends a text, so it cannot stand inside one";
            });
        } else if (code == LINE_BREAK) {
            end_line();
            ++line;
            columns = 0;
            after_glyph = false;
        } else if (is_mark(code)) {
            if (!after_glyph) {
                add([&] {
                    char text[96];
                    std::snprintf(text, sizeof text,
                                  "line %d: the mark 0x%02x at column %d follows no glyph to mark",
                                  line, code, columns + 1);
                    return std::string(text);
                });
            }
            // A mark uses up its glyph: a second mark in a row is a fault, as is one that opens a
            // line.
            after_glyph = false;
        } else {
            ++columns;
            after_glyph = true;
        }
    }
    // The last line has no break to trigger its check.
    end_line();
    // line is now the number of lines: two breaks make 3, one too many for a caption. An empty
    // text counts as one line of 0 columns and passes.
    if (line > max_lines) {
        add([&] {
            return "line " + std::to_string(line) + ": " + std::to_string(line) + " lines, " +
                   kind + " holds at most " + std::to_string(max_lines);
        });
    }
}
