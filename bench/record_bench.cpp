// Recording the whole presentation at each format's default size, against the
// presentation's own length: the work of `intro-tool record OUT.gif`, `OUT.webp` and
// `OUT.mp4` once the process has started. The video needs ffmpeg on $PATH.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "bench_data.h"
#include "host/record/ffmpeg_child.h"
#include "host/record/gif_recorder.h"
#include "host/record/video_recorder.h"
#include "host/record/webp_recorder.h"
#include "temporary_directory.h"

namespace {

// The part of a recording's result that the formats have in common, which lets record_whole serve
// all three.
struct Recorded {
    double seconds = 0;
    long frames = 0;
};
// Records the whole presentation into `out`; nothing after putting why in `err`.
using Recorder = std::function<std::optional<Recorded>(machine::Machine&, const std::string& out,
                                                       std::ostream& err)>;

// Times one full recording per iteration, each on a new machine and to the same path, so the file
// measured at the end is the last one written. The scratch directory must live until that size has
// been read.
void record_whole(benchmark::State& state, const char* extension, const Recorder& recorder) {
    const synthetic::TemporaryDirectory scratch("intro-bench-record-");
    const std::filesystem::path out = scratch.path() / (std::string("recording") + extension);
    Recorded recorded;
    for (auto _ : state) {
        bench::BoundSession session;
        // New for each iteration, so the text passed on below comes from this recording alone.
        std::ostringstream err;
        auto recording = recorder(*session.machine, out.string(), err);
        if (!recording) {
            state.SkipWithError(err.str().c_str());
            break;
        }
        recorded = *recording;
    }
    state.counters["virtual_seconds"] = recorded.seconds;
    state.counters["frames"] = static_cast<double>(recorded.frames);
    // With an error code file_size does not throw when the file is absent, as after a failed
    // recording. It returns the largest unsigned value instead, but RatioReporter skips runs that
    // ended in an error.
    std::error_code ignored;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out, ignored));
}

// Adapts a recording function, fixed at compile time, to the Recorder signature. It must accept
// these five arguments and return something testable whose value has seconds and frames.
template <auto record_animation>
std::optional<Recorded> animation(machine::Machine& machine, const std::string& out,
                                  std::ostream& err) {
    auto recording = record_animation(machine, out, host::RecordWindow{}, {640, 480}, err);
    if (!recording) return std::nullopt;
    return Recorded{recording->seconds, recording->frames};
}

void record_gif_whole(benchmark::State& state) {
    record_whole(state, ".gif", animation<host::record_gif>);
}

void record_webp_whole(benchmark::State& state) {
    record_whole(state, ".webp", animation<host::record_webp>);
}

void record_video_whole(benchmark::State& state) {
    const std::string ffmpeg = host::find_on_path("ffmpeg");
    // Without ffmpeg the benchmark is reported as an error and stores no measurement, so its ratio
    // reads "not measured" and does not count as a missed goal.
    if (ffmpeg.empty()) {
        state.SkipWithError("ffmpeg is not installed");
        // Runs zero times once SkipWithError has been called.
        for (auto _ : state) {
        }
        return;
    }
    // Capturing by reference is sound because record_whole calls the recorder only before it
    // returns. The extra ffmpeg argument is why animation<> does not fit here.
    record_whole(state, ".mp4",
                 [&ffmpeg](machine::Machine& machine, const std::string& out,
                           std::ostream& err) -> std::optional<Recorded> {
                     auto recording =
                         host::record_video(machine, ffmpeg, out, host::RecordWindow{}, {}, err);
                     if (!recording) return std::nullopt;
                     return Recorded{recording->seconds, recording->frames};
                 });
}

BENCHMARK(record_gif_whole)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(record_webp_whole)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
// Fixes one recording per repetition, where the library would otherwise choose a count to fill its
// minimum time. The reported median is then taken over three recordings.
BENCHMARK(record_video_whole)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
