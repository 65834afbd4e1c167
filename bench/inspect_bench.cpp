// The step inspector on the whole presentation: recording the run once, seeking to a
// step (the screen after it, from the nearest whole screen kept before it) and a
// pixel's history through the last step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "bench_data.h"
#include "host/inspect/inspection.h"
#include "system/intro/run_intro.h"

namespace {

// Loaded and recorded once for the seeks and histories.
const host::Inspection* recorded() {
    static std::unique_ptr<host::Inspection> inspection =
        []() -> std::unique_ptr<host::Inspection> {
        bench::BoundSession session;
        if (!load_data()) return nullptr;
        return std::make_unique<host::Inspection>(host::Inspection::record(*session.machine));
    }();
    return inspection.get();
}

void inspect_record(benchmark::State& state) {
    bench::data_directory();
    size_t bytes = 0;
    double length_seconds = 0;
    for (auto _ : state) {
        bench::BoundSession session;
        if (!load_data()) {
            state.SkipWithError("the synthetic data set did not load");
            break;
        }
        const host::Inspection inspection = host::Inspection::record(*session.machine);
        bytes = inspection.memory_bytes();
        length_seconds = machine::cycles_to_seconds(session.machine->now());
    }
    state.counters["virtual_seconds"] = length_seconds;
    state.counters["memory_mb"] = static_cast<double>(bytes) / (1 << 20);
}

// One seek an iteration, to every step in turn; the slowest is a counter.
void inspect_seek(benchmark::State& state) {
    const host::Inspection* inspection = recorded();
    if (inspection == nullptr) {
        state.SkipWithError("the synthetic data set did not load");
        return;
    }
    auto values = std::make_unique<host::PixelValues>();
    long step = 0;
    double slowest_ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        inspection->values_after(step, *values);
        benchmark::DoNotOptimize(values->data());
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        slowest_ms = std::max(slowest_ms, took.count());
        step = (step + 1) % inspection->step_count();
    }
    state.counters["slowest_ms"] = slowest_ms;
}

void inspect_history(benchmark::State& state) {
    const host::Inspection* inspection = recorded();
    if (inspection == nullptr) {
        state.SkipWithError("the synthetic data set did not load");
        return;
    }
    int pixel = 0;
    for (auto _ : state) {
        auto events = inspection->history(pixel % machine::SCREEN_WIDTH,
                                          pixel / machine::SCREEN_WIDTH % machine::SCREEN_HEIGHT,
                                          inspection->step_count() - 1);
        benchmark::DoNotOptimize(events.data());
        pixel += 997;
    }
}

BENCHMARK(inspect_record)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(inspect_seek)->Unit(benchmark::kMicrosecond);
BENCHMARK(inspect_history)->Unit(benchmark::kMicrosecond);

}  // namespace
