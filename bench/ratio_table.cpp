/*
 * Keeps one time and a set of counters for each benchmark as its runs are reported, then turns
 * them into a fixed list of ratios and prints each beside its goal. ReportRuns files a measurement
 * under the name key_of builds, and the rows of RATIOS look it up by the same string, so the table
 * has to be printed after the benchmarks have run. A benchmark that was filtered out or failed
 * leaves no entry; its ratio is then shown as not measured and cannot miss a goal.
 */
#include "ratio_table.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>

namespace bench {

namespace {

// Each run reports its time in the unit it was registered with, so two times can be divided only
// once both are in seconds: 250 microseconds become 0.00025.
double to_seconds(double value, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return value * 1e-9;
        case benchmark::kMicrosecond:
            return value * 1e-6;
        case benchmark::kMillisecond:
            return value * 1e-3;
        case benchmark::kSecond:
            return value;
    }
    return value;
}

// Uses only the function name and arguments, leaving out the parts of the full name that tell of
// repetitions and iterations, so changing those does not break the lookup. sharp_scale with the
// arguments 960 and 720 gives sharp_scale/960/720.
std::string key_of(const benchmark::BenchmarkReporter::Run& run) {
    const std::string& args = run.run_name.args;
    return args.empty() ? run.run_name.function_name : run.run_name.function_name + "/" + args;
}

enum class Goal { AtMost, AtLeast, None };

// The two benchmark names must match what key_of returns, character for character. The bound is
// read only when there is a goal; rows without one hold 0.
struct Ratio {
    const char* figure;
    const char* measured;  // the benchmark whose time is the numerator
    const char* baseline;  // the benchmark whose time is the denominator; empty: the
                           // measured run's "virtual_seconds" counter over its time
    Goal goal;
    double bound;
};

// Slowdown: measured time over baseline time. Speed-up against real time: the
// presentation's own length over the time it took.
const Ratio RATIOS[] = {
    {"render_screen vs memcpy of 256,000 bytes", "render_screen", "memcpy_frame", Goal::AtMost, 2},
    {"presentation, every 60 Hz frame rendered, vs real time", "presentation_rendered", "",
     Goal::AtLeast, 500},
    {"presentation, nothing rendered, vs real time", "presentation_unrendered", "", Goal::AtLeast,
     20000},
    {"record, default data, 640x480 GIF, vs real time", "record_gif/default", "", Goal::AtLeast,
     300},
    {"record, random data (worst case), 640x480 GIF, vs real time", "record_gif/random", "",
     Goal::None, 0},
    {"record, default data, 640x480 WebP, vs real time", "record_webp/default", "", Goal::AtLeast,
     100},
    {"record, random data (worst case), 640x480 WebP, vs real time", "record_webp/random", "",
     Goal::None, 0},
    {"record, default data, 1440x1080 video, vs real time", "record_video/default", "",
     Goal::AtLeast, 12},
    {"record, random data (worst case), 1440x1080 video, vs real time", "record_video/random", "",
     Goal::None, 0},
    {"record 1440x1080 video, 27-37 s, vs ffmpeg alone on its frames", "record_video_window",
     "ffmpeg_alone_window", Goal::AtMost, 1.15},
    {"step trace (screen digest per step) vs real time", "presentation_trace", "", Goal::None, 0},
    {"inspector, record the whole run, vs real time", "inspect_record", "", Goal::None, 0},
    {"inspector, seek to a step, vs render_screen", "inspect_seek", "render_screen", Goal::None, 0},
    {"inspector, one pixel's history, vs render_screen", "inspect_history", "render_screen",
     Goal::None, 0},
    {"load_data (13 files) vs one read() per file", "load_data", "read_data_files", Goal::None, 0},
    {"blit_picture vs memcpy of the same bytes", "blit_picture", "memcpy_blit_bytes", Goal::None,
     0},
    {"copy_screen_box vs memcpy of the same bytes", "copy_screen_box", "memcpy_copy_bytes",
     Goal::None, 0},
    {"clear_box vs memcpy of the same bytes", "clear_box", "memcpy_clear_bytes", Goal::None, 0},
    {"sharp scale to 960x720 vs memcpy of its output", "sharp_scale/960/720",
     "memcpy_output/960/720", Goal::AtMost, 4},
    {"sharp scale to 1440x1080 vs memcpy of its output", "sharp_scale/1440/1080",
     "memcpy_output/1440/1080", Goal::AtMost, 4},
    {"terminal frame, 80x24 cells all changed, vs render_screen", "terminal_frame/cells_80x24",
     "render_screen", Goal::None, 0},
    {"terminal frame, 200x60 cells all changed, vs render_screen", "terminal_frame/cells_200x60",
     "render_screen", Goal::None, 0},
    {"terminal frame, 320x120 cells all changed, vs render_screen", "terminal_frame/cells_320x120",
     "render_screen", Goal::None, 0},
};

// With an empty baseline the result is a speed, where more is better: 60 virtual seconds done in
// 0.1 s give 600. Otherwise it is a slowdown, where less is better: 3 ms against 2 ms gives 1.5. A
// missing entry or counter, or a time that is not positive, gives no value, which also rules out a
// division by zero.
std::optional<double> ratio_of(const Ratio& ratio, const Measurements& measurements) {
    auto measured = measurements.find(ratio.measured);
    if (measured == measurements.end() || measured->second.seconds <= 0) return std::nullopt;
    if (*ratio.baseline == '\0') {
        auto length = measured->second.counters.find("virtual_seconds");
        if (length == measured->second.counters.end()) return std::nullopt;
        return length->second / measured->second.seconds;
    }
    auto baseline = measurements.find(ratio.baseline);
    if (baseline == measurements.end() || baseline->second.seconds <= 0) return std::nullopt;
    return measured->second.seconds / baseline->second.seconds;
}

// The pattern must take exactly one double. Text beyond 63 characters is cut off.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& reports) {
    // The base class prints the usual console lines; without this call the results would be kept
    // but not shown.
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
        if (run.error_occurred) continue;
        bool repeated = run.repetitions > 1;
        // A repeated benchmark is reported with several aggregates, such as the mean, under one
        // key. Only the median may pass, or the last one reported would win. An unrepeated run has
        // no aggregates and is taken as it is.
        if (repeated && (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median"))
            continue;
        Measurement& kept = measurements_[key_of(run)];
        kept.seconds = to_seconds(run.GetAdjustedRealTime(), run.time_unit);
        // The entry may exist from an earlier report under the same key, whose counters must not
        // mix with these.
        kept.counters.clear();
        for (const auto& [name, counter] : run.counters) kept.counters[name] = counter.value;
    }
}

bool print_ratio_table(std::ostream& out, const Measurements& measurements) {
    bool all_met = true;
    out << "\n";
    char line[160];
    std::snprintf(line, sizeof line, "%-64s %12s %14s  %s\n", "figure", "ratio", "goal", "");
    out << line;
    for (const Ratio& ratio : RATIOS) {
        std::optional<double> value = ratio_of(ratio, measurements);
        std::string shown = value ? format("%.2fx", *value) : "not measured";
        std::string goal = ratio.goal == Goal::AtMost    ? format("at most %gx", ratio.bound)
                           : ratio.goal == Goal::AtLeast ? format("at least %gx", ratio.bound)
                                                         : "-";
        const char* verdict = "";
        // A row without a value or a goal keeps an empty verdict and leaves the overall result
        // alone.
        if (value && ratio.goal != Goal::None) {
            // The bound itself counts as met. The unrounded ratio is compared, so 2.004 against at
            // most 2 prints as 2.00x and is still missed.
            bool met = ratio.goal == Goal::AtMost ? *value <= ratio.bound : *value >= ratio.bound;
            verdict = met ? "met" : "MISSED";
            all_met = all_met && met;
        }
        // The widths repeat those of the heading line above, so both have to change together to
        // keep the columns aligned.
        std::snprintf(line, sizeof line, "%-64s %12s %14s  %s\n", ratio.figure, shown.c_str(),
                      goal.c_str(), verdict);
        out << line;
    }
    return all_met;
}

}  // namespace bench
