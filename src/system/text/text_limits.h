// The limits a text keeps so that the presentation shows it whole: every cell on the
// screen, every caption inside the band the timeline clears after it. The built-in
// texts keep them; a text given in place of one is checked against them first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/assets/load_faults.h"

enum class TextUse { Card, Caption };

inline constexpr int CARD_MAX_LINES = 15;    // 15 lines start at y = 4
inline constexpr int CARD_MAX_COLUMNS = 40;  // a centred line of 40 starts at x = 0
inline constexpr int CAPTION_MAX_LINES = 2;  // the band cleared after a caption
inline constexpr int CAPTION_MAX_COLUMNS = 32;

// How the text at `index` of `built_in_texts` is shown.
TextUse text_use(size_t index);

// One message per fault of `codes` (a text without its end code) shown as `use`,
// each starting with the line it is on: "line 2: 41 columns, a card's line holds 40".
// At most FAULT_LINES_SHOWN, then how many more.
std::vector<std::string> text_layout_faults(std::span<const uint8_t> codes, TextUse use);
// The same into `faults`, each line after `prefix`.
void add_text_layout_faults(std::span<const uint8_t> codes, TextUse use, std::string_view prefix,
                            FaultLines& faults);
