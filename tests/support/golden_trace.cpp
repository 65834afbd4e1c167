/*
 * Reads the checked-in trace and reports where a new one departs from it. A file that cannot be
 * read fails the test and counts as an empty trace.
 */
#include "support/golden_trace.h"

#include <gtest/gtest.h>

#include <fstream>

namespace testing_support {

std::vector<std::string> golden_trace() {
    std::ifstream in(INTRO_GOLDEN_TRACE);
    EXPECT_TRUE(in) << INTRO_GOLDEN_TRACE << ": cannot be read";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("#")) lines.push_back(line);
    }
    return lines;
}

void expect_golden_trace(const std::vector<std::string>& got) {
    const std::vector<std::string> want = golden_trace();
    int differing = 0;
    // Compares as far as the shorter trace goes and stops after five differences, since one early
    // change can shift all the later steps.
    for (size_t i = 0; i < std::min(got.size(), want.size()) && differing < 5; ++i) {
        if (got[i] != want[i]) {
            ++differing;
            ADD_FAILURE() << "step " << i << " differs from the golden trace (" INTRO_GOLDEN_TRACE
                          << "):\n  golden: " << want[i] << "\n  now:    " << got[i];
        }
    }
    EXPECT_EQ(got.size(), want.size()) << "steps now and in the golden trace";
}

}  // namespace testing_support
