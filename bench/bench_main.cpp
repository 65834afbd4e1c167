// Runs every benchmark, then prints the ratios beside their goals and the peak
// resident memory of `intro-tool trace` on the synthetic data set and of `png2scr` on
// a PNG full of compressed text. Exits 1 when a goal
// is missed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench_data.h"
#include "hostile_inputs.h"
#include "ratio_table.h"
#include "synthetic_data.h"
#include "temporary_directory.h"
#include "text_chunk_png.h"
#include "tool_run.h"

namespace {

constexpr long TRACE_MEMORY_GOAL_KB = 16 * 1024;
// What every command costs before it does anything: the libraries it loads and what
// they do at start-up. The inspector's server, with the HTTP and TLS libraries, is a
// program of its own (those took it to 14 MiB).
constexpr long STARTUP_MEMORY_GOAL_KB = 12 * 1024;

long tool_peak_kb(const std::vector<std::string>& args, int expected_status = 0) {
    return bench::run_tool(args, expected_status).peak_kb;
}

bool print_memory_line(std::ostream& out, const char* figure, long peak_kb, long goal_kb) {
    char line[160];
    if (peak_kb < 0) {
        out << figure << ": the command did not end as it should\n";
        return false;
    }
    const bool met = peak_kb < goal_kb;
    const std::string goal = "under " + std::to_string((goal_kb + 1023) / 1024) + " MiB";
    std::snprintf(line, sizeof line, "%-64s %9.1f MiB %14s  %s\n", figure, peak_kb / 1024.0,
                  goal.c_str(), met ? "met" : "MISSED");
    out << line;
    return met;
}

bool print_trace_memory(std::ostream& out) {
    return print_memory_line(out, "intro-tool trace, peak resident memory",
                             tool_peak_kb({"trace", "--data", bench::data_directory().string()}),
                             TRACE_MEMORY_GOAL_KB);
}

bool print_startup_memory(std::ostream& out) {
    return print_memory_line(out, "intro-tool --version, peak resident memory",
                             tool_peak_kb({"--version"}), STARTUP_MEMORY_GOAL_KB);
}

// png2scr on a 7.6 MB PNG whose 990 compressed text chunks would each unpack to 7.9 MB:
// it may cost a few times the file's size beyond what a plain PNG costs, no more.
bool print_png2scr_memory(std::ostream& out) {
    const synthetic::TemporaryDirectory scratch("intro-bench-png2scr-");
    const std::filesystem::path& directory = scratch.path();
    const std::string plain = (directory / "plain.png").string();
    const std::string hostile = (directory / "text.png").string();
    // Named as a picture, in whose scene's colours the pixels are read.
    const std::string out_path = (directory / "op1001.scr").string();
    const std::vector<uint8_t> hostile_bytes =
        synthetic::hostile_png({.text_chunks = 990, .text_bytes = 7'900'000});
    synthetic::write_file(plain, synthetic::hostile_png({}));
    synthetic::write_file(hostile, hostile_bytes);
    const long plain_kb = tool_peak_kb({"png2scr", plain, out_path, "--origin", "0,0"});
    const long hostile_kb = tool_peak_kb({"png2scr", hostile, out_path, "--origin", "0,0"});
    const long file_kb = static_cast<long>(hostile_bytes.size() / 1024);
    return print_memory_line(out, "png2scr, 7.6 MB of text chunks, peak resident memory",
                             hostile_kb, plain_kb < 0 ? 0 : plain_kb + 3 * file_kb);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool met = bench::print_ratio_table(std::cout, reporter.measurements());
    met = print_startup_memory(std::cout) && met;
    met = print_trace_memory(std::cout) && met;
    met = print_png2scr_memory(std::cout) && met;
    met = bench::print_hostile_inputs(std::cout) && met;
    return met ? 0 : 1;
}
