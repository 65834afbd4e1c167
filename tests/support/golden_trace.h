// The golden trace: the step trace of the whole presentation on one synthetic data
// set, checked in as tests/golden/trace.txt (its first line names the command that
// regenerates it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The synthetic data set the golden trace was made from.
inline constexpr uint32_t GOLDEN_TRACE_SEED = 4;

// The golden trace's lines, without its comment lines.
std::vector<std::string> golden_trace();

// Compares `got` with the golden trace line by line, failing at the first few lines
// that differ (each with its number) and when the lengths differ.
void expect_golden_trace(const std::vector<std::string>& got);

}  // namespace testing_support
