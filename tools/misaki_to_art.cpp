// One-off converter: renders glyphs of the misaki 8x8 font (Debian package fonts-misaki) as
// glyph art in the format of data/opfont.txt, as the starting point for hand-fixed glyphs.
//
// Build and run (needs libfreetype-dev):
//   g++ -std=c++20 -O2 tools/misaki_to_art.cpp $(pkg-config --cflags --libs freetype2) \
//       -o /tmp/misaki_to_art
//   /tmp/misaki_to_art /usr/share/fonts/truetype/misaki/misaki_gothic.ttf > /tmp/misaki.txt
//
// The font's half-width Latin letters and kana are only 4 pixels wide, so each code takes the
// full-width form of its character instead: U+FF01.. for ASCII 0x21..0x7E and the full-width
// katakana and punctuation for the JIS X 0201 codes 0xA1..0xDF. The Latin forms have strokes one
// pixel wide; `--bold` doubles every ink pixel to the right for the heavier look of a PC screen.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

// Full-width equivalents of JIS X 0201 codes 0xA1..0xDF, in code order.
constexpr std::array<char32_t, 63> KANA_CODEPOINTS = {
    U'。', U'「', U'」', U'、', U'・', U'ヲ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ャ', U'ュ',
    U'ョ', U'ッ', U'ー', U'ア', U'イ', U'ウ', U'エ', U'オ', U'カ', U'キ', U'ク', U'ケ', U'コ',
    U'サ', U'シ', U'ス', U'セ', U'ソ', U'タ', U'チ', U'ツ', U'テ', U'ト', U'ナ', U'ニ', U'ヌ',
    U'ネ', U'ノ', U'ハ', U'ヒ', U'フ', U'ヘ', U'ホ', U'マ', U'ミ', U'ム', U'メ', U'モ', U'ヤ',
    U'ユ', U'ヨ', U'ラ', U'リ', U'ル', U'レ', U'ロ', U'ワ', U'ン', U'゛', U'゜'};

using Rows = std::array<uint8_t, 8>;

// Renders one character monochrome at 8 pixels per em into an 8x8 cell, top row of the
// cell at the font's ascender.
Rows render(FT_Face face, char32_t codepoint) {
    Rows rows{};
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return rows;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int ascender_px = static_cast<int>(face->size->metrics.ascender >> 6);
    const int top = ascender_px - slot->bitmap_top;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const int row = top + static_cast<int>(y);
        if (row < 0 || row >= 8) continue;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            const int column = slot->bitmap_left + static_cast<int>(x);
            if (column < 0 || column >= 8) continue;
            const uint8_t byte = bitmap.buffer[y * bitmap.pitch + x / 8];
            if (byte & (0x80 >> (x % 8))) rows[row] |= static_cast<uint8_t>(0x80 >> column);
        }
    }
    return rows;
}

Rows embolden(Rows rows) {
    for (uint8_t& row : rows) row = static_cast<uint8_t>(row | (row >> 1));
    return rows;
}

void print(int code, const Rows& rows) {
    std::printf("glyph 0x%02x\n", code);
    for (const uint8_t row : rows) {
        for (int bit = 7; bit >= 0; --bit) std::putchar((row >> bit) & 1 ? '#' : '.');
        std::putchar('\n');
    }
    std::putchar('\n');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: misaki_to_art FONT.ttf [--bold]\n");
        return 2;
    }
    const bool bold = argc > 2 && std::string_view(argv[2]) == "--bold";
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "%s: cannot open the font\n", argv[1]);
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, 8);
    std::printf("# rendered from %s\n\n", argv[1]);
    for (int code = 0x21; code <= 0x7e; ++code) {
        const Rows rows = render(face, U'\uFF01' + static_cast<char32_t>(code - 0x21));
        print(code, bold ? embolden(rows) : rows);
    }
    for (int code = 0xa1; code <= 0xdf; ++code) {
        print(code, render(face, KANA_CODEPOINTS[code - 0xa1]));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
