// One frame of the terminal player in which every cell changes (a palette step over a
// busy scene): scaling to the cells and encoding the update, at three terminal sizes,
// against rendering the screen alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/cell_fit.h"
#include "machine/render.h"
#include "screen_bytes.h"

namespace {

void terminal_frame(benchmark::State& state, int columns, int rows) {
    machine::Vga vga;
    vga.set_mode(machine::MODE_PLANAR_320X200);
    std::mt19937 random(7);
    synthetic::fill_planes(vga, machine::SCREEN_BYTES,
                           [&](int, uint16_t) { return static_cast<uint8_t>(random()); });
    std::vector<uint8_t> palettes[2];
    for (auto& colours : palettes) {
        colours.resize(48);
        for (uint8_t& component : colours) component = static_cast<uint8_t>(random() % 64);
    }
    auto frame = std::make_unique<machine::Frame>();
    host::CellCanvas canvas(columns, rows);
    host::CellEncoder encoder(host::ColourDepth::TrueColour);
    size_t bytes = 0;
    int step = 0;
    for (auto _ : state) {
        vga.set_colour_block(0, 16, palettes[step++ % 2]);
        machine::render_screen(vga, *frame);
        canvas.draw(*frame, 0);
        std::string_view update = encoder.encode(canvas);
        bytes += update.size();
        benchmark::DoNotOptimize(update.data());
    }
    state.counters["bytes_per_frame"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(terminal_frame, cells_80x24, 80, 24)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(terminal_frame, cells_200x60, 200, 60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(terminal_frame, cells_320x120, 320, 120)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
