// Runs every benchmark, then prints the ratios beside their goals and the peak
// resident memory of `intro-tool trace` on the synthetic data set. Exits 1 when a goal
// is missed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "bench_data.h"
#include "ratio_table.h"

namespace {

constexpr long TRACE_MEMORY_GOAL_KB = 16 * 1024;

// Peak resident set of a child running `intro-tool trace`, in KiB; -1 if it failed.
long trace_peak_kb() {
    std::string directory = bench::data_directory().string();
    pid_t child = ::fork();
    if (child == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execl(INTRO_TOOL_PATH, INTRO_TOOL_PATH, "trace", "--data", directory.c_str(), nullptr);
        ::_exit(127);
    }
    if (child < 0) return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

bool print_trace_memory(std::ostream& out) {
    long peak_kb = trace_peak_kb();
    char line[160];
    if (peak_kb < 0) {
        out << "intro-tool trace did not run to its end\n";
        return false;
    }
    bool met = peak_kb < TRACE_MEMORY_GOAL_KB;
    std::snprintf(line, sizeof line, "%-58s %9.1f MiB %14s  %s\n",
                  "intro-tool trace, peak resident memory", peak_kb / 1024.0, "under 16 MiB",
                  met ? "met" : "MISSED");
    out << line;
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool met = bench::print_ratio_table(std::cout, reporter.measurements());
    met = print_trace_memory(std::cout) && met;
    return met ? 0 : 1;
}
