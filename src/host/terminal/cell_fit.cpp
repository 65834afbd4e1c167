/*
 * Decides how many cells to draw in and scales the rendered screen onto a canvas with two pixels
 * to a cell. The scaling runs in two passes: the constructor works out the weights for both axes
 * once, then each draw scales the screen rows across into a float buffer and blends those rows
 * down into canvas pixels. Sums stay in linear light until the last step, which turns them back
 * into 8-bit codes by table.
 */
#include "host/terminal/cell_fit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace host {

namespace {

// The standard sRGB curve: a straight line near black and a power above it. Code 10 (0.039) is
// still on the line, code 11 (0.043) is on the power curve.
float linear_of_srgb(int code) {
    double c = code / 255.0;
    return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

struct LightTables {
    std::array<float, 256> linear{};
    // Linear light back to codes, in steps of 1/65535: each step goes to the code whose
    // interval (between the midpoints to its neighbours) holds it, so an even area
    // keeps its exact colour.
    static constexpr int STEPS = 65535;
    std::vector<uint8_t> codes = std::vector<uint8_t>(STEPS + 1);
    LightTables() {
        for (int code = 0; code < 256; ++code) linear[code] = linear_of_srgb(code);
        int code = 0;
        // The linear values rise with the code, so one pass over the steps suffices and code never
        // has to go back.
        for (int step = 0; step <= STEPS; ++step) {
            float value = static_cast<float>(step) / STEPS;
            while (code < 255 && value >= (linear[code] + linear[code + 1]) / 2) ++code;
            codes[step] = static_cast<uint8_t>(code);
        }
    }
    uint32_t code_of(float value) const {
        // Rounds to the nearest step. The clamp catches float weights that add up to slightly more
        // than 1 on a white area.
        int step = static_cast<int>(value * STEPS + 0.5f);
        return codes[static_cast<size_t>(std::clamp(step, 0, STEPS))];
    }
};

const LightTables& light() {
    static const LightTables tables;
    return tables;
}

int cells_limited(int cells) {
    return std::clamp(cells, 0, MAX_TERMINAL_CELLS);
}

// `text` as a count of cells, if it is a decimal number above 0 and nothing else.
int cells_named(const char* text, int fallback) {
    if (text == nullptr) return fallback;
    const char* end = text + std::strlen(text);
    int number = 0;
    auto [stop, error] = std::from_chars(text, end, number);
    // from_chars accepts no leading space or plus sign, and text after the digits, as in "80x",
    // leaves stop short of the end. Text with no characters has stop equal to end, so the error is
    // checked as well.
    if (stop != end || error == std::errc::invalid_argument) return fallback;
    // The digits were all read but exceed an int: a huge positive number gets the limit, a huge
    // negative one the fallback.
    if (error == std::errc::result_out_of_range)
        return *text == '-' ? fallback : MAX_TERMINAL_CELLS;
    return number > 0 ? cells_limited(number) : fallback;
}

}  // namespace

CellSize terminal_cells(std::optional<CellSize> reported, const char* columns, const char* lines) {
    if (reported && reported->columns > 0 && reported->rows > 0)
        return {cells_limited(reported->columns), cells_limited(reported->rows)};
    // Each part falls back by itself: COLUMNS of 132 without LINES gives 132 x 24.
    return {cells_named(columns, 80), cells_named(lines, 24)};
}

Placement fit_cells(int columns, int rows) {
    if (columns <= 0 || rows <= 0) return {};
    return fit_screen(cells_limited(columns), 2 * cells_limited(rows), false);
}

std::vector<CellCanvas::Span> CellCanvas::spans(int source, int target) {
    std::vector<Span> result(static_cast<size_t>(std::max(target, 0)));
    for (int i = 0; i < target; ++i) {
        // Canvas pixel i covers screen pixels [i, i + 1) * source / target.
        double begin = static_cast<double>(i) * source / target;
        double end = static_cast<double>(i + 1) * source / target;
        int first = static_cast<int>(std::floor(begin));
        // A pixel that starts exactly at end is not covered, hence the - 1. The min keeps rounding
        // in end from reaching past the source.
        int last = std::min(source - 1, static_cast<int>(std::ceil(end)) - 1);
        Span& span = result[i];
        span.first = first;
        for (int s = first; s <= last; ++s) {
            double covered = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
            // Dividing by the covered length makes the weights add up to 1. With 3 pixels onto 2,
            // the first covers [0, 1.5) with weights 0.67 and 0.33, the second [1.5, 3) with 0.33
            // and 0.67.
            span.weights.push_back(static_cast<float>(covered / (end - begin)));
        }
    }
    return result;
}

// Members are initialised in the order the class declares them, and the later ones use columns_,
// rows_ and placement_, so that order must stay.
CellCanvas::CellCanvas(int columns, int rows)
    : columns_(cells_limited(columns)),
      rows_(cells_limited(rows)),
      placement_(fit_cells(columns_, rows_)),
      across_(spans(machine::SCREEN_WIDTH, placement_.width)),
      down_(spans(machine::SCREEN_HEIGHT, placement_.height)),
      scaled_across_(static_cast<size_t>(machine::SCREEN_HEIGHT) * placement_.width * 3),
      pixels_(static_cast<size_t>(columns_) * rows_ * 2) {}

void CellCanvas::draw(std::span<const uint32_t, machine::SCREEN_PIXELS> frame, uint32_t border) {
    const LightTables& tables = light();
    const int width = placement_.width;
    for (int y = 0; y < machine::SCREEN_HEIGHT; ++y) {
        const uint32_t* row = frame.data() + static_cast<size_t>(y) * machine::SCREEN_WIDTH;
        float* out = scaled_across_.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const Span& span = across_[x];
            float sum[3] = {0, 0, 0};
            for (size_t k = 0; k < span.weights.size(); ++k) {
                const auto components = machine::unpack_rgba(row[span.first + k]);
                for (int c = 0; c < 3; ++c)
                    sum[c] += span.weights[k] * tables.linear[components[c]];
            }
            for (int c = 0; c < 3; ++c) out[x * 3 + c] = sum[c];
        }
    }
    // The border goes over the whole canvas first, and the picture then overwrites its own
    // rectangle.
    std::fill(pixels_.begin(), pixels_.end(), border);
    for (int y = 0; y < placement_.height; ++y) {
        const Span& span = down_[y];
        uint32_t* out =
            pixels_.data() + static_cast<size_t>(placement_.y + y) * columns_ + placement_.x;
        for (int x = 0; x < width; ++x) {
            float sum[3] = {0, 0, 0};
            for (size_t k = 0; k < span.weights.size(); ++k) {
                // The buffer is indexed by screen row, then by canvas column, with three floats a
                // pixel.
                const float* in = scaled_across_.data() + ((span.first + k) * width + x) * 3;
                for (int c = 0; c < 3; ++c) sum[c] += span.weights[k] * in[c];
            }
            out[x] =
                tables.code_of(sum[0]) << 16 | tables.code_of(sum[1]) << 8 | tables.code_of(sum[2]);
        }
    }
}

}  // namespace host
