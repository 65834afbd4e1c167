// Recording the whole presentation at each format's default size, against the
// presentation's own length: the work of `intro-tool record OUT.gif`, `OUT.webp` and
// `OUT.mp4` once the process has started, on the data set people record and on the
// random one, the worst case. And the video recorder against ffmpeg alone, given the
// same frames from memory. The videos need ffmpeg on $PATH.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "bench_data.h"
#include "host/record/ffmpeg_child.h"
#include "host/record/gif_recorder.h"
#include "host/record/video_recorder.h"
#include "host/record/webp_recorder.h"
#include "temporary_directory.h"

namespace {

struct Recorded {
    double seconds = 0;
    long frames = 0;
};
// Records the whole presentation into `out`.
using Recorder =
    std::function<host::Result<Recorded, host::Faults>(machine::Machine&, const std::string& out)>;

enum class DataSet { Default, Random };

std::filesystem::path data_of(DataSet data) {
    return data == DataSet::Default ? bench::default_data_directory() : bench::data_directory();
}

void record_whole(benchmark::State& state, DataSet data, const char* extension,
                  const Recorder& recorder) {
    const synthetic::TemporaryDirectory scratch("intro-bench-record-");
    const std::filesystem::path out = scratch.path() / (std::string("recording") + extension);
    Recorded recorded;
    for (auto _ : state) {
        bench::BoundSession session(data_of(data));
        auto recording = recorder(*session.machine, out.string());
        if (!recording) {
            state.SkipWithError(host::fault_lines(recording.fault()).c_str());
            break;
        }
        recorded = *recording;
    }
    state.counters["virtual_seconds"] = recorded.seconds;
    state.counters["frames"] = static_cast<double>(recorded.frames);
    std::error_code ignored;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out, ignored));
}

template <auto record_animation>
host::Result<Recorded, host::Faults> animation(machine::Machine& machine, const std::string& out) {
    return record_animation(machine, out, host::RecordWindow{}, {640, 480})
        .and_then([](host::Recording recording) -> host::Result<Recorded, host::Faults> {
            return Recorded{recording.seconds, recording.frames};
        });
}

void record_gif(benchmark::State& state, DataSet data) {
    record_whole(state, data, ".gif", animation<host::record_gif>);
}

void record_webp(benchmark::State& state, DataSet data) {
    record_whole(state, data, ".webp", animation<host::record_webp>);
}

bool ffmpeg_missing(benchmark::State& state, const std::string& ffmpeg) {
    if (!ffmpeg.empty()) return false;
    state.SkipWithError("ffmpeg is not installed");
    for (auto _ : state) {
    }
    return true;
}

Recorder video_of(const std::string& ffmpeg, const host::RecordWindow& window) {
    return [ffmpeg, window](machine::Machine& machine,
                            const std::string& out) -> host::Result<Recorded, host::Faults> {
        std::ostringstream progress;
        auto recording = host::record_video(machine, ffmpeg, out, window, {}, progress);
        if (!recording) return std::move(recording).fault();
        return Recorded{recording->seconds, recording->frames};
    };
}

void record_video(benchmark::State& state, DataSet data) {
    const std::string ffmpeg = host::find_on_path("ffmpeg");
    if (ffmpeg_missing(state, ffmpeg)) return;
    record_whole(state, data, ".mp4", video_of(ffmpeg, host::RecordWindow{}));
}

// Ten seconds from scene 1's transformation on, whose 66 screens at 1440x1080 fit in
// memory.
const host::RecordWindow VIDEO_WINDOW{27.0, 37.0};

void record_video_window(benchmark::State& state) {
    const std::string ffmpeg = host::find_on_path("ffmpeg");
    if (ffmpeg_missing(state, ffmpeg)) return;
    record_whole(state, DataSet::Default, ".mp4", video_of(ffmpeg, VIDEO_WINDOW));
}

// What the recorder hands ffmpeg for that window: its arguments, the captions on
// descriptor 3 and the frames, kept by a stand-in for ffmpeg.
struct Handed {
    std::vector<std::string> args;
    std::string side_input;
    std::string frames;
};

std::string whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::optional<Handed> hand_over_window(const std::filesystem::path& directory, std::string& error) {
    const std::filesystem::path keeper = directory / "keep-ffmpeg";
    {
        std::ofstream script(keeper);
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (directory / "args").string()
               << "'\nif [ -e /dev/fd/3 ]; then cat <&3 > '" << (directory / "side").string()
               << "'; fi\ncat > '" << (directory / "frames").string() << "'\n";
    }
    std::filesystem::permissions(keeper, std::filesystem::perms::owner_all);
    bench::BoundSession session(bench::default_data_directory());
    std::ostringstream err;
    if (!host::record_video(*session.machine, keeper.string(), (directory / "kept.mp4").string(),
                            VIDEO_WINDOW, {}, err)) {
        error = err.str();
        return std::nullopt;
    }
    Handed handed;
    std::ifstream args(directory / "args");
    for (std::string arg; std::getline(args, arg);) handed.args.push_back(arg);
    handed.side_input = whole_file(directory / "side");
    handed.frames = whole_file(directory / "frames");
    std::filesystem::remove(directory / "frames");
    return handed;
}

// ffmpeg making the same video of the same frames, fed from memory: what bounds the
// recorder.
void ffmpeg_alone_window(benchmark::State& state) {
    const std::string ffmpeg = host::find_on_path("ffmpeg");
    if (ffmpeg_missing(state, ffmpeg)) return;
    const synthetic::TemporaryDirectory scratch("intro-bench-ffmpeg-");
    std::string error;
    std::optional<Handed> handed = hand_over_window(scratch.path(), error);
    if (!handed || handed->args.empty()) {
        state.SkipWithError(("the frames could not be kept: " + error).c_str());
        for (auto _ : state) {
        }
        return;
    }
    std::vector<std::string> args = handed->args;
    args.back() = "file:" + (scratch.path() / "alone.mp4").string();
    for (auto _ : state) {
        host::FfmpegChild child;
        if (!child.start(ffmpeg, args, handed->side_input, {})) {
            state.SkipWithError("ffmpeg did not start");
            break;
        }
        const bool fed = child.write(handed->frames.data(), handed->frames.size());
        if (child.finish() != 0 || !fed) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
    }
}

// Each format on both data sets; a video once a repetition, as it takes seconds.
const bool REGISTERED = [] {
    const std::pair<const char*, DataSet> data_sets[] = {{"default", DataSet::Default},
                                                         {"random", DataSet::Random}};
    for (const auto& [name, data] : data_sets) {
        using Record = void (*)(benchmark::State&, DataSet);
        const std::pair<const char*, Record> formats[] = {{"record_gif/", record_gif},
                                                          {"record_webp/", record_webp},
                                                          {"record_video/", record_video}};
        for (const auto& [format, record] : formats) {
            auto* registered =
                benchmark::RegisterBenchmark((format + std::string(name)).c_str(), record, data);
            registered->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
            if (record == record_video) registered->Iterations(1);
        }
    }
    return true;
}();

// Side by side, so that both see the same load.
BENCHMARK(record_video_window)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(ffmpeg_alone_window)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
