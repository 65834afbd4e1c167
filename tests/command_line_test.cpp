// The command lines of intro and intro-tool: every usage error is one line naming the
// command, with a hint to its --help, and exit status 2; a fault in the data or the
// files is status 1; help fits 80 columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>

#include "machine/render.h"
#include "support/child_process.h"
#include "support/read_png.h"
#include "support/scratch_directory.h"
#include "synthetic_data.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProcessResult;
using testing_support::read_png;
using testing_support::run_command;

// Runs both programs as child processes through the shell and judges them by exit status, output
// and the files they write. The tests share one scratch directory, so a file that one test writes
// is still there for the tests after it.
class CommandLineTest : public ::testing::Test {
  protected:
    // Called once, before the first test of the suite, so the data set is written a single time.
    // It goes one level down, in data/, and the scratch directory itself holds no data file; the
    // test of programs run without --data depends on that.
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<testing_support::ScratchDirectory>();
        directory_ = scratch_->path();
        synthetic::write_data_set(directory_ / "data", 2);
        // Three bytes serve two cases: a file where a directory is wanted, and a font of the wrong
        // size.
        synthetic::write_file(directory_ / "not-a-font.fnt", {1, 2, 3});
    }
    static void TearDownTestSuite() { scratch_.reset(); }
    // A copy of the program outside the build, in a bin/ with no data installed beside it.
    static std::string dataless(const std::string& program) {
        // The bin/ gets a parent of its own because the installed program is expected to look in
        // share/intro/data beside its bin/. Here that is dataless/share/intro/data, which no test
        // creates.
        const fs::path bin = directory_ / "dataless" / "bin";
        fs::create_directories(bin);
        const fs::path built = program == "intro" ? INTRO_PATH : INTRO_TOOL_PATH;
        // Copied on the first call and reused after that, since copy_file without options fails
        // when its target exists.
        if (!fs::exists(bin / program)) fs::copy_file(built, bin / program);
        return (bin / program).string();
    }
    // Runs intro-tool in the scratch directory, standard error included.
    static ProcessResult tool(const std::string& args) {
        // The arguments are pasted into a shell command, so quotes in them are the shell's, and
        // relative names in them resolve in the scratch directory. Standard error is joined to the
        // output because the tests compare messages through out.
        return run_command("cd " + directory_.string() + " && " + INTRO_TOOL_PATH + " " + args +
                           " 2>&1");
    }
    // Held by pointer so that the directory is made when the suite starts and destroyed when it
    // ends, not along with the program's static objects.
    static inline std::unique_ptr<testing_support::ScratchDirectory> scratch_;
    static inline fs::path directory_;
};

// Compared word for word with the list the tool prints, and split at its commas by the help test.
// A command added to the tool is added here too, in the order the tool prints it.
const std::string COMMANDS =
    "trace, snapshot, why, inspect, texts, check, scr2png, png2scr, font, contact-sheet, play, "
    "record, unpack, pack";

TEST_F(CommandLineTest, UsageErrorsAreOneLineWithStatusTwoAndFaultsStatusOne) {
    struct Case {
        std::string args;
        int status;
        std::string line;  // the whole output
    };
    // Built inside the test because the last case reads the size of a file that exists only once
    // SetUpTestSuite has run. That size divided by 1000 gives the digits before the thousands
    // comma: 12,345 bytes would give 12, and the expected line goes on with "is 12,". The shell
    // removes the quotes in the arguments, so --scale '' passes an empty value. The --pad of
    // 1200x600 is refused for its height alone, as 600 rows cannot hold 630.
    const Case cases[] = {
        {"", 2, "intro-tool: say which command: " + COMMANDS + "; see 'intro-tool --help'"},
        {"bogus", 2,
         "intro-tool: 'bogus' is not a command; the commands are " + COMMANDS +
             "; see 'intro-tool --help'"},
        {"font bogus", 2,
         "intro-tool font: 'bogus' is not a command; the commands are build, dump; see "
         "'intro-tool font --help'"},
        {"font", 2,
         "intro-tool font: say which command: build, dump; see 'intro-tool font --help'"},
        {"trace extra --data data", 2,
         "intro-tool trace: The following argument was not expected: extra; see 'intro-tool "
         "trace --help'"},
        {"check --bogus", 2,
         "intro-tool check: The following argument was not expected: --bogus; see 'intro-tool "
         "check --help'"},
        {"scr2png in.scr", 2,
         "intro-tool scr2png: out is required; see 'intro-tool scr2png --help'"},
        {"record out.gif --scale x", 2,
         "intro-tool record: --scale: \"x\" is not a whole number from 1 to 8; see 'intro-tool "
         "record --help'"},
        {"record out.gif --scale 0x2", 2,
         "intro-tool record: --scale: \"0x2\" is not a whole number from 1 to 8"},
        {"snapshot --at 1 out.png --scale ''", 2,
         "intro-tool snapshot: --scale: \"\" is not a whole number from 1 to 8"},
        {"snapshot --at 1 out.png --aspect 4:3 --size 840x630 --pad 1200x600", 2,
         "intro-tool snapshot: --pad 1200x600 must hold the 840x630 picture and be at most 8192 "
         "pixels either way"},
        {"snapshot --at 1 out.png --pad 9000x200", 2,
         "intro-tool snapshot: --pad 9000x200 must hold the 320x200 picture"},
        {"snapshot --at 1 out.png --pad wide", 2,
         "intro-tool snapshot: --pad is pixels across and down, as 1200x630, not wide"},
        {"png2scr in.png out.scr --origin 99999,0", 2,
         "intro-tool png2scr: --origin: 99999,0 is not X,Y with whole numbers from -32768 to "
         "32767"},
        {"png2scr in.png out.scr --palette 'scene1_palettes[99]'", 2,
         "intro-tool png2scr: --palette: there is no palette \"scene1_palettes[99]\"; try "},
        {"scr2png in.scr out.png --palette bogus", 2,
         "intro-tool scr2png: --palette: there is no palette \"bogus\"; try "},
        {"play --scaling foo", 2,
         "intro-tool play: --scaling: sharp, nearest or crt, not foo; see 'intro-tool play "
         "--help'"},
        {"play --scaling 2", 2,
         "intro-tool play: --scaling: sharp, nearest or crt, not 2; see 'intro-tool play "
         "--help'"},
        {"play --scaling Sharp", 2,
         "intro-tool play: --scaling: sharp, nearest or crt, not Sharp; see 'intro-tool play "
         "--help'"},
        {"play --window --terminal", 2,
         "intro-tool play: --window excludes --terminal; see 'intro-tool play --help'"},
        {"snapshot out.png --data data", 2,
         "intro-tool snapshot: say which moment, with --step N or --at SECONDS; see 'intro-tool "
         "snapshot --help'"},
        {"snapshot --at 1e400 out.png", 2,
         "intro-tool snapshot: --at: 1e400 is past the end of the presentation"},
        {"snapshot --at soon out.png", 2,
         "intro-tool snapshot: --at: soon is not a number of seconds; see 'intro-tool snapshot "
         "--help'"},
        {"contact-sheet cs.jpg --data data", 2,
         "intro-tool contact-sheet: out: cs.jpg must end in .png, the format it is written in; "
         "see 'intro-tool contact-sheet --help'"},
        {"record out.avi", 2,
         "intro-tool record: out: out.avi must end in .gif, .webp, .mp4, .mkv, .webm or .png, "
         "the format it is written in; see 'intro-tool record --help'"},
        {"png2scr in.png out.png", 2,
         "intro-tool png2scr: out: out.png must end in .scr, the format it is written in; see "
         "'intro-tool png2scr --help'"},
        {"check --data no-such-dir", 1, "no-such-dir: no such directory"},
        // A name that would set the terminal's title, shown with its controls escaped.
        {"check --data 'x\x1b]2;T\x07'", 1, "x\\x1b]2;T\\x07: no such directory"},
        {"png2scr 'in\x1b[2J.png' out.scr --origin 0,0", 1,
         "in\\x1b[2J.png: is for none of the twelve pictures"},
        // --data takes one directory: what follows is the command's own.
        {"snapshot --data data out.png", 2, "intro-tool snapshot: say which moment"},
        {"trace --data not-a-font.fnt", 1, "not-a-font.fnt: not a directory"},
        {"font dump not-a-font.fnt", 1,
         "not-a-font.fnt: is 3 bytes, not a font (a font is 8,192 bytes)"},
        {"font dump data/op1001.scr", 1,
         "data/op1001.scr: is " +
             std::to_string(fs::file_size(directory_ / "data/op1001.scr") / 1000) + ","},
    };
    for (const Case& c : cases) {
        ProcessResult result = tool(c.args);
        EXPECT_EQ(result.status, c.status) << c.args;
        // A search backwards from position 0 can match only at the very start, so the line is a
        // prefix. That lets a case stop early, as those ending in "try " do before the suggestions
        // that follow.
        EXPECT_EQ(result.out.rfind(c.line, 0), 0u) << c.args << "\n" << result.out;
        // Because the check above accepts any continuation, this one is what catches a second line
        // of output or a message without its line end.
        EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
    }
}

TEST_F(CommandLineTest, EveryMomentPastTheEndIsRefusedNamingTheLength) {
    // The refusal itself tells the test how long the presentation is, so no length has to be kept
    // here in step with the data.
    ProcessResult past = tool("snapshot --at 1000 out.png --data data");
    EXPECT_EQ(past.status, 2);
    // The match holds iterators into past.out, so past must stay alive and unchanged for as long
    // as length is read.
    std::smatch length;
    ASSERT_TRUE(
        std::regex_search(past.out, length,
                          std::regex("--at: 1000 is past the end of the presentation, which is "
                                     "([0-9.]+) s long; see 'intro-tool snapshot --help'\n$")))
        << past.out;
    // The length named is the one every command goes by: its end is a moment, just
    // after it is not.
    const double end = std::stod(length[1]);
    // Six decimals are written: an end of 12.34 would give 12.350000, a hundredth of a second too
    // late.
    const std::string just_after = std::to_string(end + 0.01);
    // Each entry ends with the option that takes the moment, so the value can simply be appended.
    for (const std::string command : {"play --headless --from", "record out.gif --from",
                                      "record out.gif --to", "snapshot out.png --at"}) {
        ProcessResult result = tool(command + " " + just_after + " --data data");
        EXPECT_EQ(result.status, 2) << command;
        EXPECT_NE(result.out.find("is past the end of the presentation, which is " +
                                  length[1].str() + " s long"),
                  std::string::npos)
            << result.out;
    }
    // The length is passed back as the text that was printed, not as the parsed number, so the
    // figure named to the user must itself be accepted.
    EXPECT_EQ(tool("play --headless --from " + length[1].str() + " --data data").status, 0);
    // Written to end.png because another test requires that out.png does not exist in the shared
    // directory.
    EXPECT_EQ(tool("snapshot --at " + length[1].str() + " end.png --data data").status, 0);
}

TEST_F(CommandLineTest, SnapshotCentresThePictureOnTheFieldOfPad) {
    ASSERT_EQ(tool("snapshot --at 20 plain.png --aspect 4:3 --size 840x630 --data data").status, 0);
    // The field is 361 columns wider and 1 row higher than the picture. Both differences are odd,
    // so the test can see which side gets the extra pixel.
    ASSERT_EQ(tool("snapshot --at 20 padded.png --aspect 4:3 --size 840x630 --pad 1201x631 "
                   "--data data")
                  .status,
              0);
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> plain = read_png(directory_ / "plain.png", width, height);
    ASSERT_EQ(width, 840);
    const std::vector<uint32_t> padded = read_png(directory_ / "padded.png", width, height);
    // Fatal if wrong, because everything below finds its pixels with a row length of 1201.
    ASSERT_EQ(width, 1201);
    ASSERT_EQ(height, 631);
    // 180 columns left, 181 right, no row above and one below: the odd pixel goes last.
    std::vector<uint32_t> inside;
    for (int y = 0; y < 630; ++y) {
        // Row y begins at y * 1201 and the picture fills columns 180 to 1019 of it. The two checks
        // after this take the columns just outside, 179 and 1020.
        inside.insert(inside.end(), padded.begin() + y * 1201 + 180,
                      padded.begin() + y * 1201 + 180 + 840);
        EXPECT_EQ(padded[y * 1201 + 179], padded[0]) << y;
        EXPECT_EQ(padded[y * 1201 + 1020], padded[0]) << y;
    }
    EXPECT_EQ(padded[630 * 1201 + 600], padded[0]);
    // Equality of the cut-out with the unpadded snapshot shows that padding neither scaled nor
    // shifted the picture.
    EXPECT_EQ(inside, plain);
    // Until here the field was compared only with its own corner; this check makes the compared
    // pixels black.
    EXPECT_EQ(machine::unpack_rgba(padded[0]), (std::array<uint8_t, 3>{0, 0, 0}));
}

// Where the current directory holds no data file, a program where the build put it
// plays the data the build drew beside it; an installed one with none installed says in
// one line where it looked.
TEST_F(CommandLineTest, WithoutDataHereProgramsTakeTheirBuildsDataOrSayWhereTheyLooked) {
    // With no --data given and no data file in the scratch directory itself, the tool falls back
    // on the directory beside its own path.
    const ProcessResult built = tool("check");
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.out, (fs::path(INTRO_TOOL_PATH).parent_path() / "data").string() +
                             ": the font and all twelve pictures are usable\n");
    const std::string looked = "no data found in the current directory and " +
                               (directory_ / "dataless/share/intro/data").string() + "; ";
    for (const char* args : {"check", "snapshot --at 1 out.png", "play --headless"}) {
        // The helper tool() runs the program in the build, which would find its data, so the
        // command is put together here around the copy.
        const ProcessResult run = run_command("cd " + directory_.string() + " && " +
                                              dataless("intro-tool") + " " + args + " 2>&1");
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_EQ(run.out.rfind("intro-tool: " + looked, 0), 0u) << args << "\n" << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    // A refused snapshot leaves no file behind. The check holds only while no other test of the
    // suite writes out.png.
    EXPECT_FALSE(fs::exists(directory_ / "out.png"));
}

TEST_F(CommandLineTest, TextsTakesDataAsEveryCommandDoes) {
    EXPECT_EQ(tool("texts --data data").status, 0);
}

TEST_F(CommandLineTest, BothProgramsSayTheirVersion) {
    ProcessResult tool_version = tool("--version");
    EXPECT_EQ(tool_version.status, 0);
    // The pattern must cover the whole output, so nothing may stand before or after the line. Both
    // "intro-tool 1.4" and "intro-tool 1.4 (abc)" would match.
    EXPECT_TRUE(std::regex_match(tool_version.out,
                                 std::regex("intro-tool [0-9]+\\.[0-9]+( \\([^ ]+\\))?\n")))
        << tool_version.out;
    ProcessResult intro = run_command(std::string(INTRO_PATH) + " --version 2>&1");
    EXPECT_EQ(intro.status, 0);
    // The tool's line is reused from its first space on, so "intro-tool 1.4" becomes "intro 1.4"
    // and both programs must report the same version.
    EXPECT_EQ(intro.out, "intro" + tool_version.out.substr(tool_version.out.find(' ')));
    // Any other argument is ignored: in a folder without data it ends as a bare run does.
    const std::string intro_here = "cd " + directory_.string() + " && " + dataless("intro");
    // Input from /dev/null is at its end at once, so neither run can sit waiting for a key.
    ProcessResult bare = run_command(intro_here + " </dev/null 2>&1");
    ProcessResult with_argument = run_command(intro_here + " --fullscreen </dev/null 2>&1");
    EXPECT_EQ(bare.status, 1);
    EXPECT_EQ(bare.out.rfind("intro: no data found in the current directory and " +
                                 (directory_ / "dataless/share/intro/data").string() + "; ",
                             0),
              0u)
        << bare.out;
    EXPECT_EQ(std::count(bare.out.begin(), bare.out.end(), '\n'), 1) << bare.out;
    EXPECT_EQ(with_argument.status, bare.status);
    EXPECT_EQ(with_argument.out, bare.out);
}

// The names CLI11 gives a value it was not told the name of.
const std::regex LIBRARY_TYPE_NAMES(R"(\b(TEXT|INT|UINT|FLOAT|ENUM|BOOLEAN)\b)");

TEST_F(CommandLineTest, HelpFitsEightyColumnsAndNamesEveryValueInItsOwnWords) {
    // The empty entry stands for the tool's own help. The two font commands are added by hand
    // because COMMANDS names only the top level.
    std::vector<std::string> commands = {"", "font build", "font dump"};
    std::istringstream names(COMMANDS);
    std::string name;
    while (std::getline(names >> std::ws, name, ',')) commands.push_back(name);
    for (const std::string& command : commands) {
        ProcessResult help = tool(command + " --help");
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("Usage: intro-tool"), std::string::npos) << command;
        // The pattern is in capitals and bounded by word edges, so the command name "texts" passes
        // while a bare TEXT fails.
        EXPECT_FALSE(std::regex_search(help.out, LIBRARY_TYPE_NAMES)) << command << help.out;
        // Lines are measured in bytes, so a character encoded in several bytes uses up more than
        // one of the 80.
        std::istringstream lines(help.out);
        std::string line;
        while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << command << ": " << line;
    }
    ProcessResult intro = run_command(std::string(INTRO_PATH) + " --help");
    EXPECT_EQ(intro.status, 0);
    // The line end straight after the name means that the usage line shows no arguments.
    EXPECT_NE(intro.out.find("Usage: intro\n"), std::string::npos);
}

}  // namespace
