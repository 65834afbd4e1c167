// What the programs write and print, against hostile targets and faults: a target is
// afterwards exactly what it was or the complete new file, and the exit status says
// which; what a command prints counts only when it arrived.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "host/formats/output_file.h"
#include "host/record/ffmpeg_child.h"
#include "support/child_process.h"
#include "support/outside_tool.h"
#include "support/read_png.h"
#include "support/scratch_directory.h"
#include "synthetic_data.h"
#include "system/assets/picture_file.h"
#include "text_chunk_png.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ProcessResult;
using testing_support::run_command;
using testing_support::run_program;
using Args = std::vector<std::string>;

// Runs the file-writing commands of WRITERS against each situation in TARGETS, and then checks
// lost output, large PNGs, displays and exact messages, all through child processes. For one
// writer and one target the order is set_up, run, check: set_up prepares the path, run returns the
// exit status, and check compares both with what that target allows. A writer's complete function
// recognises a finished file, and OLD marks one that was left alone. Inputs holds the good and
// broken sources the commands read.
std::string read_text(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, so is_old answers false for it.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A command line for sh, each word quoted.
std::string shell_words(const Args& args) {
    std::string line;
    // The quotes keep the shell from reading scene1_palettes[0] as a pattern; an argument must
    // itself hold no single quote. The line begins with a space, so it can follow exec directly.
    for (const std::string& arg : args) line += " '" + arg + "'";
    return line;
}

// What every writer reads: a data set that loads and one that does not, a picture, a
// PNG and glyph art, each good and broken.
class Inputs {
  public:
    // The order matters: the picture is copied out of the good set, and the tool then makes the
    // PNG from that picture. The bad set comes from the same seed and lacks only op3002.scr, so
    // that one file is what makes it fail to load.
    Inputs() {
        synthetic::write_data_set(good_data(), 3);
        synthetic::write_data_set(bad_data(), 3);
        fs::remove(bad_data() / "op3002.scr");
        fs::copy_file(good_data() / "op1001.scr", picture());
        ProcessResult made = run_program({INTRO_TOOL_PATH, "scr2png", picture().string(),
                                          png().string(), "--palette", "scene1_palettes[0]"});
        EXPECT_EQ(made.status, 0) << made.err;
        std::string art = "glyph 0x41\n";
        for (int row = 0; row < 8; ++row) art += "#......#\n";
        write_text(glyph_art(), art);
        write_text(bad_input(), "not a picture, a PNG or glyph art\n");
    }
    fs::path good_data() const { return scratch_ / "good"; }
    fs::path bad_data() const { return scratch_ / "bad"; }
    fs::path picture() const { return scratch_ / "in.scr"; }
    fs::path png() const { return scratch_ / "in.png"; }
    fs::path glyph_art() const { return scratch_ / "in.txt"; }
    fs::path bad_input() const { return scratch_ / "bad-input"; }

  private:
    testing_support::ScratchDirectory scratch_;
};

bool is_png(const fs::path& path) {
    int width = 0, height = 0;
    return !testing_support::read_png(path, width, height).empty();
}

bool is_gif(const fs::path& path) {
    int status = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &status);
    if (gif == nullptr) return false;
    // DGifSlurp decodes the whole file, so a GIF that is cut short fails here too. The result is
    // taken before DGifCloseFile releases gif.
    const bool whole = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    DGifCloseFile(gif, &status);
    return whole;
}

bool is_picture(const fs::path& path) {
    const std::string bytes = read_text(path);
    return parse_picture_file({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()})
        .value.has_value();
}

bool is_font(const fs::path& path) {
    // 256 glyphs of 32 bytes. The glyph art defines a single glyph, yet the font must have its
    // full length; the contents are not compared.
    return fs::file_size(path) == 8192;
}

bool is_webp(const fs::path& path) {
    const std::string bytes = read_text(path);
    // A WebP file is a RIFF container: RIFF, four bytes of length, then WEBP. Nothing is decoded.
    return bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP";
}

bool is_video(const fs::path& path) {
    // An MP4 file starts with a four-byte box length, followed by the type of that box, ftyp.
    return read_text(path).substr(4, 4) == "ftyp";
}

// How to run one command and how to tell that its file is whole. The name becomes part of a gtest
// name, so it must be unique and made of letters, digits and underscores: contact_sheet, although
// the command is contact-sheet.
struct Writer {
    const char* name;
    // The target's path, under the test's directory.
    const char* target;
    // The command that writes it, from good data or input, or from bad.
    std::function<Args(const fs::path& target, const Inputs&, bool good)> command;
    std::function<bool(const fs::path&)> complete;
    bool needs_ffmpeg = false;
};

fs::path data_of(const Inputs& in, bool good) {
    return good ? in.good_data() : in.bad_data();
}

const Writer WRITERS[] = {
    {"snapshot", "shot.png",
     [](const fs::path& t, const Inputs& in, bool good) {
         return Args{INTRO_TOOL_PATH,           "snapshot", t.string(), "--step", "40", "--data",
                     data_of(in, good).string()};
     },
     is_png},
    {"contact_sheet", "sheet.png",
     [](const fs::path& t, const Inputs& in, bool good) {
         return Args{INTRO_TOOL_PATH, "contact-sheet", t.string(), "--data",
                     data_of(in, good).string()};
     },
     is_png},
    {"scr2png", "picture.png",
     [](const fs::path& t, const Inputs& in, bool good) {
         return Args{INTRO_TOOL_PATH, "scr2png",   (good ? in.picture() : in.bad_input()).string(),
                     t.string(),      "--palette", "scene1_palettes[0]"};
     },
     is_png},
    // Named as one of the twelve, whose scene's colours the PNG's pixels are read in.
    {"png2scr", "op1001.scr",
     [](const fs::path& t, const Inputs& in, bool good) {
         return Args{INTRO_TOOL_PATH, "png2scr", (good ? in.png() : in.bad_input()).string(),
                     t.string()};
     },
     is_picture},
    {"font_build", "font.fnt",
     [](const fs::path& t, const Inputs& in, bool good) {
         return Args{INTRO_TOOL_PATH, "font", "build",
                     (good ? in.glyph_art() : in.bad_input()).string(), t.string()};
     },
     is_font},
    {"record_gif", "intro.gif",
     [](const fs::path& t, const Inputs& in, bool good) {
         return Args{INTRO_TOOL_PATH,           "record", t.string(), "--scale", "2", "--data",
                     data_of(in, good).string()};
     },
     is_gif},
    {"record_webp", "intro.webp",
     [](const fs::path& t, const Inputs& in, bool good) {
         return Args{INTRO_TOOL_PATH,           "record", t.string(), "--from", "60", "--data",
                     data_of(in, good).string()};
     },
     is_webp},
    {"record_frames", "frames/clip-00000.png",
     [](const fs::path& t, const Inputs& in, bool good) {
         // Told to write over a frame there, as an earlier recording leaves.
         return Args{INTRO_TOOL_PATH, "record", "clip.png", "--frames", t.parent_path().string(),
                     "--from",        "63",     "--force",  "--data",   data_of(in, good).string()};
     },
     is_png},
    {"record_video", "intro.mp4",
     [](const fs::path& t, const Inputs& in, bool good) {
         return Args{INTRO_TOOL_PATH,           "record", t.string(), "--from", "61", "--data",
                     data_of(in, good).string()};
     },
     is_video, true},
};

// What stands at the target before the run, and how the run goes.
enum class Target {
    Absent,          // a good run makes it
    ExistingFile,    // a good run replaces it
    Device,          // a character device: refused
    DanglingLink,    // a symbolic link to nothing: refused
    LiveLink,        // a symbolic link to a file: refused, the file untouched
    EmptyDirectory,  // refused, left as it is
    FailingRun,      // an existing file, and a run on bad data or input
    FullDisk,        // an existing file, and a file size limit the new one exceeds
    Terminated,      // an existing file, and SIGTERM soon after the start
    Piped,           // an existing file, and SIGPIPE soon after: its reader went away
};

const Target TARGETS[] = {Target::Absent,       Target::ExistingFile, Target::Device,
                          Target::DanglingLink, Target::LiveLink,     Target::EmptyDirectory,
                          Target::FailingRun,   Target::FullDisk,     Target::Terminated,
                          Target::Piped};

const char* target_name(Target target) {
    static const char* const NAMES[] = {
        "absent",          "existing file", "device",    "dangling link", "live link",
        "empty directory", "failing run",   "full disk", "SIGTERM",       "SIGPIPE"};
    return NAMES[static_cast<int>(target)];
}

int ending_signal(Target target) {
    return target == Target::Piped ? SIGPIPE : SIGTERM;
}

const std::string OLD = "what was there before\n";

bool is_old(const fs::path& path) {
    return read_text(path) == OLD;
}

class HostileOutputs : public testing::TestWithParam<Writer> {
  protected:
    void SetUp() override {
        if (GetParam().needs_ffmpeg)
            SKIP_UNLESS_TOOL(!host::find_on_path("ffmpeg").empty(), "ffmpeg is not installed");
    }

    void set_up(Target target, const fs::path& path) {
        fs::create_directories(path.parent_path());
        switch (target) {
            case Target::Absent:
                break;
            case Target::Device:
                // ASSERT_EQ leaves only set_up, which is why the test asks HasFatalFailure before
                // it runs the writer. check later expects the same device number at the path.
                ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0)
                    << "mknod needs root: " << std::strerror(errno);
                break;
            case Target::DanglingLink:
                // A relative link is resolved from its own directory, so a writer that followed it
                // would create nowhere beside it, where check looks.
                fs::create_symlink("nowhere", path);
                break;
            case Target::LiveLink:
                write_text(path.parent_path() / "real", OLD);
                fs::create_symlink("real", path);
                break;
            case Target::EmptyDirectory:
                fs::create_directory(path);
                break;
            default:
                // ExistingFile, FailingRun, FullDisk and Terminated start alike, from an ordinary
                // file; run makes the difference.
                write_text(path, OLD);
                break;
        }
    }

    int run(Target target, const fs::path& path) {
        const Writer& writer = GetParam();
        const Args args = writer.command(path, inputs_, target != Target::FailingRun);
        if (target == Target::FullDisk)
            return run_command("ulimit -f 1; exec" + shell_words(args) + " 2>/dev/null").status;
        if (target != Target::Terminated && target != Target::Piped)
            return run_program(args).status;
        testing_support::ProcessOptions quiet;
        quiet.quiet = true;
        testing_support::ChildProcess child(args, quiet);
        std::this_thread::sleep_for(20ms);
        ::kill(child.pid(), ending_signal(target));
        return child.wait_for_exit(120s).value_or(-1);
    }

    // The target is what it was, or the complete new file as the status says.
    void check(Target target, const fs::path& path, int status) {
        const Writer& writer = GetParam();
        const fs::file_status now = fs::symlink_status(path);
        switch (target) {
            case Target::Absent:
            case Target::ExistingFile:
                EXPECT_EQ(status, 0);
                EXPECT_TRUE(writer.complete(path));
                break;
            case Target::Device: {
                EXPECT_EQ(status, 1);
                struct stat device {};
                ASSERT_EQ(::lstat(path.c_str(), &device), 0);
                EXPECT_TRUE(S_ISCHR(device.st_mode));
                EXPECT_EQ(device.st_rdev, makedev(1, 3));
                break;
            }
            case Target::DanglingLink:
                EXPECT_EQ(status, 1);
                EXPECT_TRUE(fs::is_symlink(now));
                EXPECT_EQ(fs::read_symlink(path), "nowhere");
                EXPECT_FALSE(fs::exists(path.parent_path() / "nowhere"));
                break;
            case Target::LiveLink:
                EXPECT_EQ(status, 1);
                EXPECT_TRUE(fs::is_symlink(now));
                EXPECT_TRUE(is_old(path.parent_path() / "real"));
                break;
            case Target::EmptyDirectory:
                EXPECT_EQ(status, 1);
                EXPECT_TRUE(fs::is_directory(now));
                EXPECT_TRUE(fs::is_empty(path));
                break;
            case Target::FailingRun:
            case Target::FullDisk:
                EXPECT_NE(status, 0);
                EXPECT_TRUE(is_old(path));
                break;
            case Target::Terminated:
            case Target::Piped:
                // Ended before it put the file in place, the run leaves the old one;
                // a signal that comes after (or a run that ends first) leaves the new.
                if (is_old(path)) {
                    EXPECT_EQ(status, 128 + ending_signal(target));
                } else {
                    EXPECT_TRUE(status == 0 || status == 128 + ending_signal(target)) << status;
                    EXPECT_TRUE(writer.complete(path));
                }
                break;
        }
        for (const auto& entry : fs::directory_iterator(path.parent_path())) {
            EXPECT_EQ(entry.path().filename().string().find(host::TEMPORARY_MARK),
                      std::string::npos)
                << "a temporary is left: " << entry.path();
        }
    }

    Inputs inputs_;
};

TEST_P(HostileOutputs, LeaveTheTargetAsItWasOrCompleteAsTheStatusSays) {
    for (Target target : TARGETS) {
        SCOPED_TRACE(target_name(target));
        // A new directory for each target, so that what one case leaves cannot influence the next.
        testing_support::ScratchDirectory place;
        const fs::path path = place / GetParam().target;
        set_up(target, path);
        if (HasFatalFailure()) return;
        // run is an argument of check, so the writer has ended before check looks at the path.
        check(target, path, run(target, path));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, HostileOutputs, testing::ValuesIn(WRITERS),
                         [](const testing::TestParamInfo<Writer>& info) {
                             return std::string(info.param.name);
                         });

TEST(StandardOutput, LostOutputIsAFailure) {
    const std::string tool = INTRO_TOOL_PATH;
    const std::string data = INTRO_DATA_DIR;
    for (const std::string& command : std::vector<std::string>{"trace --data " + data, "texts",
                                                               "font dump " + data + "/opfont.fnt",
                                                               "check --data " + data, "--help"}) {
        // Two ways to lose the output: /dev/full refuses each write for want of space, and >&-
        // starts the tool with standard output closed.
        for (const char* redirect : {">/dev/full", ">&-"}) {
            SCOPED_TRACE(command + " " + redirect);
            // Its errors reach the test through the shell's standard output.
            ProcessResult run =
                run_command("{ " + tool + " " + command + " " + redirect + "; } 2>&1");
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.out.find("intro-tool: standard output: "), std::string::npos) << run.out;
        }
    }
    // The counterpart: output that is accepted, even if thrown away, must not count as lost.
    EXPECT_EQ(run_command(tool + " texts >/dev/null").status, 0);
}

// A PNG of 100 text chunks, each unpacking to 7.9 MB: kept, they cost 790 MB.
TEST(UntrustedPng, TextChunksCostNothingAndTheSizeIsCheckedBeforeAnyRow) {
    testing_support::ScratchDirectory place;
    struct Case {
        synthetic::HostilePng png;
        int status;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{.text_chunks = 100, .text_bytes = 7'900'000}, 0, ""},
        // Compressed data that inflates to 4 GiB after the only row: never inflated.
        {{.trailing_mib = 4096}, 0, ""},
        {{.indexed = false, .text_chunks = 100, .text_bytes = 7'900'000}, 0, ""},
        // Sixteen million pixels claimed, one row given.
        {{.width = 4096, .height = 4096},
         1,
         "is 4096 x 4096 pixels: 512 bytes per row x 4096 rows x 4 planes is 8,388,608 bytes, "
         "more than the 65,535 a picture may hold"},
    };
    for (const Case& c : cases) {
        const fs::path png = place / "in.png";
        synthetic::write_file(png, synthetic::hostile_png(c.png));
        ProcessResult run = run_program({INTRO_TOOL_PATH, "png2scr", png.string(),
                                         (place / "op4001.scr").string(), "--origin", "0,0"});
        EXPECT_EQ(run.status, c.status) << c.error;
        EXPECT_EQ(run.err, c.error.empty() ? "" : png.string() + ": " + c.error + "\n");
    }
    // The children's peak: the file and the picture, not the text (a benchmark gives
    // the figure).
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    EXPECT_LT(children.ru_maxrss, 200 * 1024) << "KiB";
}

TEST(Display, AWindowNeedsADisplayServer) {
    testing_support::ScratchDirectory place;
    synthetic::write_data_set(place.path(), 5);
    // A display that nobody serves, and no Wayland compositor to look for. (SDL's
    // session bus library keeps memory to the end, as under a window test.)
    const std::string environment =
        "env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:59999 ASAN_OPTIONS=detect_leaks=0 ";
    const std::string play = std::string(INTRO_TOOL_PATH) + " play --data " + place.string();
    ProcessResult window = run_command(environment + play + " --window 2>&1");
    EXPECT_EQ(window.status, 1);
    EXPECT_EQ(
        window.out.rfind(
            "intro-tool play: no window can be opened: no display answers at DISPLAY=:59999 (", 0),
        0u)
        << window.out;
    EXPECT_EQ(window.out.find("XDG_RUNTIME_DIR"), std::string::npos) << window.out;
    // Without --window the program plays as without a display (here headless), and
    // says so in one line; with no display named, without a word.
    ProcessResult automatic = run_command(environment + play + " --virtual-clock 2>&1");
    EXPECT_EQ(automatic.status, 0);
    EXPECT_EQ(automatic.out,
              "intro-tool play: no display answers at DISPLAY=:59999 (x11 not available); "
              "playing without showing it instead\n");
    // The intro's own word carries its own name; it plays in real time, so it is
    // stopped once it has said it.
    ProcessResult intro = run_command("cd " + place.string() + " && " + environment + "timeout 2 " +
                                      INTRO_PATH + " </dev/null 2>&1");
    EXPECT_EQ(intro.out.rfind("intro: no display answers at DISPLAY=:59999 (", 0), 0u) << intro.out;
    ProcessResult none = run_command("env -u WAYLAND_DISPLAY -u DISPLAY " + play +
                                     " --virtual-clock </dev/null 2>&1");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
}

TEST(Messages, SayWhatIsWrong) {
    testing_support::ScratchDirectory place;
    const std::string tool = INTRO_TOOL_PATH;
    const std::string data = " --data " + std::string(INTRO_DATA_DIR);
    const std::string out = place.string() + "/out.png";
    struct Case {
        std::string command;
        int status;
        std::string message;
    };
    // Status 2 goes with an option that cannot be used, status 1 with a file that cannot be
    // written. The --to value is above 0 but less than one clock cycle, and the --step value is
    // one more than the greatest signed 64-bit number.
    const std::vector<Case> cases = {
        {"record " + place.string() + "/a.gif --to 1e-9" + data, 2,
         "intro-tool record: --to 1e-09 is not a clock cycle later than --from 0, so nothing "
         "would be recorded; see 'intro-tool record --help'\n"},
        {"snapshot " + out + " --step 9223372036854775808" + data, 2,
         "intro-tool snapshot: --step: 9223372036854775808 is not a trace line's number, a "
         "whole number from 0 to 9223372036854775807; see 'intro-tool snapshot --help'\n"},
        {"scr2png " + std::string(INTRO_DATA_DIR) + "/op1001.scr " + out, 1,
         out + ": cannot be written: File too large\n"},
        {"contact-sheet " + out + data, 1, out + ": cannot be written: File too large\n"},
    };
    for (const Case& c : cases) {
        // The size limit applies to all the cases, but only the two that get as far as writing a
        // file run into it.
        ProcessResult run = run_command("ulimit -f 1; " + tool + " " + c.command + " 2>&1");
        EXPECT_EQ(run.status, c.status) << c.command;
        EXPECT_EQ(run.out, c.message);
    }
}

}  // namespace
