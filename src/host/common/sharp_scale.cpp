/*
 * Enlarges a frame in two passes worked out beforehand: across, from runs of equal output pixels,
 * and down, by copying or blending rows already scaled across. The constructor turns the sizes
 * into taps and runs; scaling a frame then only reads them. The two row buffers are members that
 * scale_rows writes, so one scaler must not be used by two threads at once.
 */
#include "host/common/sharp_scale.h"

#include <algorithm>
#include <cstring>

#include "machine/vga.h"

namespace host {

// Works in units where a screen pixel is o wide and an output pixel s wide, so everything stays an
// exact integer. Going from 2 to 3 pixels, the taps are {0, 0}, {0, 128} and {1, 0}: the middle
// pixel covers 2 to 4, and 1 of its 2 units lies past the edge at 3. A size of zero or less gives
// taps that are all zero, or none.
std::vector<AxisTap> sharp_axis(int source_size, int output_size) {
    std::vector<AxisTap> taps(static_cast<size_t>(std::max(output_size, 0)));
    if (source_size <= 0 || output_size <= 0) return taps;
    const int64_t s = source_size;
    const int64_t o = output_size;
    for (int64_t x = 0; x < o; ++x) {
        // Output pixel x covers [x * s, (x + 1) * s) in 1/o ths of a screen pixel.
        int64_t source = std::min(x * s / o, s - 1);
        int64_t edge = (source + 1) * o;
        // Since the edge lies beyond x * s, this is less than s and the weight stays at 255 or
        // below. A weight other than 0 also promises that source + 1 exists, which scale_row and
        // scale_rows rely on when they read the next pixel.
        int64_t past = (x + 1) * s - edge;
        // Only a pixel across the edge of two screen pixels blends, by how much of it
        // lies beyond the edge.
        int64_t weight = past > 0 && source + 1 < s ? std::min<int64_t>(past, s) * 256 / s : 0;
        taps[x] = {static_cast<uint16_t>(source), static_cast<uint16_t>(weight)};
    }
    return taps;
}

namespace {

std::vector<SharpScaler::ColumnRun> column_runs(std::span<const AxisTap> columns) {
    std::vector<SharpScaler::ColumnRun> runs;
    for (const AxisTap& tap : columns) {
        SharpScaler::ColumnRun* last = runs.empty() ? nullptr : &runs.back();
        // A run ends with its blend, so only a run without one can grow. The taps {0, 0}, {0,
        // 128}, {1, 0} become the runs {0, 1, 128} and {1, 1, 0}. A run that opens with a blended
        // pixel has count 0.
        if (last != nullptr && last->source == tap.source && last->weight == 0) {
            if (tap.weight == 0) {
                ++last->count;
            } else {
                last->weight = tap.weight;
            }
            continue;
        }
        runs.push_back({tap.source, static_cast<uint16_t>(tap.weight == 0 ? 1 : 0), tap.weight});
    }
    return runs;
}

// The common count of runs that copy each screen pixel in turn and blend none; 0 when
// they differ.
int whole_columns(std::span<const SharpScaler::ColumnRun> runs, int source_width) {
    // As many runs as screen pixels is needed but not enough: the loop also checks that they go in
    // order, blend nothing and have equal counts. 320 to 960 gives 3; 320 to 1000 gives 0.
    if (runs.empty() || runs.size() != static_cast<size_t>(source_width)) return 0;
    for (size_t x = 0; x < runs.size(); ++x) {
        if (runs[x].source != x || runs[x].weight != 0 || runs[x].count != runs[0].count) return 0;
    }
    return runs[0].count;
}

// The count is a template argument so that the inner loop has a fixed length the compiler can
// unroll.
template <int COUNT>
void repeat_each(const uint32_t* source, int source_width, uint32_t* out) {
    for (int x = 0; x < source_width; ++x) {
        const uint32_t pixel = source[x];
        for (int i = 0; i < COUNT; ++i) out[i] = pixel;
        out += COUNT;
    }
}

}  // namespace

// Members are initialised in the order the class declares them, and the runs need columns_ while
// whole_columns_ needs the runs. Keep that order in the header.
SharpScaler::SharpScaler(int source_width, int source_height, int width, int height)
    : source_width_(source_width),
      source_height_(source_height),
      columns_(sharp_axis(source_width, width)),
      rows_(sharp_axis(source_height, height)),
      column_runs_(column_runs(columns_)),
      whole_columns_(whole_columns(column_runs_, source_width)),
      wide_a_(columns_.size()),
      wide_b_(columns_.size()) {}

void SharpScaler::scale_row(const uint32_t* source, uint32_t* out) const {
    // Widths of one to six times take a short cut; 0 and larger multiples go through the runs,
    // which give the same pixels for any size. Either way exactly width() pixels are written.
    switch (whole_columns_) {
        case 1:
            std::memcpy(out, source, static_cast<size_t>(source_width_) * 4);
            return;
        case 2:
            return repeat_each<2>(source, source_width_, out);
        case 3:
            return repeat_each<3>(source, source_width_, out);
        case 4:
            return repeat_each<4>(source, source_width_, out);
        case 5:
            return repeat_each<5>(source, source_width_, out);
        case 6:
            return repeat_each<6>(source, source_width_, out);
        default:
            break;
    }
    for (const ColumnRun& run : column_runs_) {
        const uint32_t pixel = source[run.source];
        for (int i = 0; i < run.count; ++i) *out++ = pixel;
        if (run.weight != 0) *out++ = blend_rgba(pixel, source[run.source + 1], run.weight);
    }
}

void SharpScaler::scale(std::span<const uint32_t> source, std::span<uint32_t> out, int out_stride) {
    // The empty checks come first because rows_.size() - 1 would wrap round at zero. The last row
    // needs only its own pixels, not a full stride. When `out` does not fit, nothing is drawn.
    if (columns_.empty() || rows_.empty() || out_stride < width() ||
        out.size() < (rows_.size() - 1) * static_cast<size_t>(out_stride) + columns_.size())
        return;
    scale_rows(source, 0, height(), out.data(), out_stride);
}

// Scales each screen row across at most once per call, however many output rows show it. The
// caller must give `out` room for the rows asked for, and `out` must be readable, since repeated
// rows are copied from the first one written there. A source that is too short draws nothing.
void SharpScaler::scale_rows(std::span<const uint32_t> source, int first, int end, uint32_t* out,
                             int out_stride) {
    const size_t width = columns_.size();
    if (source.size() < static_cast<size_t>(source_width_) * source_height_) return;
    first = std::max(first, 0);
    end = std::min(end, height());
    // Where the scaled screen row `a_row` is: an output line scaled into directly, or
    // one of the two rows kept.
    int a_row = -1;
    const uint32_t* a_line = nullptr;
    int b_row = -1;
    for (int y = first; y < end; ++y) {
        const AxisTap tap = rows_[y];
        uint32_t* line = out + static_cast<size_t>(y - first) * out_stride;
        if (tap.source != a_row) {
            a_row = tap.source;
            // Moving down one screen row: the row below, if scaled already, becomes it.
            if (tap.source == b_row) {
                // From 2 rows to 3, output row 1 has scaled screen row 1 into wide_b_ for its
                // blend, and output row 2 takes it over here. b_row is then cleared because
                // wide_b_ now holds older pixels.
                std::swap(wide_a_, wide_b_);
                a_line = wide_a_.data();
                b_row = -1;
            } else if (tap.weight == 0) {
                scale_row(source.data() + tap.source * source_width_, line);
                a_line = line;
                // The line is finished; going on would copy it onto itself.
                continue;
            } else {
                scale_row(source.data() + tap.source * source_width_, wide_a_.data());
                a_line = wide_a_.data();
            }
        }
        if (tap.weight == 0) {
            std::memcpy(line, a_line, width * sizeof(uint32_t));
            continue;
        }
        if (b_row != tap.source + 1) {
            scale_row(source.data() + (tap.source + 1) * source_width_, wide_b_.data());
            b_row = tap.source + 1;
        }
        const uint32_t* b_line = wide_b_.data();
        for (size_t x = 0; x < width; ++x) line[x] = blend_rgba(a_line[x], b_line[x], tap.weight);
    }
}

// Counts blended rows too, as they change with either of their screen rows. From 2 rows to 3,
// screen row 1 alone gives {1, 3}. Taps never go backwards, so one range is enough.
std::pair<int, int> SharpScaler::rows_showing(int first, int end) const {
    int from = height();
    int to = 0;
    for (int y = 0; y < height(); ++y) {
        const AxisTap tap = rows_[y];
        bool shows = (tap.source >= first && tap.source < end) ||
                     (tap.weight != 0 && tap.source + 1 >= first && tap.source + 1 < end);
        if (!shows) continue;
        from = std::min(from, y);
        to = y + 1;
    }
    return from < to ? std::pair{from, to} : std::pair{0, 0};
}

Placement fit_whole_rows(int width, int height) {
    // The largest k whose 4:3 width still fits.
    int k = std::max(1, height / machine::SCREEN_HEIGHT);
    while (k > 1 && static_cast<long>(k) * machine::SCREEN_HEIGHT * ASPECT_WIDTH >
                        static_cast<long>(width) * ASPECT_HEIGHT)
        --k;
    Placement placement;
    placement.height = k * machine::SCREEN_HEIGHT;
    placement.width =
        static_cast<int>(static_cast<long>(placement.height) * ASPECT_WIDTH / ASPECT_HEIGHT);
    placement.x = (width - placement.width) / 2;
    placement.y = (height - placement.height) / 2;
    return placement;
}

}  // namespace host
