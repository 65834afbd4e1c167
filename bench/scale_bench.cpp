// The sharp scaler, as the window and the video export run it every frame, against
// copying the same output once: the least any enlarging to that size must write.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "host/common/sharp_scale.h"
#include "machine/render.h"

namespace {

void sharp_scale(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto frame = std::make_unique<machine::Frame>();
    std::mt19937 random(3);
    for (uint32_t& pixel : *frame) pixel = random();
    host::SharpScaler scaler(machine::SCREEN_WIDTH, machine::SCREEN_HEIGHT, width, height);
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    for (auto _ : state) {
        scaler.scale(*frame, out, width);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void memcpy_output(benchmark::State& state) {
    const size_t pixels = static_cast<size_t>(state.range(0)) * state.range(1);
    std::vector<uint32_t> source(pixels, 0x12345678);
    std::vector<uint32_t> destination(pixels);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), pixels * sizeof(uint32_t));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(sharp_scale)
    ->Args({960, 720})
    ->Args({1440, 1080})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(memcpy_output)
    ->Args({960, 720})
    ->Args({1440, 1080})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
