// intro-tool and intro as a user runs them.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/formats/file_bytes.h"
#include "support/child_process.h"
#include "support/golden_trace.h"
#include "support/read_png.h"
#include "support/scratch_directory.h"
#include "synthetic_data.h"
#include "system/assets/picture_file.h"

namespace {

namespace fs = std::filesystem;

using testing_support::ProcessResult;
using testing_support::run_command;

// Runs the built programs through the shell and checks their output and exit status. One data set
// serves the whole suite, so a test that needs missing or changed files makes its own set in a
// subdirectory and leaves the shared one as it is.
class ToolTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<testing_support::ScratchDirectory>();
        directory_ = scratch_->path();
        // The 2 is the seed of the random pictures. Tests that need other contents pass another
        // seed.
        synthetic::write_data_set(directory_, 2);
    }
    static void TearDownTestSuite() { scratch_.reset(); }
    // Puts --data last, so a caller adds a redirection such as 2>&1 after the result. Paths go to
    // the shell unquoted and so must hold no spaces.
    static std::string tool(const std::string& args) {
        return std::string(INTRO_TOOL_PATH) + " " + args + " --data " + directory_.string();
    }
    static inline std::unique_ptr<testing_support::ScratchDirectory> scratch_;
    static inline fs::path directory_;
};

TEST_F(ToolTest, TracePrintsTheGoldenTrace) {
    // The golden trace belongs to one seed, so the suite's own data set would not match it.
    testing_support::ScratchDirectory golden;
    synthetic::write_data_set(golden.path(), testing_support::GOLDEN_TRACE_SEED);
    ProcessResult trace =
        run_command(std::string(INTRO_TOOL_PATH) + " trace --data " + golden.string());
    ASSERT_EQ(trace.status, 0) << trace.err;
    std::vector<std::string> lines;
    std::istringstream out(trace.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    testing_support::expect_golden_trace(lines);
}

using testing_support::read_png;

TEST_F(ToolTest, SnapshotsShowTheMomentAsked) {
    // Each snapshot below overwrites this file, so it has to be read before the next command runs.
    fs::path out = directory_ / "shot.png";
    // Step 6 draws picture 0 while every colour is still black.
    ASSERT_EQ(run_command(tool("snapshot --step 6 " + out.string())).status, 0);
    int width = 0, height = 0;
    auto black = read_png(out, width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    // The mask drops the top byte, alpha, and compares just the three colour bytes.
    for (uint32_t pixel : black) ASSERT_EQ(pixel & 0x00FFFFFF, 0u);
    // Step 7 reveals it: random pixels show many colours.
    ASSERT_EQ(run_command(tool("snapshot --step 7 " + out.string())).status, 0);
    auto shown = read_png(out, width, height);
    std::set<uint32_t> colours(shown.begin(), shown.end());
    EXPECT_GT(colours.size(), 5u);
    // The same moment by time: the first second is the first card.
    ASSERT_EQ(run_command(tool("snapshot --at 0 " + out.string())).status, 0);
    auto first_card = read_png(out, width, height);
    // An empty picture would pass the loop below without a single comparison, so the size is
    // checked first.
    ASSERT_EQ(first_card.size(), 320u * 200);
    for (uint32_t pixel : first_card) ASSERT_EQ(pixel & 0x00FFFFFF, 0u);

    // The redirection brings the error message into out. Status 2 marks a command line that cannot
    // be carried out, where unusable data gives 1.
    ProcessResult past_end = run_command(tool("snapshot --step 430 " + out.string()) + " 2>&1");
    EXPECT_EQ(past_end.status, 2);
    EXPECT_EQ(past_end.out,
              "intro-tool snapshot: --step: 430 is past the last step, which is "
              "429; see 'intro-tool snapshot --help'\n");
}

// why's answer after a step agrees with snapshot's screen, and its history runs newest
// first down from that step, the newest drawing giving the value the pixel shows.
TEST_F(ToolTest, WhyNamesTheStepsThatGaveAPixelWhatTheSnapshotShows) {
    const fs::path out = directory_ / "why.png";
    ASSERT_EQ(run_command(tool("snapshot --step 200 " + out.string())).status, 0);
    int width = 0, height = 0;
    const auto shot = read_png(out, width, height);
    for (const auto& [x, y] : {std::pair{100, 50}, std::pair{200, 120}, std::pair{0, 0}}) {
        const std::string pixel = std::to_string(x) + "," + std::to_string(y);
        ProcessResult why = run_command(tool("why " + pixel + " --step 200"));
        ASSERT_EQ(why.status, 0) << why.err;
        std::istringstream lines(why.out);
        std::string header;
        std::getline(lines, header);
        int value = -1, red = -1, green = -1, blue = -1;
        // The format is built from the pixel asked for, so a header naming another pixel or step
        // fails to match. %*s skips the time and is not counted, which leaves four conversions.
        ASSERT_EQ(
            std::sscanf(
                header.c_str(),
                ("pixel " + pixel + " after step 200 at %*s value %d colour %d,%d,%d").c_str(),
                &value, &red, &green, &blue),
            4)
            << header;
        const uint32_t shown = shot[static_cast<size_t>(y) * 320 + x];
        // Widens a 6-bit colour level to 8 bits, rounding to the nearest: 0 gives 0, 32 gives 8191
        // / 63 = 130 and 63 gives 255.
        auto widen = [](int c) { return static_cast<uint32_t>((c * 255 + 31) / 63); };
        // Red is in the low byte of a pixel that read_png returns, then green, then blue.
        EXPECT_EQ(shown & 0xFFFFFF, widen(blue) << 16 | widen(green) << 8 | widen(red)) << pixel;
        // One more than the step asked for, so the first history line may be step 200 itself while
        // each later one must be strictly lower.
        long previous = 201;
        int newest_drawn = 0;  // the screen starts at value 0
        bool drawn_seen = false;
        for (std::string line; std::getline(lines, line);) {
            // Reads the number the line begins with. A line without one makes stol throw, which
            // fails the test.
            const long step = std::stol(line);
            EXPECT_LT(step, previous) << line;
            previous = step;
            int before = -1, after = -1;
            // Lines that are not of the "drew" form convert fewer than two numbers and are passed
            // over. As the history runs downwards, the first match is the newest drawing. With no
            // match the expected value stays 0.
            if (!drawn_seen &&
                std::sscanf(line.c_str(), "%*d %*s %*s drew %d -> %d", &before, &after) == 2) {
                newest_drawn = after;
                drawn_seen = true;
            }
        }
        EXPECT_EQ(newest_drawn, value) << why.out;
    }
    struct Refused {
        std::string args;
        int status;
        std::string says;
    };
    // Column 320 is one past the last, 319. The third case gives no moment and the fourth gives
    // two; exactly one is accepted. The text in says need only occur somewhere in the output.
    for (const Refused& refused : {Refused{"why 320,0 --step 1", 2, "is not a screen pixel"},
                                   Refused{"why 5,x --step 1", 2, "is not a screen pixel"},
                                   Refused{"why 5,5", 2, "say which moment"},
                                   Refused{"why 5,5 --step 1 --at 2", 2, "excludes"},
                                   Refused{"why 1,1 --step 9999", 2,
                                           "intro-tool why: --step: 9999 is past the last step, "
                                           "which is 429; see 'intro-tool why --help'"}}) {
        ProcessResult result = run_command(tool(refused.args) + " 2>&1");
        EXPECT_EQ(result.status, refused.status) << refused.args << ": " << result.out;
        EXPECT_NE(result.out.find(refused.says), std::string::npos)
            << refused.args << ": " << result.out;
    }
}

TEST_F(ToolTest, TextsAreOneJsonObjectANameToItsWordsInUnicodeAndTheCaptionsMeanings) {
    // Run without --data, since the built-in texts need no data set.
    ProcessResult texts = run_command(std::string(INTRO_TOOL_PATH) + " texts");
    ASSERT_EQ(texts.status, 0);
    EXPECT_NE(texts.out.find("\"dedication_text\": \"FOR THE EARLY RISER.\""), std::string::npos)
        << texts.out;
    // The emblem's codes have no character: they are written as the one escape.
    EXPECT_NE(texts.out.find("\"title_text\": \"        EO\\ue019\\ue01a\\nCOPYRIGHT 1992"),
              std::string::npos);
    // Katakana as themselves, the meaning beside the caption.
    EXPECT_NE(texts.out.find("\"caption3_text\": \"\uff71\uff80\uff97\uff7c\uff72 "
                             "\uff72\uff81\uff86\uff81\uff8d\",\n"
                             "  \"caption3_meaning\": \"Towards a new day\""),
              std::string::npos)
        << texts.out;
    EXPECT_EQ(texts.out.front(), '{');
    // Eight texts and three caption meanings make 11 names with one colon after each. A colon
    // within the words of a text would upset this count.
    EXPECT_EQ(std::count(texts.out.begin(), texts.out.end(), ':'), 11);
}

TEST_F(ToolTest, CheckReportsEveryFaultAndItsExitStatus) {
    EXPECT_EQ(run_command(tool("check")).status, 0);
    fs::path broken = directory_ / "broken";
    synthetic::write_data_set(broken, 3);
    fs::remove(broken / "opfont.fnt");
    // Three bytes cannot hold the 8-byte header, so this file is refused for its length, whereas
    // the font is refused for being absent.
    synthetic::write_file(broken / "op2001.scr", {1, 2, 3});
    ProcessResult check =
        run_command(std::string(INTRO_TOOL_PATH) + " check --data " + broken.string() + " 2>&1");
    EXPECT_EQ(check.status, 1);
    // Comparing the whole output fixes the order of the lines as well, and shows that the first
    // fault does not stop the check.
    EXPECT_EQ(check.out,
              (broken / "opfont.fnt").string() + ": cannot be opened: No such file or directory\n" +
                  (broken / "op2001.scr").string() + ": header is 3 bytes, it needs 8\n");
}

TEST_F(ToolTest, IntroRefusesUnusableDataWithOneLinePerFault) {
    fs::path broken = directory_ / "intro-broken";
    synthetic::write_data_set(broken, 3);
    fs::remove(broken / "op9003.scr");
    // intro is given no --data and takes its files from the current directory, hence the cd. That
    // is also why its message names the bare file without a path.
    ProcessResult intro = run_command("cd " + broken.string() + " && " + INTRO_PATH + " 2>&1");
    EXPECT_EQ(intro.status, 1);
    EXPECT_EQ(intro.out, "op9003.scr: cannot be opened: No such file or directory\n");
}

TEST_F(ToolTest, LayeredDataTakesEachFileFromTheFirstDirectoryThatHasIt) {
    // A mod of one picture over the defaults plays as a full copy with that picture.
    fs::path mod = directory_ / "layer-mod";
    fs::path full = directory_ / "layer-full";
    fs::create_directories(mod);
    fs::create_directories(full);
    fs::copy_file(directory_ / "opfont.fnt", full / "opfont.fnt");
    for (const char* name : picture_names) fs::copy_file(directory_ / name, full / name);
    // Seed 9 gives a picture unlike the one that seed 2 put in the suite's data set, so a layer
    // that was ignored would show in the trace.
    const Picture other = synthetic::random_pictures(9)[3];
    const std::vector<uint8_t> replaced = picture_file_bytes(other);
    synthetic::write_file(mod / "op2001.scr", replaced);
    // Replaces the op2001.scr just copied, so the full directory differs from the defaults in this
    // one file.
    synthetic::write_file(full / "op2001.scr", replaced);
    const std::string tool_path = INTRO_TOOL_PATH;
    // The order of the --data options decides: mod comes first, so its op2001.scr is taken and the
    // rest falls through to the defaults.
    ProcessResult layered =
        run_command(tool_path + " trace --data " + mod.string() + " --data " + directory_.string());
    ProcessResult copy = run_command(tool_path + " trace --data " + full.string());
    ASSERT_EQ(layered.status, 0);
    // Compared inside EXPECT_TRUE so that a failure does not print two whole traces.
    EXPECT_TRUE(layered.out == copy.out);
    // Without this check the comparison above would also pass if the replaced picture changed
    // nothing in the trace.
    EXPECT_FALSE(layered.out == run_command(tool("trace")).out);

    // The order of the redirections matters: stderr is first pointed at the captured output, then
    // stdout alone is thrown away. The other way round both would be lost.
    ProcessResult sources = run_command(tool_path + " check --verbose --data " + mod.string() +
                                        " --data " + directory_.string() + " 2>&1 >/dev/null");
    EXPECT_NE(sources.out.find("op2001.scr: from " + mod.string() + "\n"), std::string::npos)
        << sources.out;
    EXPECT_NE(sources.out.find("op2002.scr: from " + directory_.string() + "\n"),
              std::string::npos);
    EXPECT_NE(sources.out.find("opfont.fnt: from " + directory_.string() + "\n"),
              std::string::npos);
}

// inspect checks what it serves, then becomes the server beside it, which alone loads
// the HTTP library: a copy of the tool in a layout built up piece by piece.
TEST_F(ToolTest, InspectSaysWhatIsMissingThenBecomesTheServer) {
    const testing_support::ScratchDirectory layout;
    fs::create_directories(layout / "bin");
    fs::copy_file(INTRO_TOOL_PATH, layout / "bin/intro-tool");
    // timeout sends SIGINT after two seconds, which is how the server, once running, is ended.
    // --preserve-status passes on the command's own status in place of timeout's 124, so an
    // interrupted server gives 130, that is 128 + 2.
    const std::string command = "timeout --preserve-status -s INT 2 " +
                                (layout / "bin/intro-tool").string() +
                                " inspect --no-open --data " + directory_.string() + " 2>&1";
    struct Step {
        const char* add;  // what the layout gains before the step; "" for nothing
        const char* said;
        int status;
    };
    // The steps depend on their order, since the layout keeps what earlier steps added: first just
    // the tool, then the page, then the server.
    for (const Step& step : {
             Step{"", "inspect: the page is not built", 1},
             Step{"web/site", "inspect: intro-inspect, which serves the page, is not installed", 1},
             Step{"bin/intro-inspect", "inspect: the inspector is at http://127.0.0.1:", 130},
         }) {
        const std::string add = step.add;
        if (add == "web/site") {
            fs::create_directories(layout / add);
            // One byte in each file is enough here, as this test never loads the page.
            for (const char* name : {"index.html", "intro.wasm"})
                synthetic::write_file(layout / add / name, std::vector<uint8_t>{'x'});
        } else if (!add.empty()) {
            fs::copy_file(fs::path(INTRO_TOOL_PATH).parent_path() / "intro-inspect", layout / add);
        }
        const ProcessResult run = run_command(command);
        EXPECT_EQ(run.status, step.status) << add << ": " << run.out;
        EXPECT_NE(run.out.find(step.said), std::string::npos) << add << ": " << run.out;
    }
    // Every other command does without the HTTP and TLS libraries.
    const ProcessResult linked = run_command("ldd " + std::string(INTRO_TOOL_PATH));
    ASSERT_EQ(linked.status, 0);
    for (const char* library : {"libcpp-httplib", "libssl", "libcrypto"})
        EXPECT_EQ(linked.out.find(library), std::string::npos) << library;
}

// Both runs are headless, and a status of 0 shows that the presentation reached its end without a
// key being pressed.
TEST_F(ToolTest, PlayWithoutAFrontEndEndsWithItsInput) {
    // On the virtual clock the whole presentation passes at once; the closed input
    // ends the final wait.
    EXPECT_EQ(run_command(tool("play --headless --virtual-clock")).status, 0);
    // From the last frame on it plays no real time at all.
    EXPECT_EQ(run_command(tool("play --headless --from 63")).status, 0);
}

// The README's pictures are what the commands in their captions make of the default
// data, so that it shows the presentation as it now is.
TEST(ReadmePictures, AreWhatTheCommandsInTheirCaptionsMakeOfTheDefaultData) {
    testing_support::ScratchDirectory made;
    // intro-tool <before><the picture><after>
    struct Case {
        const char* picture;  // in docs/
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"contact-sheet.png", "contact-sheet ", ""},
        {"scene1-transformation.gif", "record ", " --from 27.2 --to 29.0"},
    };
    // A picture that yields no bytes becomes an empty vector, so the comparison below fails and
    // prints the command to run.
    auto bytes_of = [](const fs::path& path) {
        return host::read_file_bytes(path.string()).value().value_or(std::vector<uint8_t>{});
    };
    // The second case runs "record", the output path, then " --from 27.2 --to 29.0", with --data
    // after that. The new file goes to the scratch directory, so the picture in docs is read but
    // never overwritten.
    for (const Case& c : cases) {
        const fs::path out = made.path() / c.picture;
        const ProcessResult run =
            run_command(std::string(INTRO_TOOL_PATH) + " " + c.before + out.string() + c.after +
                        " --data " + INTRO_DATA_DIR + " 2>&1");
        ASSERT_EQ(run.status, 0) << c.picture << ": " << run.out;
        // The files are compared byte for byte, so a change in how they are encoded fails this as
        // surely as a change in what they show.
        EXPECT_TRUE(bytes_of(out) == bytes_of(fs::path(INTRO_DOCS_DIR) / c.picture))
            << "docs/" << c.picture << " is not what `intro-tool " << c.before << "docs/"
            << c.picture << c.after << "` makes of the default data now; make it so again";
    }
}

}  // namespace
