// Turning the planes into RGBA against copying the same 256,000 bytes of output.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "machine/render.h"
#include "screen_bytes.h"

namespace {

// A screen of random pixels under random colours, as a scene looks to the renderer.
std::unique_ptr<machine::Vga> random_screen() {
    auto vga = std::make_unique<machine::Vga>();
    vga->set_mode(machine::MODE_PLANAR_320X200);
    // The fixed seed gives every run the same scene. Planes and colours draw from this one
    // generator in turn, so filling them in another order would change both.
    std::mt19937 random(7);
    synthetic::fill_planes(*vga, machine::SCREEN_BYTES,
                           [&](int, uint16_t) { return static_cast<uint8_t>(random()); });
    // Sixteen colours of three components. The remainder keeps each within 0 to 63, the six bits a
    // VGA palette component holds: 200 becomes 8.
    std::vector<uint8_t> colours(48);
    for (uint8_t& component : colours) component = static_cast<uint8_t>(random() % 64);
    vga->set_colour_block(0, 16, colours);
    return vga;
}

void render_screen(benchmark::State& state) {
    auto vga = random_screen();
    auto frame = std::make_unique<machine::Frame>();
    for (auto _ : state) {
        machine::render_screen(*vga, *frame);
        // Nothing here reads the pixels, so this call and the next make the compiler treat them as
        // used; otherwise it could drop the work being timed.
        benchmark::DoNotOptimize(frame->data());
        benchmark::ClobberMemory();
    }
    // Counts the output written, not the plane bytes read, so the rate compares directly with that
    // of memcpy_frame.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sizeof(machine::Frame)));
}

void memcpy_frame(benchmark::State& state) {
    auto source = std::make_unique<machine::Frame>();
    auto destination = std::make_unique<machine::Frame>();
    source->fill(0x12345678);
    for (auto _ : state) {
        std::memcpy(destination->data(), source->data(), sizeof(machine::Frame));
        benchmark::DoNotOptimize(destination->data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sizeof(machine::Frame)));
}

BENCHMARK(render_screen)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(memcpy_frame)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
