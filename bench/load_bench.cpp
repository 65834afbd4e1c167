// Loading the font and the twelve pictures against reading the same files with one
// read() each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_data.h"
#include "system/assets/pictures.h"
#include "system/intro/run_intro.h"
#include "system/system_state.h"

namespace {

void load_data(benchmark::State& state) {
    bench::BoundSession session;
    for (auto _ : state) {
        // The leading :: reaches the system's loader; without it the name would find this
        // benchmark function, which hides it.
        if (!::load_data()) {
            state.SkipWithError("the synthetic data set did not load");
            break;
        }
        // Index 11 is the last of the twelve pictures. Passing its pixels on keeps the compiler
        // from treating the load as unused.
        benchmark::DoNotOptimize(picture_table[11].pixels.data());
    }
}

void read_data_files(benchmark::State& state) {
    std::vector<std::string> paths = {(bench::data_directory() / FONT_NAME).string()};
    for (const char* name : picture_names)
        paths.push_back((bench::data_directory() / name).string());
    std::vector<std::vector<uint8_t>> buffers;
    // Each buffer gets its file's exact size before timing starts, so the loop allocates nothing
    // and one read() can fill it.
    for (const std::string& path : paths) buffers.emplace_back(std::filesystem::file_size(path));
    for (auto _ : state) {
        for (size_t i = 0; i < paths.size(); ++i) {
            int fd = ::open(paths[i].c_str(), O_RDONLY);
            ssize_t got = ::read(fd, buffers[i].data(), buffers[i].size());
            ::close(fd);
            // A short read fails as well as an error, since the baseline has to cover every byte.
            if (got != static_cast<ssize_t>(buffers[i].size())) {
                state.SkipWithError("a data file could not be read");
                return;
            }
        }
        benchmark::DoNotOptimize(buffers.back().data());
    }
}

// The ratio table finds both benchmarks by these function names; a renamed one would show as not
// measured.
BENCHMARK(load_data)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(read_data_files)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
