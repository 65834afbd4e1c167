// Data directories with one thing wrong, as a user might make them: each must be
// reported in one plain line per fault by `intro-tool check` and by `intro` (which
// then exits 1 with nothing on standard output), and must leave the machine as it
// was: no mode set, no timer rate, no time spent, no video memory or colour written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"
#include "synthetic_data.h"
#include "system/assets/picture_file.h"
#include "system/intro/run_intro.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void set_header_word(const fs::path& path, int word, int16_t value) {
    std::vector<uint8_t> bytes = read_bytes(path);
    bytes[2 * word] = static_cast<uint8_t>(value & 0xFF);
    bytes[2 * word + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    synthetic::write_file(path, bytes);
}

struct BadData {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    // The fault lines, each after the file's path; none when the data loads.
    std::vector<std::string> faults;
    // What `check` warns of in data that loads, each after the file's path.
    std::vector<std::string> warnings = {};
};

const std::string ALL_TEXTS_BLANK =
    "these texts will be blank: dedication_text, title_text, caption1_text, caption2_text, "
    "caption3_text, story_credit_text, scenario_credit_text, program_credit_text";

const BadData CASES[] = {
    {"missing_picture",
     [](const fs::path& d) { fs::remove(d / "op3002.scr"); },
     {"op3002.scr: cannot be opened: No such file or directory"}},
    {"missing_font",
     [](const fs::path& d) { fs::remove(d / "opfont.fnt"); },
     {"opfont.fnt: cannot be opened: No such file or directory"}},
    {"empty_picture",
     [](const fs::path& d) { fs::resize_file(d / "op1001.scr", 0); },
     {"op1001.scr: header is 0 bytes, it needs 8"}},
    {"header_cut_short",
     [](const fs::path& d) { fs::resize_file(d / "op2001.scr", 5); },
     {"op2001.scr: header is 5 bytes, it needs 8"}},
    {"pixel_data_short",
     [](const fs::path& d) { fs::resize_file(d / "op4001.scr", 8 + 24600); },
     {"op4001.scr: pixel data is 24,600 bytes, the header needs 25,600"}},
    // Plays, but what follows the pixel data is never shown.
    {"pixel_data_long",
     [](const fs::path& d) {
         std::vector<uint8_t> bytes = read_bytes(d / "op4001.scr");
         bytes.resize(bytes.size() + 3000, 0x1A);
         synthetic::write_file(d / "op4001.scr", bytes);
     },
     {},
     {"op4001.scr: warning: is 28,608 bytes; the 3,000 past its header and pixel data (25,608 "
      "bytes) are never read"}},
    {"font_long",
     [](const fs::path& d) { fs::resize_file(d / "opfont.fnt", 8192 + 100); },
     {},
     {"opfont.fnt: warning: is 8,292 bytes; the 100 past the 8,192 a font holds are never read"}},
    {"row_bytes_zero",
     [](const fs::path& d) { set_header_word(d / "op9001.scr", 2, 0); },
     {"op9001.scr: bytes per row is 0, it must be positive"}},
    {"rows_negative",
     [](const fs::path& d) { set_header_word(d / "op2002.scr", 3, -3); },
     {"op2002.scr: rows is -3, it must be positive"}},
    {"size_over_16_bits",
     [](const fs::path& d) { set_header_word(d / "op3001.scr", 2, 160); },
     {"op3001.scr: 160 bytes per row x 200 rows x 4 planes is 128,000 bytes, more than the "
      "65,535 a picture may hold"}},
    {"frame_picture_too_small",
     [](const fs::path& d) {
         Picture small = synthetic::random_picture(0, 0, 24, 72, 5);
         synthetic::write_file(d / "op3002.scr",
                               synthetic::picture_file(0, 0, 24, 72, small.pixels));
     },
     {"op3002.scr: covers x 0 to 192, y 0 to 72, but frames are cut from x 0 to 200, y 0 to "
      "72"}},
    {"frame_picture_off_origin",
     [](const fs::path& d) { set_header_word(d / "op1003.scr", 1, 8); },
     {"op1003.scr: covers x 0 to 240, y 8 to 130, but frames are cut from x 0 to 240, y 0 to "
      "122"}},
    {"font_of_100_bytes",
     [](const fs::path& d) { fs::resize_file(d / "opfont.fnt", 100); },
     {},
     {"opfont.fnt: warning: is 100 bytes, short of the 8,192 a font holds; the glyphs past its "
      "end are blank",
      "opfont.fnt: warning: " + ALL_TEXTS_BLANK}},
    {"empty_font",
     [](const fs::path& d) { fs::resize_file(d / "opfont.fnt", 0); },
     {},
     {"opfont.fnt: warning: is 0 bytes, short of the 8,192 a font holds; the glyphs past its "
      "end are blank",
      "opfont.fnt: warning: " + ALL_TEXTS_BLANK}},
    {"two_faults",
     [](const fs::path& d) {
         fs::remove(d / "op1002.scr");
         fs::resize_file(d / "op9003.scr", 7);
     },
     {"op1002.scr: cannot be opened: No such file or directory",
      "op9003.scr: header is 7 bytes, it needs 8"}},
    {"directory_for_a_picture",
     [](const fs::path& d) {
         fs::remove(d / "op4002.scr");
         fs::create_directory(d / "op4002.scr");
     },
     {"op4002.scr: cannot be opened: it is a directory, not a regular file"}},
    // Opening a FIFO would wait for a writer, and reading it for its end.
    {"fifo_for_a_picture",
     [](const fs::path& d) {
         fs::remove(d / "op4002.scr");
         ASSERT_EQ(::mkfifo((d / "op4002.scr").c_str(), 0644), 0);
     },
     {"op4002.scr: cannot be opened: it is a FIFO, not a regular file"}},
};

std::string fault_lines(const std::vector<std::string>& faults, const std::string& prefix) {
    std::string lines;
    for (const std::string& fault : faults) lines += prefix + fault + "\n";
    return lines;
}

class BadDataTest : public testing::TestWithParam<BadData> {
  protected:
    void SetUp() override {
        synthetic::write_data_set(directory_, 42);
        // Scene 1's background with its caption band at colour 0, as a finished picture
        // has it, so that check warns only of what the case spoils.
        Picture night = synthetic::random_pictures(42)[0];
        const size_t band_row = static_cast<size_t>(night.row_bytes) * 4;
        std::fill(night.pixels.begin() + 166 * band_row, night.pixels.begin() + 198 * band_row, 0);
        synthetic::write_file(directory_ / "op1001.scr", picture_file_bytes(night));
        GetParam().spoil(directory_);
    }
    bool loads() const { return GetParam().faults.empty(); }
    testing_support::ScratchDirectory scratch_;
    const fs::path& directory_ = scratch_.path();
};

TEST_P(BadDataTest, CheckReportsEveryFaultAndFails) {
    testing_support::ProcessResult run =
        testing_support::run_program({INTRO_TOOL_PATH, "check", "--data", directory_.string()},
                                     testing_support::ProcessOptions(directory_));
    if (loads()) {
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, fault_lines(GetParam().warnings, directory_.string() + "/"));
        const size_t warnings = GetParam().warnings.size();
        EXPECT_EQ(run.out,
                  directory_.string() + ": the font and all twelve pictures are usable" +
                      (warnings == 0   ? ""
                       : warnings == 1 ? ", with 1 warning"
                                       : ", with " + std::to_string(warnings) + " warnings") +
                      "\n");
    } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, fault_lines(GetParam().faults, directory_.string() + "/"));
        EXPECT_EQ(run.out, "");
    }
}

// Only the data that fails: data that loads would play for a minute in real time (the
// in-process test plays it on the virtual clock instead).
class IntroOnBadData : public BadDataTest {};

TEST_P(IntroOnBadData, PrintsOnlyTheFaultsAndExits1) {
    testing_support::ProcessResult run =
        testing_support::run_program({INTRO_PATH}, testing_support::ProcessOptions(directory_));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, fault_lines(GetParam().faults, ""));
    EXPECT_EQ(run.out, "") << "nothing may reach the terminal but the faults";
}

TEST_P(BadDataTest, RunIntroLeavesTheMachineUntouchedOrPlaysToTheEnd) {
    auto machine = machine::Machine::virtual_machine();
    machine->set_data_directory(directory_);
    machine::BoundMachine bound(*machine);
    const machine::VgaVersion before = machine->vga().version();

    int16_t status = run_intro();

    EXPECT_EQ(machine->vga().mode(), machine::MODE_TEXT_80X25);
    EXPECT_EQ(machine->pit().divisor(), 0);
    if (loads()) {
        EXPECT_EQ(status, 0);
        EXPECT_GT(machine::cycles_to_seconds(machine->now()), 50.0) << "the presentation played";
    } else {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(machine->now(), 0) << "no time passed";
        EXPECT_EQ(machine->vga().version().memory, before.memory) << "no video memory written";
        EXPECT_EQ(machine->vga().version().colours, before.colours) << "no colour set";
    }
}

// By name, so that failures and test lists read the same on every build.
void PrintTo(const BadData& data, std::ostream* out) {
    *out << data.name;
}

std::string case_name(const testing::TestParamInfo<BadData>& info) {
    return info.param.name;
}

std::vector<BadData> failing_cases() {
    std::vector<BadData> failing;
    for (const BadData& c : CASES) {
        if (!c.faults.empty()) failing.push_back(c);
    }
    return failing;
}

INSTANTIATE_TEST_SUITE_P(, BadDataTest, testing::ValuesIn(CASES), case_name);
INSTANTIATE_TEST_SUITE_P(, IntroOnBadData, testing::ValuesIn(failing_cases()), case_name);

}  // namespace
