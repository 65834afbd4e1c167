/*
 * Turns glyph text into font bytes and back. The compiler reads line by line in two states: with
 * no glyph open it looks for a header, and with one open it takes each line as a row until eight
 * are in. The first fault ends the work, and its message carries the line number. Both directions
 * find rows through glyph_row_offset, so they agree on the layout; record bytes that hold no row
 * are zero when compiled and ignored when printed.
 */
#include "system/assets/font_art.h"

#include <charconv>
#include <cstdio>

#include "system/assets/font.h"
#include "system/assets/load_faults.h"

namespace {

// Strips the end of the line only, so CRLF text works, while leading blanks stay and count as
// characters of a row or spoil a header.
std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    return line;
}

// Needs exactly two hex digits, then the end of the line or a space: "glyph 0x41 A" gives 65,
// while "glyph 0x4" and "glyph 0x411" are refused.
std::optional<int> parse_code(std::string_view header) {
    constexpr std::string_view prefix = "glyph 0x";
    if (!header.starts_with(prefix)) return std::nullopt;
    std::string_view hex = header.substr(prefix.size(), 2);
    if (hex.size() != 2 ||
        (header.size() > prefix.size() + 2 && header[prefix.size() + 2] != ' ')) {
        return std::nullopt;
    }
    unsigned code = 0;  // unsigned: no sign is taken
    auto [end, fault] = std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
    // from_chars stops at the first bad character without an error, so "4g" would pass as 4 if the
    // end were not checked too.
    if (fault != std::errc{} || end != hex.data() + hex.size()) return std::nullopt;
    return static_cast<int>(code);
}

std::string hex_code(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", code);
    return text;
}

}  // namespace

Parsed<std::vector<uint8_t>> compile_glyph_art(std::string_view art) {
    std::vector<uint8_t> font(FONT_BYTES, 0);
    std::vector<bool> seen(GLYPH_COUNT, false);
    int line_number = 0;
    int code = -1;  // the glyph whose rows come next
    int row = 0;
    auto fail = [&](const std::string& message) {
        return Parsed<std::vector<uint8_t>>::refused("line " + std::to_string(line_number) + ": " +
                                                     message);
    };
    while (!art.empty()) {
        size_t end = art.find('\n');
        std::string_view line = trimmed(art.substr(0, end));
        // The last line may lack a newline. Without the npos case, end + 1 would wrap to 0 and the
        // same text would be read forever.
        art = end == std::string_view::npos ? std::string_view{} : art.substr(end + 1);
        ++line_number;
        if (code < 0) {
            // Comments and blank lines are skipped only between glyphs; inside one, '#' is ink and
            // an empty line is a row of the wrong length.
            if (line.empty() || line.front() == '#') continue;
            std::optional<int> parsed = parse_code(line);
            if (!parsed)
                return fail("expected a header like \"glyph 0x41\", found " + quoted(line));
            if (seen[*parsed]) return fail("glyph " + hex_code(*parsed) + " is given twice");
            seen[*parsed] = true;
            code = *parsed;
            continue;
        }
        if (line.size() != 8) {
            return fail("a row of glyph " + hex_code(code) + " has " + std::to_string(line.size()) +
                        " characters, it needs 8");
        }
        uint8_t bits = 0;
        for (int column = 0; column < 8; ++column) {
            if (line[column] == '#') {
                // Column 0 goes to bit 7, so "#......#" becomes 0x80 | 0x01 = 0x81.
                bits |= static_cast<uint8_t>(0x80 >> column);
            } else if (line[column] != '.') {
                return fail("a row of glyph " + hex_code(code) + " holds " +
                            quoted(line.substr(column, 1)) + ", only '.' and '#' may stand there");
            }
        }
        font[glyph_row_offset(code, row)] = bits;
        if (++row == GLYPH_ROWS) {
            code = -1;
            row = 0;
        }
    }
    if (code >= 0) {
        return fail("the text ends after " + std::to_string(row) + " of the 8 rows of glyph " +
                    hex_code(code));
    }
    return {std::move(font), {}};
}

std::string glyph_art(std::span<const uint8_t> font) {
    std::string art = "# Glyph art: \"glyph 0xNN\", then 8 rows of '.' (ground) and '#' (ink).\n";
    for (int code = 0; code < GLYPH_COUNT; ++code) {
        uint8_t rows[GLYPH_ROWS] = {};
        bool ink = false;
        for (int row = 0; row < GLYPH_ROWS; ++row) {
            size_t at = glyph_row_offset(code, row);
            rows[row] = at < font.size() ? font[at] : 0;
            ink |= rows[row] != 0;
        }
        if (!ink) continue;
        char header[32];
        std::snprintf(header, sizeof header, "\nglyph 0x%02x", code);
        art += header;
        // The character is a reading aid for printable codes above the space; parse_code ignores
        // what follows the space, so the output compiles again.
        if (code > 0x20 && code < 0x7F) {
            art += ' ';
            art += static_cast<char>(code);
        }
        art += '\n';
        for (uint8_t bits : rows) {
            for (int column = 0; column < 8; ++column) art += (bits & (0x80 >> column)) ? '#' : '.';
            art += '\n';
        }
    }
    return art;
}
