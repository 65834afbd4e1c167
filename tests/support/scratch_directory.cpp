#include "support/scratch_directory.h"

#include <gtest/gtest.h>
#include <string>

namespace testing_support {

namespace {

// "intro-<suite>.<test>-": the running test, or the suite when a suite's set-up asks,
// with only the characters a file name may safely hold, and short enough that a
// socket inside has a path a socket address can take.
std::string prefix() {
    std::string name = "intro-";
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (const testing::TestInfo* test = unit.current_test_info()) {
        name += std::string(test->test_suite_name()) + "." + test->name();
    } else if (const testing::TestSuite* suite = unit.current_test_suite()) {
        name += suite->name();
    }
    for (char& c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '_' || c == '-';
        if (!plain) c = '_';
    }
    return name.substr(0, 60) + "-";
}

}  // namespace

ScratchDirectory::ScratchDirectory() : TemporaryDirectory(prefix()) {}

}  // namespace testing_support
