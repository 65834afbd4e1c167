/*
 * Replays terminal output onto a grid of cells, so that a test can ask which colours ended up
 * where. `apply` splits the bytes into control sequences, line ends and glyphs; sequences move the
 * cursor or set the current colours, and glyphs are stored with those colours through `put`. The
 * cursor and colours carry over from one call to the next, so output can be fed in pieces, as long
 * as no piece ends inside a sequence or a glyph.
 */
#include "support/cell_screen.h"

#include <algorithm>
#include <charconv>

namespace testing_support {

namespace {

constexpr std::string_view UPPER_HALF = "\u2580";
constexpr std::string_view LOWER_HALF = "\u2584";

// Splits a sequence's parameters at either separator, with 0 for an empty one: "1;;3" gives 1, 0,
// 3. The result has at least one value even for empty text, which is why callers read values[0]
// without asking for the size.
std::vector<int> numbers(std::string_view parameters) {
    std::vector<int> result;
    size_t start = 0;
    for (;;) {
        size_t end = parameters.find_first_of(";:", start);
        std::string_view part = parameters.substr(start, end - start);
        int value = 0;
        // An empty part leaves `value` at the 0 it was given.
        std::from_chars(part.data(), part.data() + part.size(), value);
        result.push_back(value);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return result;
}

}  // namespace

CellScreen::CellScreen(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns) * rows) {}

const CellScreen::Cell& CellScreen::at(int column, int row) const {
    return cells_[static_cast<size_t>(row) * columns_ + column];
}

// An upper half block paints its top in the foreground; a lower one, or a space, leaves the
// background showing there.
uint32_t CellScreen::top(int column, int row) const {
    const Cell& cell = at(column, row);
    if (cell.glyph == UPPER_HALF) return cell.foreground;
    if (cell.glyph == LOWER_HALF || cell.glyph == " ") return cell.background;
    return DEFAULT;
}

uint32_t CellScreen::bottom(int column, int row) const {
    const Cell& cell = at(column, row);
    if (cell.glyph == LOWER_HALF) return cell.foreground;
    if (cell.glyph == UPPER_HALF || cell.glyph == " ") return cell.background;
    return DEFAULT;
}

// A glyph outside the grid is dropped and not counted, but the column still advances. Nothing
// wraps to the next row.
void CellScreen::put(std::string glyph) {
    if (row_ < rows_ && column_ < columns_) {
        cells_[static_cast<size_t>(row_) * columns_ + column_] = {glyph, foreground_, background_};
        ++cells_written_;
    }
    ++column_;
}

void CellScreen::control_sequence(std::string_view parameters, char final_byte) {
    std::vector<int> values = numbers(parameters);
    switch (final_byte) {
        case 'H':
            // Positions are counted from 1, and 0 or a missing number means 1: "5;10" goes to row
            // 4, column 9 here.
            row_ = std::max(values[0], 1) - 1;
            column_ = values.size() > 1 ? std::max(values[1], 1) - 1 : 0;
            break;
        case 'C':
            column_ += std::max(values[0], 1);
            break;
        case 'm':
            for (size_t i = 0; i < values.size(); ++i) {
                int v = values[i];
                // 38 and 48 introduce a longer colour: 2 and three components, or 5 and a palette
                // index. "38;2;255;0;16" makes the foreground 0xFF0010.
                uint32_t* target = v == 38 ? &foreground_ : v == 48 ? &background_ : nullptr;
                if (target != nullptr && i + 4 < values.size() && values[i + 1] == 2) {
                    *target = static_cast<uint32_t>(values[i + 2] << 16 | values[i + 3] << 8 |
                                                    values[i + 4]);
                    // Steps over the colour's own numbers, which would otherwise be read as
                    // further codes; the loop adds the last step.
                    i += 4;
                } else if (target != nullptr && i + 2 < values.size() && values[i + 1] == 5) {
                    *target = PALETTE | static_cast<uint32_t>(values[i + 2]);
                    i += 2;
                } else if (v == 0) {
                    foreground_ = background_ = DEFAULT;
                } else if (v == 39) {
                    foreground_ = DEFAULT;
                } else if (v == 49) {
                    background_ = DEFAULT;
                }
            }
            break;
        default:
            break;
    }
}

void CellScreen::apply(std::string_view bytes) {
    cells_written_ = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            size_t end = i + 2;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
            if (end == bytes.size()) return;
            std::string_view parameters = bytes.substr(i + 2, end - i - 2);
            // Private modes (ESC [ ? ...) change nothing a cell shows.
            if (parameters.empty() || parameters[0] != '?')
                control_sequence(parameters, bytes[end]);
            i = end + 1;
        } else if (byte == '\n') {
            while (fill_lines_ && column_ < columns_) put(" ");
            ++row_;
            column_ = 0;
            ++i;
        } else if (byte == '\r') {
            column_ = 0;
            ++i;
        } else {
            // The first byte tells the length of the UTF-8 glyph; the half blocks begin with 0xE2
            // and take three bytes.
            size_t length = byte < 0x80 ? 1 : byte >= 0xE0 ? 3 : 2;
            put(std::string(bytes.substr(i, length)));
            i += length;
        }
    }
}

// The padding happens at each newline, so a last line without one is not filled. The flag is
// cleared again so that a later `apply` does not pad.
void CellScreen::apply_capture(std::string_view lines) {
    fill_lines_ = true;
    apply(lines);
    fill_lines_ = false;
}

}  // namespace testing_support
