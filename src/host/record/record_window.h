// What every recorder is given: the stretch of the presentation to record, on the
// virtual clock, and the size of the pictures it makes of the screen.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "host/common/sharp_scale.h"
#include "host/formats/result.h"
#include "machine/machine.h"

namespace host {

// From `from_seconds` until before `to_seconds`, or the end of the presentation when
// there is none or it lies past the end.
struct RecordWindow {
    double from_seconds = 0;
    std::optional<double> to_seconds;

    machine::Cycles from() const;
    machine::Cycles to() const;
};

// The fault of a window that starts at or after the end of the presentation.
Fault window_past_end(double from_seconds, machine::Cycles end);

// Pixels across and down of a recording: the 320x200 screen at 4:3 with square pixels
// (640x480, 1440x1080...), or as stored, a whole multiple of 320x200.
struct OutputSize {
    int width = machine::SCREEN_WIDTH;
    int height = machine::SCREEN_HEIGHT;
    friend bool operator==(const OutputSize&, const OutputSize&) = default;
};

// The screen enlarged to an output size by the sharp scaler: whole-pixel blocks, and
// at most a one-pixel blend where two screen pixels meet; none at whole multiples.
class ScreenScaler {
  public:
    explicit ScreenScaler(OutputSize size);
    OutputSize size() const { return size_; }
    // `screen` is the 320x200 screen in RGBA; the result lasts until the next call.
    std::span<const uint32_t> scale(std::span<const uint32_t> screen);
    // Only the output rows that show screen rows [first, end), into `out`, a whole
    // picture of the output size; the rows, or {0, 0} for none.
    std::pair<int, int> scale_rows(std::span<const uint32_t> screen, int first, int end,
                                   std::span<uint32_t> out);

  private:
    OutputSize size_;
    SharpScaler scaler_;
    std::vector<uint32_t> out_;
};

}  // namespace host
