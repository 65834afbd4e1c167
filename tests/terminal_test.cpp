// The terminal player in a real terminal (tmux on a private server): what it draws, the
// key that ends the final wait, and the terminal given back exactly as it was on every
// way out.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "host/common/presentation.h"
#include "host/common/subtitles.h"
#include "host/terminal/cell_fit.h"
#include "machine/render.h"
#include "support/cell_screen.h"
#include "support/child_process.h"
#include "support/last_frame.h"
#include "support/outside_tool.h"
#include "support/scratch_directory.h"
#include "synthetic_data.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string run(const std::string& command) {
    return testing_support::run_command(command).out;
}

bool tmux_installed() {
    return testing_support::run_command("tmux -V").status == 0;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Checks `done` every 10 ms for up to five seconds.
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

// Reads `read` until it gives `expected` or time is up, and returns the last reading.
std::string awaited(const std::function<std::string()>& read, const std::string& expected) {
    std::string got;
    eventually([&] {
        got = read();
        return got == expected;
    });
    return got;
}

// A tmux server of its own, running one shell command in an 80x24 window.
class Tmux {
  public:
    explicit Tmux(const std::string& command) {
        run(tmux() + " -f /dev/null new-session -d -x 80 -y 24 " + quoted(command));
    }
    // The server leaves its socket behind, in the scratch directory.
    ~Tmux() { run(tmux() + " kill-server 2>/dev/null"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    std::string format(const std::string& variables) {
        std::string value = run(tmux() + " display-message -p " + quoted(variables));
        if (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }
    // `variables` once they read `expected`, or as they read when time is up.
    std::string awaited_format(const std::string& variables, const std::string& expected) {
        return awaited([&] { return format(variables); }, expected);
    }
    int width() { return std::stoi(format("#{pane_width}")); }
    int height() { return std::stoi(format("#{pane_height}")); }
    void resize(int columns, int rows) {
        run(tmux() + " resize-window -x " + std::to_string(columns) + " -y " +
            std::to_string(rows));
    }
    std::string capture() { return run(tmux() + " capture-pane -p"); }
    std::string capture_with_colours() { return run(tmux() + " capture-pane -p -e"); }
    // The pane's last row as text.
    std::string last_row() {
        std::string text = run(tmux() + " capture-pane -p");
        while (!text.empty() && text.back() == '\n') text.pop_back();
        size_t start = text.rfind('\n');
        return start == std::string::npos ? text : text.substr(start + 1);
    }
    void send_keys(const std::string& keys) { run(tmux() + " send-keys " + keys); }

    static std::string quoted(const std::string& text) {
        std::string out = "'";
        for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }

  private:
    std::string tmux() const { return "tmux -S " + quoted((home_ / "socket").string()); }
    testing_support::ScratchDirectory home_;
};

class TerminalTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<testing_support::ScratchDirectory>();
        dir_ = &scratch_->path();
        synthetic::write_data_set(*dir_ / "data", 11);
    }
    static void TearDownTestSuite() { scratch_.reset(); }
    void SetUp() override {
        SKIP_UNLESS_TOOL(tmux_installed(), "tmux is not installed");
        fs::remove(*dir_ / "status");
        fs::remove(*dir_ / "pid");
        fs::remove(*dir_ / "before");
        fs::remove(*dir_ / "after");
    }

    // The player started by a shell that notes its pid, its exit status and the
    // terminal's settings before and after.
    static std::string player(const std::string& options,
                              const std::string& front_end = "--terminal") {
        std::string d = dir_->string();
        return "cd " + d + " && ulimit -c 0 && stty -a > before; sh -c 'echo $$ > pid; exec env " +
               "COLORTERM=truecolor " INTRO_TOOL_PATH " play " + front_end + " " + options +
               " --data " + d + "/data'; echo $? > status; stty -a > after; sleep 60";
    }
    static std::optional<int> status() {
        std::string text;
        if (!eventually([&] {
                text = read_text(*dir_ / "status");
                return !text.empty() && text.back() == '\n';
            }))
            return std::nullopt;
        return std::stoi(text);
    }
    // The settings the shell noted after the player, once they match `before` (the
    // shell writes them after the status), or as they are when time is up.
    static std::string settings_after(const std::string& before) {
        return awaited([] { return read_text(*dir_ / "after"); }, before);
    }
    static pid_t player_pid() {
        std::string text;
        eventually([&] {
            text = read_text(*dir_ / "pid");
            return !text.empty() && text.back() == '\n';
        });
        return text.empty() ? -1 : std::stoi(text);
    }

    static inline std::unique_ptr<testing_support::ScratchDirectory> scratch_;
    static inline const fs::path* dir_ = nullptr;
};

// Cells of the pane that do not show their two half cells of `canvas`.
int wrong_cells(const std::string& capture, const host::CellCanvas& canvas) {
    testing_support::CellScreen screen(canvas.columns(), canvas.rows());
    screen.apply_capture(capture);
    int wrong = 0;
    for (int row = 0; row < canvas.rows(); ++row) {
        for (int column = 0; column < canvas.columns(); ++column) {
            wrong += screen.top(column, row) != canvas.pixel(column, 2 * row) ||
                     screen.bottom(column, row) != canvas.pixel(column, 2 * row + 1);
        }
    }
    return wrong;
}

TEST_F(TerminalTest, DrawsTheScreenInHalfBlocksAndAKeyEndsTheFinalWait) {
    uint32_t border = 0;
    machine::Frame frame = testing_support::last_frame(*dir_ / "data", &border);
    Tmux tmux(player("--virtual-clock"));
    host::CellCanvas canvas(tmux.width(), tmux.height());
    canvas.draw(frame, machine::rgb_of_rgba(border));
    std::string capture;
    EXPECT_TRUE(eventually([&] {
        capture = tmux.capture_with_colours();
        return wrong_cells(capture, canvas) == 0;
    })) << wrong_cells(capture, canvas)
        << " cells wrong of " << canvas.columns() * canvas.rows();
    EXPECT_NE(capture.find("\u2580"), std::string::npos);
    EXPECT_EQ(tmux.awaited_format("#{alternate_on} #{cursor_flag}", "1 0"), "1 0");
    // An arrow's first code ends the final wait.
    tmux.send_keys("Left");
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(tmux.awaited_format("#{alternate_on} #{cursor_flag}", "0 1"), "0 1");
    std::string before = read_text(*dir_ / "before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(settings_after(before), before);
}

TEST_F(TerminalTest, WithoutADisplayTheIntroPlaysInTheTerminal) {
    std::string d = dir_->string();
    Tmux tmux("cd " + d + "/data && env -u DISPLAY -u WAYLAND_DISPLAY " INTRO_PATH "; echo $? > " +
              d + "/status; sleep 60");
    EXPECT_TRUE(eventually([&] { return tmux.format("#{alternate_on}") == "1"; }));
    tmux.send_keys("C-c");
    EXPECT_EQ(status(), 130);
    EXPECT_EQ(tmux.awaited_format("#{alternate_on} #{cursor_flag}", "0 1"), "0 1");
}

TEST_F(TerminalTest, TheTerminalComesBackAsItWasOnEveryWayOut) {
    struct Case {
        const char* how;
        bool stop_first;  // stopped (the terminal given back meanwhile) and continued
        int signal;       // 0: Ctrl-C typed
        int status;
    };
    const Case cases[] = {
        {"Ctrl-C", false, 0, 130},
        {"SIGTERM", false, SIGTERM, 143},
        {"SIGHUP", false, SIGHUP, 129},
        {"SIGSEGV", false, SIGSEGV, 139},  // a crash: given back, then the signal's own end
        {"SIGTSTP, SIGCONT, Ctrl-C", true, 0, 130},
    };
    for (const Case& c : cases) {
        SetUp();
        Tmux tmux(player(""));
        pid_t pid = player_pid();
        ASSERT_GT(pid, 0) << c.how;
        ASSERT_TRUE(eventually([&] { return tmux.format("#{alternate_on}") == "1"; })) << c.how;
        if (c.stop_first) {
            kill(pid, SIGTSTP);
            EXPECT_TRUE(eventually([&] {
                return tmux.format("#{alternate_on} #{cursor_flag}") == "0 1";
            })) << c.how;
            kill(pid, SIGCONT);
            ASSERT_TRUE(eventually([&] { return tmux.format("#{alternate_on}") == "1"; })) << c.how;
        }
        if (c.signal == 0) {
            tmux.send_keys("C-c");
        } else {
            kill(pid, c.signal);
        }
        EXPECT_EQ(status(), c.status) << c.how;
        EXPECT_EQ(tmux.awaited_format("#{alternate_on} #{cursor_flag}", "0 1"), "0 1") << c.how;
        std::string before = read_text(*dir_ / "before");
        EXPECT_FALSE(before.empty()) << c.how;
        EXPECT_EQ(settings_after(before), before) << c.how;
    }
}

// The widest row of a capture, in characters.
size_t widest_row(const std::string& capture) {
    size_t widest = 0, width = 0;
    for (char c : capture) {
        if (c == '\n')
            width = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            widest = std::max(widest, ++width);
    }
    return widest;
}

TEST_F(TerminalTest, AGrownTerminalGetsItsOwnScreenBackWithoutThePicture) {
    Tmux tmux("echo the shell was here; " + player("--from 20"));
    ASSERT_GT(player_pid(), 0);
    ASSERT_EQ(tmux.awaited_format("#{alternate_on}", "1"), "1");
    tmux.resize(160, 50);
    std::string shown;
    ASSERT_TRUE(eventually([&] {
        shown = tmux.capture();
        return widest_row(shown) > 80 && shown.find("\u2580") != std::string::npos;
    })) << shown;
    tmux.send_keys("C-q");
    EXPECT_EQ(status(), 0);
    ASSERT_EQ(tmux.awaited_format("#{alternate_on}", "0"), "0");
    const std::string main_screen = tmux.capture();
    EXPECT_NE(main_screen.find("the shell was here"), std::string::npos) << main_screen;
    EXPECT_EQ(main_screen.find("\u2580"), std::string::npos) << main_screen;
    EXPECT_EQ(main_screen.find("\u2584"), std::string::npos) << main_screen;
}

// Shown nowhere, the player still takes a key of the terminal on its standard input as
// it is typed, Enter or not, and gives the terminal's settings back, also when a signal
// ends it meanwhile.
TEST_F(TerminalTest, HeadlessTheFinalWaitEndsOnAnyKeyOfTheTerminal) {
    struct Case {
        const char* key;  // none: the signal, given to the player alone
        int signal;
        int status;
    };
    const Case cases[] = {
        {"x", 0, 0},
        {nullptr, SIGINT, 130},
        {nullptr, SIGTERM, 143},
        {nullptr, SIGQUIT, 131},
    };
    for (const Case& c : cases) {
        SetUp();
        Tmux tmux(player("--virtual-clock", "--headless"));
        const pid_t pid = player_pid();
        ASSERT_GT(pid, 0);
        // The virtual clock plays the whole presentation at once: the final wait soon.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (c.key != nullptr) {
            tmux.send_keys(c.key);
        } else {
            kill(pid, c.signal);
        }
        EXPECT_EQ(status(), c.status) << c.status;
        std::string before = read_text(*dir_ / "before");
        EXPECT_EQ(settings_after(before), before) << c.status;
    }
}

// Whether process `pid` is stopped.
bool stopped(pid_t pid) {
    std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
}

TEST_F(TerminalTest, ThePlayersControlsUseTheStatusLineAndCtrlZSuspendsAndCtrlQQuits) {
    // Inside the second caption, with its subtitle on.
    std::vector<host::CaptionCue> cues = testing_support::caption_cues(*dir_ / "data");
    ASSERT_EQ(cues.size(), 3u);
    const double from = machine::cycles_to_seconds(cues[1].start) + 0.3;
    Tmux tmux(player("--subtitles --from " + std::to_string(from)));
    pid_t pid = player_pid();
    ASSERT_GT(pid, 0);
    // Keys typed before the terminal is raw are dropped: first the subtitle, then Space.
    ASSERT_TRUE(eventually(
        [&] { return tmux.last_row().find("Soon the eastern sky") != std::string::npos; }));
    // The controls list takes the line; another control closes it, so that what it did shows.
    tmux.send_keys("F1");
    ASSERT_TRUE(eventually(
        [&] { return tmux.last_row().find("Space pause / resume") != std::string::npos; }));
    tmux.send_keys("Space");
    std::string row;
    EXPECT_TRUE(eventually([&] {
        row = tmux.last_row();
        return row.find("PAUSED") != std::string::npos &&
               row.find("Soon the eastern sky began to turn rose") != std::string::npos;
    })) << row;

    // Ctrl+Z gives the terminal back and stops; continued, it takes it again, still paused.
    tmux.send_keys("C-z");
    EXPECT_TRUE(eventually([&] { return stopped(pid); }));
    EXPECT_EQ(tmux.awaited_format("#{alternate_on} #{cursor_flag}", "0 1"), "0 1");
    kill(pid, SIGCONT);
    EXPECT_TRUE(eventually([&] { return tmux.format("#{alternate_on}") == "1"; }));
    EXPECT_FALSE(stopped(pid));

    // S takes the subtitle away; Ctrl+Q ends the program with 0.
    tmux.send_keys("s");
    EXPECT_TRUE(eventually([&] {
        row = tmux.last_row();
        return row.find("subtitles off") != std::string::npos &&
               row.find("Soon the eastern") == std::string::npos;
    })) << row;
    tmux.send_keys("C-q");
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(tmux.awaited_format("#{alternate_on} #{cursor_flag}", "0 1"), "0 1");
    std::string before = read_text(*dir_ / "before");
    EXPECT_EQ(settings_after(before), before);
}

TEST_F(TerminalTest, WatchedDataSaysWhatChangedInTheStatusLineNotOverThePicture) {
    // Named as a modder would, from the directory the player runs in.
    const fs::path mod = *dir_ / "mod";
    fs::create_directories(mod);
    Tmux tmux(player("--watch --data mod --from 20"));
    ASSERT_GT(player_pid(), 0);
    ASSERT_EQ(tmux.awaited_format("#{alternate_on}", "1"), "1");
    // A picture laid over the data: the player plays on from the same moment and says so.
    fs::copy_file(*dir_ / "data" / "op2001.scr", mod / "op2001.scr");
    const std::regex note("mod/op2001\\.scr: note: added; playing again from 2[0-9]\\.");
    std::string row;
    EXPECT_TRUE(eventually([&] {
        row = tmux.last_row();
        return std::regex_search(row, note);
    })) << row;
    std::istringstream rows(tmux.capture_with_colours());
    std::string line;
    int saying = 0;
    while (std::getline(rows, line)) saying += line.find("note: added") != std::string::npos;
    EXPECT_EQ(saying, 1) << "the message is written over the picture too";
    // Paused, the files are still looked at, and a change plays again at the same moment.
    tmux.send_keys("Space");
    EXPECT_TRUE(eventually([&] { return tmux.last_row().find("PAUSED") != std::string::npos; }));
    fs::remove(mod / "op2001.scr");
    EXPECT_TRUE(eventually([&] {
        row = tmux.last_row();
        return row.find("PAUSED") != std::string::npos &&
               row.find("mod/op2001.scr: note: removed; playing again from") != std::string::npos;
    })) << row;
    tmux.send_keys("C-q");
    EXPECT_EQ(status(), 0);
    fs::remove_all(mod);
}

TEST_F(TerminalTest, WatchedFaultsOfTextsAndOfOddlyNamedDataShowInTheStatusLineEscaped) {
    // A directory whose name would set the terminal's title if it were written as it is.
    const fs::path mod = *dir_ / "m\x1b]2;T\x07";
    fs::create_directories(mod);
    const fs::path texts = *dir_ / "t.json";
    std::ofstream(texts) << "{}";
    const std::string title = Tmux("true").format("#{pane_title}");
    Tmux tmux("export MOD=\"$(printf '%s/m\\033]2;T\\007' " + dir_->string() + ")\"; " +
              player("--watch --texts " + texts.string() + " --data \"$MOD\" --from 20"));
    ASSERT_GT(player_pid(), 0);
    ASSERT_EQ(tmux.awaited_format("#{alternate_on}", "1"), "1");
    const struct {
        const char* change;
        std::function<void()> make;
        std::string shown;
    } cases[] = {
        {"a texts file naming no text", [&] { std::ofstream(texts) << "{\"nope\": \"\"}"; },
         "t.json: there is no text"},
        {"a picture cut short in the oddly named directory",
         [&] {
             synthetic::write_file(mod / "op2001.scr", {1, 2, 3});
         },
         "m\\x1b]2;T\\x07/op2001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        std::string row;
        EXPECT_TRUE(eventually([&] {
            row = tmux.last_row();
            return row.find(c.shown) != std::string::npos;
        })) << row;
    }
    EXPECT_NE(tmux.format("#{pane_title}"), "T");
    tmux.send_keys("C-q");
    EXPECT_EQ(status(), 0);
}

TEST_F(TerminalTest, TerminalRefusesWhenStandardOutputIsNoTerminal) {
    testing_support::ProcessResult result = testing_support::run_command(
        std::string(INTRO_TOOL_PATH) + " play --terminal --data " + (*dir_ / "data").string() +
        " > /dev/null 2>&1 < /dev/null; echo $?");
    EXPECT_EQ(result.out, "1\n");
}

}  // namespace
