/*
 * Converts a recording window from seconds to machine cycles and enlarges screens to the output
 * size. ScreenScaler owns a buffer of one whole picture, which scale overwrites and returns, while
 * scale_rows writes into the caller's.
 */
#include "host/record/record_window.h"

#include <limits>
#include <sstream>

#include "machine/vga.h"

namespace host {

machine::Cycles RecordWindow::from() const {
    return machine::seconds_to_cycles(from_seconds);
}

machine::Cycles RecordWindow::to() const {
    // An open end becomes the largest cycle count, so taking the smaller of it and the real end
    // needs no special case.
    return to_seconds ? machine::seconds_to_cycles(*to_seconds)
                      : std::numeric_limits<machine::Cycles>::max();
}

Fault window_past_end(double from_seconds, machine::Cycles end) {
    std::ostringstream text;
    text << "record: --from " << from_seconds << " is not before the end of the presentation ("
         << machine::cycles_to_seconds(end) << " s)";
    return Fault{{}, text.str()};
}

ScreenScaler::ScreenScaler(OutputSize size)
    : size_(size),
      scaler_(machine::SCREEN_WIDTH, machine::SCREEN_HEIGHT, size.width, size.height),
      out_(static_cast<size_t>(size.width) * size.height) {}

std::span<const uint32_t> ScreenScaler::scale(std::span<const uint32_t> screen) {
    scaler_.scale(screen, out_, size_.width);
    return out_;
}

std::pair<int, int> ScreenScaler::scale_rows(std::span<const uint32_t> screen, int first, int end,
                                             std::span<uint32_t> out) {
    const auto rows = scaler_.rows_showing(first, end);
    // Rows land at their place in a whole picture, so a shorter `out` would be overrun. At width
    // 640, row 96 starts at pixel 61440.
    if (out.size() < out_.size()) return {0, 0};
    scaler_.scale_rows(screen, rows.first, rows.second,
                       out.data() + static_cast<size_t>(rows.first) * size_.width, size_.width);
    return rows;
}

}  // namespace host
