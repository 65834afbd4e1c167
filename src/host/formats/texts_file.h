// The texts as a JSON object of name -> text, for translators: printable ASCII as it
// is, a line break as \n, and every other glyph code c as the escape \u00cc, so the
// escape names the code. Reading also takes half-width katakana (U+FF61 to U+FF9F)
// for the codes A1h to DFh they stand at in the font.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/text/texts.h"

namespace host {

struct TextEntry {
    std::string name;            // one of the built-in texts' names
    std::vector<uint8_t> codes;  // without the end code
};

// The texts (in place of the built-in ones where `replaced_texts` has one) as JSON.
std::string texts_json();

// The texts a JSON object gives, each checked against the layout limits of the text
// it replaces; nothing, with one line per fault in `faults` ("caption1_text, line 1:
// ..."; at most FAULT_LINES_SHOWN, then how many more), when any is wrong. Texts it does not name
// keep their built-in words.
[[nodiscard]] std::optional<std::vector<TextEntry>> parse_texts_json(
    std::string_view json, std::vector<std::string>& faults);

// Far more than eight texts in any spelling take; a larger file is refused unread.
inline constexpr size_t TEXTS_FILE_MAX_BYTES = 1 << 20;

// Reads a texts file and puts its texts in place; false after printing one line per
// fault, each naming the file, on `err` (and changing nothing).
[[nodiscard]] bool load_texts_file(const std::string& path, std::ostream& err);

}  // namespace host
