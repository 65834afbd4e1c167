// Recording the whole presentation as an animated GIF, against the presentation's own
// length: the work of `intro-tool record OUT.gif` once the process has started.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "bench_data.h"
#include "host/record/gif_recorder.h"

namespace {

void record_gif_whole(benchmark::State& state) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("intro-bench-record-" + std::to_string(::getpid()) + ".gif");
    double length_seconds = 0;
    long frames = 0;
    for (auto _ : state) {
        bench::BoundSession session;
        std::ostringstream err;
        auto recording = host::record_gif(*session.machine, out.string(), 1, 0, std::nullopt, err);
        if (!recording) {
            state.SkipWithError(err.str().c_str());
            break;
        }
        length_seconds = recording->seconds;
        frames = recording->frames;
    }
    state.counters["virtual_seconds"] = length_seconds;
    state.counters["frames"] = static_cast<double>(frames);
    std::error_code ignored;
    state.counters["gif_bytes"] = static_cast<double>(std::filesystem::file_size(out, ignored));
    std::filesystem::remove(out, ignored);
}

BENCHMARK(record_gif_whole)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
