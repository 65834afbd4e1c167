// Where the 320x200 screen goes in a terminal of character cells, and the picture each
// cell shows. A cell shows two pixels, one above the other (an upper half block in the
// top pixel's colour on the bottom pixel's), and is about twice as high as it is wide, so
// the terminal is a canvas of columns x (2 x rows) roughly square pixels. The screen
// goes in at 4:3, as large as it fits, centred, with the border colour around it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/common/screen_fit.h"
#include "machine/render.h"

namespace host {

// The most columns, and the most rows, a terminal is drawn in: a larger terminal gets a
// picture of this size in its top left corner.
inline constexpr int MAX_TERMINAL_CELLS = 1000;

struct CellSize {
    int columns = 0;
    int rows = 0;
    friend bool operator==(const CellSize&, const CellSize&) = default;
};

// The size to draw a terminal at: the size it reports (`reported`, when it reports one
// with both parts above 0), else COLUMNS and LINES (`columns`, `lines`: their values, null
// when unset), each a decimal number above 0 or else 80 and 24. Either part is at most
// MAX_TERMINAL_CELLS.
CellSize terminal_cells(std::optional<CellSize> reported, const char* columns, const char* lines);

// The screen's rectangle on a canvas of `columns` x `2 * rows` pixels, each part at most
// MAX_TERMINAL_CELLS.
Placement fit_cells(int columns, int rows);

// Scales the screen to a fitted size by averaging the area of the screen each canvas
// pixel covers (in linear light, so fine patterns keep their brightness).
class CellCanvas {
  public:
    // Either part is at most MAX_TERMINAL_CELLS.
    CellCanvas(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const Placement& placement() const { return placement_; }

    // Draws the rendered `frame` with `border` (0xRRGGBB) around it.
    void draw(std::span<const uint32_t, machine::SCREEN_PIXELS> frame, uint32_t border);
    // Canvas pixel (x, y) as 0xRRGGBB, y counting half rows.
    uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * columns_ + x]; }

  private:
    // The screen pixels one canvas pixel covers along one axis, with their shares.
    struct Span {
        int first = 0;
        std::vector<float> weights;
    };
    static std::vector<Span> spans(int source, int target);

    int columns_;
    int rows_;
    Placement placement_;
    std::vector<Span> across_;
    std::vector<Span> down_;
    std::vector<float> scaled_across_;  // every screen row scaled across, 3 floats a pixel
    std::vector<uint32_t> pixels_;
};

}  // namespace host
