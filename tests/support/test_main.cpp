// The tests' main: GoogleTest's, with the system's tables emptied before every test,
// fixture or not, so that no test sees what one before it loaded or installed. (Under
// node the whole binary is one process, so nothing else would empty them.)
#include <gtest/gtest.h>

#include "system/assets/font.h"
#include "system/assets/load_faults.h"
#include "system/assets/pictures.h"
#include "system/display/step_hook.h"

namespace {

class ResetSystemTables final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        picture_table = {};
        font_glyphs = {};
        load_faults.clear();
        step_watcher = nullptr;
        step_depth = 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetSystemTables);
    return RUN_ALL_TESTS();
}
