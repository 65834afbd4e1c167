// Every figure the benchmarks stand for is a ratio of two measurements taken in the
// same run, so that it holds on a busy or slow machine. The reporter keeps each
// benchmark's time per iteration (the median when repeated) and its counters; the
// table turns them into ratios and sets each beside its goal.
#pragma once

#include <benchmark/benchmark.h>

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Measurement {
    double seconds = 0;  // wall-clock time per iteration
    std::map<std::string, double> counters;
};
using Measurements = std::map<std::string, Measurement>;

class RatioReporter final : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& reports) override;
    const Measurements& measurements() const { return measurements_; }

  private:
    Measurements measurements_;
};

// Prints the table; false when a goal was missed. Ratios whose benchmarks did not run
// (filtered out) are shown as not measured and miss nothing.
bool print_ratio_table(std::ostream& out, const Measurements& measurements);

}  // namespace bench
