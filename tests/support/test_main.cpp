// The tests' main: GoogleTest's, with every test, fixture or not, run on system tables
// of its own that start empty, so that no test sees what one before it loaded or
// installed. (Under node the whole binary is one process, so nothing else would empty
// them.)
#include <gtest/gtest.h>

#include <optional>

#include "system/system_state.h"

namespace {

class OwnSystemTables final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { tables_.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override { tables_.reset(); }

    std::optional<SystemStateScope> tables_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new OwnSystemTables);
    return RUN_ALL_TESTS();
}
