// Enlarges the 320x200 screen to any size, sharply: each screen pixel is shown as it is
// over every output pixel that lies wholly inside it, and an output pixel that lies
// across the edge of two blends them by how much of it each covers. So the only
// blending is one output pixel at an edge, and at a size that is a whole multiple in
// an axis there is none there; at any other size the blocks differ by one output pixel
// (at 960x720, 2 or 3 rows of their own and a blended row at most between them) and
// only a whole multiple (`fit_whole_rows`, the player's --integer-scale) makes every
// row alike.
//
// The weights are worked out once per output size, so that scaling a frame is a copy
// or a two-pixel blend per output pixel in integer arithmetic.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "host/common/screen_fit.h"

namespace host {

// One output pixel along an axis: the screen pixel it shows and, in 256ths, how much
// of the next screen pixel is blended in (0 for a pixel inside a block).
struct AxisTap {
    uint16_t source = 0;
    uint16_t weight = 0;
    friend bool operator==(const AxisTap&, const AxisTap&) = default;
};

// The taps of `output_size` pixels showing `source_size` screen pixels.
std::vector<AxisTap> sharp_axis(int source_size, int output_size);

class SharpScaler {
  public:
    SharpScaler() = default;
    SharpScaler(int source_width, int source_height, int width, int height);

    int width() const { return static_cast<int>(columns_.size()); }
    int height() const { return static_cast<int>(rows_.size()); }
    // `out` holds height() rows of `out_stride` pixels; `source` is the screen's
    // source_width x source_height pixels, row after row.
    void scale(std::span<const uint32_t> source, std::span<uint32_t> out, int out_stride);
    // Only output rows [first, end), into `out` whose first row is output row `first`:
    // for a frame that changed in some rows only.
    void scale_rows(std::span<const uint32_t> source, int first, int end, uint32_t* out,
                    int out_stride);
    // The output rows [first, end) that show screen rows [first, end); {0, 0} for none.
    std::pair<int, int> rows_showing(int first, int end) const;

    // Output pixels along a row: `count` copies of screen pixel `source`, then, when
    // `weight` is not 0, one blend of it with the next.
    struct ColumnRun {
        uint16_t source = 0;
        uint16_t count = 0;
        uint16_t weight = 0;
    };

  private:
    void scale_row(const uint32_t* source, uint32_t* out) const;

    int source_width_ = 0;
    int source_height_ = 0;
    std::vector<AxisTap> columns_;
    std::vector<AxisTap> rows_;
    std::vector<ColumnRun> column_runs_;
    // Every screen pixel becomes this many output pixels, none blended; 0 otherwise.
    int whole_columns_ = 0;
    // Each screen row scaled across, kept between the output rows that share it.
    std::vector<uint32_t> wide_a_;
    std::vector<uint32_t> wide_b_;
};

// Blends two RGBA words, `weight` 256ths of the way from `a` to `b`.
inline uint32_t blend_rgba(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    uint32_t even = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8;
    uint32_t odd =
        (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u) >> 8;
    return (even & 0x00FF00FFu) | ((odd & 0x00FF00FFu) << 8);
}

// For whole multiples vertically: the largest 4:3 rectangle in `width` x `height`
// whose height is a whole multiple k of the screen's 200 rows (at least 1x, even when
// that overflows), as wide as 4:3 makes it, centred.
Placement fit_whole_rows(int width, int height);

}  // namespace host
