// The texts as a JSON object of name -> text, for translators, in Unicode: printable
// ASCII as it is, a line break as \n, the half-width katakana and their voiced marks
// (U+FF61 to U+FF9F) for the codes A1h to DFh they stand at in the font, and any other
// glyph code cc only as the escape \ue0cc (the emblem is \ue019\ue01a). Beside each
// caption stands its English meaning, "caption1_meaning", which subtitles show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/formats/result.h"
#include "system/text/texts.h"

namespace host {

struct TextEntry {
    std::string name;            // one of the built-in texts' names
    std::vector<uint8_t> codes;  // without the end code
};

// What a texts file gives: texts, and the captions' meanings where it names them.
struct Translation {
    std::vector<TextEntry> texts;
    std::array<std::optional<std::string>, caption_english.size()> meanings;
};

// "caption1_meaning" for caption 0.
std::string meaning_name(size_t caption);

// The texts shown (in place of the built-in ones where `replaced_texts` has one) with
// the captions' meanings, as JSON.
std::string texts_json();

// The texts a JSON object gives, each checked against the layout limits of the text
// it replaces; nothing, with one line per fault in `faults` ("caption1_text, line 1:
// ..."; at most FAULT_LINES_SHOWN, then how many more), when any is wrong. Texts it
// does not name keep their built-in words.
[[nodiscard]] std::optional<Translation> parse_texts_json(std::string_view json,
                                                          std::vector<std::string>& faults);

// Puts a translation's texts and meanings in place of all before. A caption it
// translates without giving a meaning gets none, rather than the built-in one of
// different words.
void use_translation(const Translation& translation);

// Whether `translation` shows exactly the built-in texts and meanings.
bool is_built_in(const Translation& translation);

// The name of a data directory's translation.
inline constexpr const char* TEXTS_FILE_NAME = "texts.json";

// Far more than the texts and meanings in any spelling take; a larger file is refused
// unread.
inline constexpr size_t TEXTS_FILE_MAX_BYTES = 1 << 20;

// Reads a texts file's bytes as read_texts_file reads the file (one past the limit is
// refused): its translation, or every fault, each naming the file `named`.
[[nodiscard]] Result<Translation, Faults> read_texts_bytes(std::span<const uint8_t> bytes,
                                                           const std::string& named);

// Reads a texts file: its translation, or every fault, each naming the file (as
// `shown`, where that is given).
[[nodiscard]] Result<Translation, Faults> read_texts_file(const std::string& path,
                                                          const std::string& shown = {});

// Reads a texts file and puts its texts in place; when it has faults, changes nothing.
[[nodiscard]] Result<void, Faults> load_texts_file(const std::string& path,
                                                   const std::string& shown = {});

}  // namespace host
