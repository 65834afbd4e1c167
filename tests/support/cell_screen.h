// A terminal of half-block cells as far as the tests need one: it takes the bytes the
// terminal player writes (cursor moves, colour changes, half blocks and spaces) or a
// pane as tmux captures it with its colours (lines of the same), and says what each
// cell shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class CellScreen {
  public:
    // A colour as the terminal was told it: 0xRRGGBB, PALETTE | index, or DEFAULT.
    static constexpr uint32_t PALETTE = 0x1000000;
    static constexpr uint32_t DEFAULT = 0xFFFFFFFF;

    struct Cell {
        std::string glyph = " ";
        uint32_t foreground = DEFAULT;
        uint32_t background = DEFAULT;
    };

    CellScreen(int columns, int rows);

    void apply(std::string_view bytes);
    // A pane as `tmux capture-pane -e` gives it: tmux leaves out the spaces that end a
    // line, which show in the colours set last.
    void apply_capture(std::string_view lines);

    const Cell& at(int column, int row) const;
    // The colours of a cell's top and bottom halves; DEFAULT for a glyph that is not a
    // half block or a space.
    uint32_t top(int column, int row) const;
    uint32_t bottom(int column, int row) const;
    // Cells written by the last `apply`.
    int cells_written() const { return cells_written_; }

  private:
    void control_sequence(std::string_view parameters, char final_byte);
    void put(std::string glyph);

    int columns_;
    int rows_;
    std::vector<Cell> cells_;
    int row_ = 0;
    int column_ = 0;
    uint32_t foreground_ = DEFAULT;
    uint32_t background_ = DEFAULT;
    int cells_written_ = 0;
    bool fill_lines_ = false;
};

}  // namespace testing_support
