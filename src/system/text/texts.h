// The eight built-in texts. The captions are written in the font's half-width kana
// codes, with the voiced mark DEh after the kana it voices.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "system/text/glyph_text.h"

// The bytes of `s` followed by the end code FFh.
template <size_t N>
constexpr std::array<uint8_t, N> glyph_text(const char (&s)[N]) {
    std::array<uint8_t, N> bytes{};
    for (size_t i = 0; i + 1 < N; ++i) bytes[i] = static_cast<uint8_t>(s[i]);
    bytes[N - 1] = 0xFF;
    return bytes;
}

inline constexpr auto dedication_text = glyph_text("FOR THE EARLY RISER.");
inline constexpr auto title_text =
    glyph_text("        EO\x19\x1a\nCOPYRIGHT 1992 EOSOFT\n ALL RIGHTS SECURED");
inline constexpr auto story_credit_text =
    glyph_text(" STORY WRITTEN BY\n      THE DAWN GUILD\n      AND FRIENDS.");
inline constexpr auto scenario_credit_text =
    glyph_text(" SCENARIO WRITTEN BY\n       THE EOSOFT WRITERS");
inline constexpr auto program_credit_text = glyph_text(" PROGRAMMED BY\n       EOSOFT ENGINEERS");

// "the long night was drawing to its end"
inline constexpr auto caption1_text =
    glyph_text("\xc5\xb6\xde\xb2 \xd6\xd9\xb6\xde \xb5\xdc\xd8\xb6\xb9\xc3\xb2\xc0");
// "soon the eastern sky began to turn rose"
inline constexpr auto caption2_text = glyph_text(
    "\xd4\xb6\xde\xc3 \xcb\xb6\xde\xbc\xc9 \xbf\xd7\xb6\xde \xca\xde\xd7\xb2\xdb\xc6 "
    "\xbf\xcf\xd8\xca\xbc\xde\xd2\xc3\xb2\xc0");
// "towards a new day"
inline constexpr auto caption3_text = glyph_text("\xb1\xc0\xd7\xbc\xb2 \xb2\xc1\xc6\xc1\xcd");

struct NamedText {
    std::string_view name;
    const uint8_t* bytes;
    size_t size;
};

// In the order the presentation shows them.
inline constexpr std::array<NamedText, 8> built_in_texts = {{
    {"dedication_text", dedication_text.data(), dedication_text.size()},
    {"title_text", title_text.data(), title_text.size()},
    {"caption1_text", caption1_text.data(), caption1_text.size()},
    {"caption2_text", caption2_text.data(), caption2_text.size()},
    {"caption3_text", caption3_text.data(), caption3_text.size()},
    {"story_credit_text", story_credit_text.data(), story_credit_text.size()},
    {"scenario_credit_text", scenario_credit_text.data(), scenario_credit_text.size()},
    {"program_credit_text", program_credit_text.data(), program_credit_text.size()},
}};

// What the three captions mean, in English, for subtitles: the presentation itself
// never shows them.
inline constexpr std::array<std::string_view, 3> caption_english = {
    "The long night was drawing to its end",
    "Soon the eastern sky began to turn rose",
    "Towards a new day",
};
// The index in `built_in_texts` of caption 0 to 2.
inline constexpr size_t FIRST_CAPTION_TEXT = 2;

// The text the presentation shows for a built-in one: its replacement in
// `replaced_texts`, if it has one.
GlyphText shown(GlyphText built_in);
