// Glyph art, the readable source of a font: a header line "glyph 0xNN" (an optional
// comment may follow the code), then eight rows of eight characters, '.' for ground
// and '#' for ink, top row first. Lines starting with '#' are comments and blank lines
// separate glyphs. Codes that are not listed are blank.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/assets/parsed.h"

// The 8,192 bytes of the font file, or where and why not ("line 12: a glyph row has 7
// characters, it needs 8").
Parsed<std::vector<uint8_t>> compile_glyph_art(std::string_view art);

// Glyph art of a font file's bytes: every glyph with ink, in code order. A shorter
// file gives blank glyphs past its end, as the loader does.
std::string glyph_art(std::span<const uint8_t> font);
