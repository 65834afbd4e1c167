// The scene operations over the whole 256 x 200 view, per byte moved, against memcpy
// of as many bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_data.h"
#include "synthetic_data.h"
#include "system/assets/pictures.h"
#include "system/display/primitives.h"
#include "system/system_state.h"

namespace {

constexpr int16_t VIEW_WIDTH = 256;
constexpr int16_t VIEW_HEIGHT = 200;
// 256 pixels are 32 bytes a row in one plane, so 32 x 200 x 4 gives 25,600 bytes.
constexpr int VIEW_BYTES = VIEW_WIDTH / 8 * VIEW_HEIGHT * 4;  // all four planes
constexpr int16_t HALF_HEIGHT = VIEW_HEIGHT / 2;

// Called after each session is made, because every session brings a new machine whose mode has to
// be set.
void in_mode_0d(bench::BoundSession& session) {
    session.machine->vga().set_mode(machine::MODE_PLANAR_320X200);
}

void blit_picture(benchmark::State& state) {
    bench::BoundSession session;
    in_mode_0d(session);
    picture_table[1] = synthetic::random_picture(0, 0, VIEW_WIDTH / 8, VIEW_HEIGHT, 1);
    for (auto _ : state) ::blit_picture(0, 0, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, 1);
    // The picture table outlives this benchmark, so the slot is emptied rather than left holding
    // the random picture.
    picture_table[1] = Picture{};
    state.SetBytesProcessed(state.iterations() * VIEW_BYTES);
}

void copy_screen_box(benchmark::State& state) {
    bench::BoundSession session;
    in_mode_0d(session);
    // The two boxes start at rows 0 and 100 and are 100 rows high, so they do not overlap and
    // together fill the view. Only half its bytes are moved, 12,800, which is why the count below
    // is halved.
    for (auto _ : state) ::copy_screen_box(0, 0, 0, HALF_HEIGHT, VIEW_WIDTH, HALF_HEIGHT);
    state.SetBytesProcessed(state.iterations() * VIEW_BYTES / 2);
}

void clear_box(benchmark::State& state) {
    bench::BoundSession session;
    in_mode_0d(session);
    for (auto _ : state) ::clear_box(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    state.SetBytesProcessed(state.iterations() * VIEW_BYTES);
}

void memcpy_bytes(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> source(bytes, 0x5A);
    std::vector<uint8_t> destination(bytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        // This and the clobber make the compiler assume that the copied bytes are read, so it
        // cannot drop the memcpy or merge the iterations.
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The three wrappers give the same copy loop separate names, so that each operation has a baseline
// of its own size: 25,600, 12,800 and 25,600 bytes.
void memcpy_blit_bytes(benchmark::State& state) {
    memcpy_bytes(state, VIEW_BYTES);
}
void memcpy_copy_bytes(benchmark::State& state) {
    memcpy_bytes(state, VIEW_BYTES / 2);
}
void memcpy_clear_bytes(benchmark::State& state) {
    memcpy_bytes(state, VIEW_BYTES);
}

// Each baseline is registered right after its operation, so the two normally run close together
// and see a similar load.
BENCHMARK(blit_picture)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(memcpy_blit_bytes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(copy_screen_box)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(memcpy_copy_bytes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(clear_box)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(memcpy_clear_bytes)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
