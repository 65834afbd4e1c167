// Turns a canvas of half-block cells into the bytes a terminal needs to show it: only the
// cells that differ from what the terminal already shows, each reached by the shortest
// cursor move, with colours set only where the pen changes, and the whole update inside
// the synchronised-update brackets (DEC private mode 2026) so that terminals that know
// them show it at once and others ignore them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/cell_fit.h"

namespace host {

enum class ColourDepth { TrueColour, Palette256 };

// Truecolour when the terminal announces it in COLORTERM ("truecolor" or "24bit").
ColourDepth colour_depth_for(const char* colorterm);

// The nearest colour of the 256-colour palette's 6x6x6 cube and grey ramp (16 to 255).
uint8_t palette256_index(uint32_t rgb);

inline constexpr std::string_view BEGIN_UPDATE = "\x1b[?2026h";
inline constexpr std::string_view END_UPDATE = "\x1b[?2026l";

class CellEncoder {
  public:
    explicit CellEncoder(ColourDepth depth) : depth_(depth) {}

    // What brings the terminal from the last canvas encoded to `canvas`: empty when no
    // cell changed. A canvas of another size redraws every cell. The bytes stay valid
    // until the next call.
    std::string_view encode(const CellCanvas& canvas);
    // The terminal's contents are no longer known (after a resize or a resume): the
    // next canvas is drawn whole.
    void forget();
    // Something else was written to the terminal: its cursor and pen are not known.
    void cursor_lost() {
        cursor_known_ = false;
        foreground_ = background_ = UNKNOWN;
    }

  private:
    struct Cell {
        uint32_t top;
        uint32_t bottom;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    // A colour as the terminal is told it: 0xRRGGBB, or a palette index.
    uint32_t colour(uint32_t rgb);
    void move_to(std::string& out, int row, int column);
    void set_pen(std::string& out, uint32_t foreground, uint32_t background);
    void put(std::string& out, const Cell& cell);

    ColourDepth depth_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Cell> shown_;
    std::string out_;
    uint32_t last_rgb_ = UNKNOWN;
    uint32_t last_index_ = 0;
    // The terminal's cursor and pen, where known.
    bool cursor_known_ = false;
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    static constexpr uint32_t UNKNOWN = 0xFFFFFFFF;
    uint32_t foreground_ = UNKNOWN;
    uint32_t background_ = UNKNOWN;
};

}  // namespace host
