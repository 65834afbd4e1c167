/*
 * Compares the canvas with a record of the cells last sent and builds one string of escape
 * sequences for the cells that differ. Colours are reduced to the terminal's depth before the
 * comparison, so two RGB values with the same palette index count as no change. The record, the
 * cursor position and the pen carry over from one call to the next and must match the real
 * terminal. Bytes written to it by other code therefore call for cursor_lost, and lost contents
 * for forget, before the next encode.
 */
#include "host/terminal/cell_encoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

constexpr std::string_view UPPER_HALF = "\u2580";
constexpr std::string_view LOWER_HALF = "\u2584";
// The first gap is 95 and the others are 40, so the nearest level can't be found by one division.
constexpr std::array<int, 6> CUBE_LEVELS = {0, 95, 135, 175, 215, 255};

void append_number(std::string& out, int value) {
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The decimal digits of 0 to 255, for colour components and palette indexes.
struct ByteDigits {
    std::array<std::array<char, 4>, 256> text{};  // digits, then their count
    ByteDigits() {
        for (int value = 0; value < 256; ++value) {
            auto end = std::to_chars(text[value].data(), text[value].data() + 3, value).ptr;
            text[value][3] = static_cast<char>(end - text[value].data());
        }
    }
};
const ByteDigits BYTE_DIGITS;

// Masks to the low eight bits so that callers can pass a colour merely shifted: 0x123456 >> 8 is
// 0x1234, of which 0x34 is written as 52.
void append_byte(std::string& out, uint32_t value) {
    const auto& digits = BYTE_DIGITS.text[value & 0xFF];
    out.append(digits.data(), static_cast<size_t>(digits[3]));
}

// The nearest of the cube's six levels to each component value.
struct CubeSteps {
    std::array<uint8_t, 256> step{};
    CubeSteps() {
        for (int component = 0; component < 256; ++component) {
            int best = 0;
            for (int i = 1; i < 6; ++i) {
                // The strict comparison leaves a tie with the lower level: 115 is 20 away from
                // both 95 and 135 and gets step 1.
                if (std::abs(CUBE_LEVELS[i] - component) < std::abs(CUBE_LEVELS[best] - component))
                    best = i;
            }
            step[component] = static_cast<uint8_t>(best);
        }
    }
};
const CubeSteps CUBE_STEPS;

int nearest_cube_step(int component) {
    return CUBE_STEPS.step[component];
}

// The squared distance is enough for comparing, and its largest value, 3 x 255 x 255 = 195075,
// fits an int.
int distance(int r, int g, int b, int r2, int g2, int b2) {
    return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
}

}  // namespace

ColourDepth colour_depth_for(const char* colorterm) {
    if (colorterm != nullptr &&
        (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
        return ColourDepth::TrueColour;
    return ColourDepth::Palette256;
}

uint8_t palette256_index(uint32_t rgb) {
    int r = static_cast<int>(rgb >> 16 & 0xFF);
    int g = static_cast<int>(rgb >> 8 & 0xFF);
    int b = static_cast<int>(rgb & 0xFF);
    int cr = nearest_cube_step(r);
    int cg = nearest_cube_step(g);
    int cb = nearest_cube_step(b);
    int cube_distance = distance(r, g, b, CUBE_LEVELS[cr], CUBE_LEVELS[cg], CUBE_LEVELS[cb]);
    // Greys 232 to 255 are 8, 18, ..., 238.
    int grey_step = std::clamp((((r + g + b) / 3) - 8 + 5) / 10, 0, 23);
    // For 0x808080 the step is (128 - 8 + 5) / 10 = 12, which gives grey 128 and index 244, an
    // exact match where the cube's nearest level is 135.
    int grey = 8 + 10 * grey_step;
    if (distance(r, g, b, grey, grey, grey) < cube_distance)
        return static_cast<uint8_t>(232 + grey_step);
    // 0xFF8700 has steps 5, 2 and 0, so its index is 16 + 180 + 12 = 208. Indexes 0 to 15 are left
    // out because terminals let users change those colours.
    return static_cast<uint8_t>(16 + 36 * cr + 6 * cg + cb);
}

uint32_t CellEncoder::colour(uint32_t rgb) {
    if (depth_ == ColourDepth::TrueColour) return rgb;
    // Neighbouring half cells are often alike.
    if (rgb != last_rgb_) {
        last_rgb_ = rgb;
        last_index_ = palette256_index(rgb);
    }
    return last_index_;
}

// A size of zero makes the next encode of a canvas with cells take its size-change branch, which
// resets the record, cursor and pen together.
void CellEncoder::forget() {
    shown_.clear();
    columns_ = 0;
    rows_ = 0;
}

void CellEncoder::move_to(std::string& out, int row, int column) {
    if (cursor_known_ && cursor_row_ == row && cursor_column_ == column) return;
    // A move right on the same row is relative, and one column needs no number: from column 5 to 9
    // it is ESC [4C, from 5 to 6 ESC [C. Other moves are absolute and count from 1.
    if (cursor_known_ && cursor_row_ == row && cursor_column_ < column) {
        out += "\x1b[";
        if (column - cursor_column_ > 1) append_number(out, column - cursor_column_);
        out += 'C';
    } else {
        out += "\x1b[";
        append_number(out, row + 1);
        out += ';';
        append_number(out, column + 1);
        out += 'H';
    }
    cursor_known_ = true;
    cursor_row_ = row;
    cursor_column_ = column;
}

// UNKNOWN as an argument means that this colour doesn't matter and stays as it is. UNKNOWN in the
// stored pen differs from any real colour, so the next one asked for is sent.
void CellEncoder::set_pen(std::string& out, uint32_t foreground, uint32_t background) {
    bool new_foreground = foreground != UNKNOWN && foreground != foreground_;
    bool new_background = background != UNKNOWN && background != background_;
    if (!new_foreground && !new_background) return;
    auto append_colour = [&](int selector, uint32_t value) {
        append_number(out, selector);
        if (depth_ == ColourDepth::TrueColour) {
            out += ";2;";
            append_byte(out, value >> 16);
            out += ';';
            append_byte(out, value >> 8);
            out += ';';
            append_byte(out, value);
        } else {
            out += ";5;";
            append_byte(out, value);
        }
    };
    out += "\x1b[";
    if (new_foreground) append_colour(38, foreground);
    if (new_foreground && new_background) out += ';';
    if (new_background) append_colour(48, background);
    out += 'm';
    if (new_foreground) foreground_ = foreground;
    if (new_background) background_ = background;
}

void CellEncoder::put(std::string& out, const Cell& cell) {
    // A space shows just the background, so the foreground is left alone and stays known for later
    // cells.
    if (cell.top == cell.bottom) {
        set_pen(out, UNKNOWN, cell.top);
        out += ' ';
        return;
    }
    // An upper half block in the top's colour on the bottom's, or the other way round
    // with a lower half block, whichever needs less of the pen changed.
    int upper_changes = (foreground_ != cell.top) + (background_ != cell.bottom);
    // With a red on blue pen, a cell with blue above red needs two changes as an upper half block
    // and none as a lower one. A tie goes to the upper block.
    int lower_changes = (foreground_ != cell.bottom) + (background_ != cell.top);
    if (lower_changes < upper_changes) {
        set_pen(out, cell.bottom, cell.top);
        out += LOWER_HALF;
    } else {
        set_pen(out, cell.top, cell.bottom);
        out += UPPER_HALF;
    }
}

std::string_view CellEncoder::encode(const CellCanvas& canvas) {
    std::string& out = out_;
    out.clear();
    if (canvas.columns() != columns_ || canvas.rows() != rows_) {
        columns_ = canvas.columns();
        rows_ = canvas.rows();
        // Real colours have at most 24 bits, so no cell equals this filler and the whole canvas is
        // sent.
        shown_.assign(static_cast<size_t>(columns_) * rows_, Cell{UNKNOWN, UNKNOWN});
        // A whole redraw states every colour, whatever the terminal did meanwhile.
        cursor_known_ = false;
        foreground_ = UNKNOWN;
        background_ = UNKNOWN;
    }
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            Cell cell{colour(canvas.pixel(column, 2 * row)),
                      colour(canvas.pixel(column, 2 * row + 1))};
            Cell& shown = shown_[static_cast<size_t>(row) * columns_ + column];
            if (cell == shown) continue;
            // The opening bracket waits for the first changed cell, which keeps the result empty
            // when nothing changed.
            if (out.empty()) out += BEGIN_UPDATE;
            move_to(out, row, column);
            put(out, cell);
            // The cell counts as shown before its bytes are written, so the caller must send the
            // whole result or call forget.
            shown = cell;
            // After the last column the cursor waits to wrap: only a move is safe.
            ++cursor_column_;
            if (cursor_column_ == columns_) cursor_known_ = false;
        }
    }
    if (!out.empty()) out += END_UPDATE;
    return out;
}

}  // namespace host
