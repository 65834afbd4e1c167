// The terminal player's side of the machine: one write for each frame, only when the
// screen changed, fitted again on a resize, given back for a stop and taken once on
// continuing, keys into the type-ahead buffer, and the ways its waits end the program. The
// "terminal" is a packet socket, so that each write arrives as one packet.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/common/program_end.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/cell_fit.h"
#include "host/terminal/terminal_host.h"
#include "machine/machine.h"
#include "machine/render.h"
#include "machine/shown_text.h"
#include "support/cell_screen.h"

namespace {

using testing_support::CellScreen;

constexpr std::string_view TAKE_OVER = "\x1b[?1049h\x1b[?25l";
constexpr std::string_view GIVE_BACK = "\x1b[?2026l\x1b[0m\x1b[2J\x1b[?25h\x1b[?1049l";

class TerminalHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("COLUMNS", "80", 1);
        setenv("LINES", "24", 1);
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, output_), 0);
        ASSERT_EQ(pipe(input_), 0);
        fcntl(output_[1], F_SETFL, O_NONBLOCK);
        machine_ = machine::Machine::virtual_machine();
        machine_->vga().set_mode(machine::MODE_PLANAR_320X200);
        const uint8_t identity[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
        machine_->vga().set_palette_registers(identity);
        machine_->vga().set_colour_register(15, 63, 40, 10);
        host_.emplace(input_[0], output_[0], host::ColourDepth::TrueColour);
        machine_->set_host(&*host_);
    }
    void TearDown() override {
        host_.reset();
        for (int fd : {output_[0], output_[1], input_[0], input_[1]})
            if (fd >= 0) close(fd);
        unsetenv("COLUMNS");
        unsetenv("LINES");
    }

    // The writes that arrived since the last call.
    std::vector<std::string> writes() {
        std::vector<std::string> got;
        std::string packet(1 << 20, '\0');
        for (;;) {
            ssize_t size = recv(output_[1], packet.data(), packet.size(), 0);
            if (size < 0) break;
            got.push_back(packet.substr(0, static_cast<size_t>(size)));
        }
        return got;
    }
    // The program's wait for a key once standard input has ended: it shows the screen
    // as it is and returns.
    void final_wait() {
        close(input_[1]);
        input_[1] = -1;
        host_->await_key(*machine_);
    }
    void idle() { machine_->idle_until(machine_->now() + 1000); }
    void type(std::string_view bytes) {
        ASSERT_EQ(write(input_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void draw_bar(uint16_t offset) {
        for (int row = 0; row < 20; ++row)
            machine_->vga().write_byte(static_cast<uint16_t>(offset + row * machine::ROW_BYTES),
                                       0xFF);
    }
    // The screen as the cells of a terminal of that size should show it.
    host::CellCanvas expected(int columns, int rows) {
        machine::Frame frame{};
        machine::render_screen(machine_->vga(), frame);
        host::CellCanvas canvas(columns, rows);
        canvas.draw(frame, machine::rgb_of_rgba(machine::border_colour(machine_->vga())));
        return canvas;
    }
    static void expect_shows(const CellScreen& screen, const host::CellCanvas& canvas) {
        for (int row = 0; row < canvas.rows(); ++row) {
            for (int column = 0; column < canvas.columns(); ++column) {
                ASSERT_EQ(screen.top(column, row), canvas.pixel(column, 2 * row))
                    << column << "," << row;
                ASSERT_EQ(screen.bottom(column, row), canvas.pixel(column, 2 * row + 1))
                    << column << "," << row;
            }
        }
    }

    int output_[2] = {-1, -1};
    int input_[2] = {-1, -1};
    std::unique_ptr<machine::Machine> machine_;
    std::optional<host::TerminalHost> host_;
};

TEST_F(TerminalHostTest, EachFrameIsOneWriteOfTheCellsThatChanged) {
    draw_bar(1000);
    idle();
    std::vector<std::string> first = writes();
    // Taking the terminal over, then the first frame whole.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], TAKE_OVER);
    ASSERT_TRUE(first[1].starts_with(host::BEGIN_UPDATE));
    ASSERT_TRUE(first[1].ends_with(host::END_UPDATE));
    CellScreen screen(80, 24);
    screen.apply(first[1]);
    EXPECT_EQ(screen.cells_written(), 80 * 24);
    expect_shows(screen, expected(80, 24));

    // Nothing changed: nothing written, however often the program waits.
    for (int i = 0; i < 5; ++i) idle();
    EXPECT_TRUE(writes().empty());

    // A change shows, in the frame of the final wait.
    draw_bar(5000);
    final_wait();
    std::vector<std::string> second = writes();
    ASSERT_EQ(second.size(), 1u);
    screen.apply(second[0]);
    EXPECT_GT(screen.cells_written(), 0);
    EXPECT_LT(screen.cells_written(), 80 * 24 / 4);
    expect_shows(screen, expected(80, 24));

    host_.reset();
    EXPECT_EQ(writes(), std::vector<std::string>{std::string(GIVE_BACK)});
}

TEST_F(TerminalHostTest, AResizeDrawsEveryCellAgainAtTheNewSize) {
    draw_bar(1000);
    idle();
    writes();
    setenv("COLUMNS", "100", 1);
    setenv("LINES", "30", 1);
    raise(SIGWINCH);
    final_wait();
    std::vector<std::string> got = writes();
    ASSERT_EQ(got.size(), 1u);
    CellScreen screen(100, 30);
    screen.apply(got[0]);
    EXPECT_EQ(screen.cells_written(), 100 * 30);
    expect_shows(screen, expected(100, 30));
}

// In a child process, so that the stop stops only the child.
TEST_F(TerminalHostTest, AStopGivesTheTerminalBackAndTheContinueTakesItOnce) {
    draw_bar(1000);
    idle();
    writes();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            raise(SIGTSTP);
            idle();
            final_wait();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    // The child's final wait ends when its input does.
    close(input_[1]);
    input_[1] = -1;
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(writes(), std::vector<std::string>{std::string(GIVE_BACK)});

    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Taken once, then every cell drawn again.
    std::vector<std::string> got = writes();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], TAKE_OVER);
    CellScreen screen(80, 24);
    screen.apply(got[1]);
    EXPECT_EQ(screen.cells_written(), 80 * 24);
    expect_shows(screen, expected(80, 24));
}

TEST_F(TerminalHostTest, KeysGoToTheTypeAheadBuffer) {
    idle();
    type("\x1b[Aq");
    idle();
    machine::Keyboard& keyboard = machine_->keyboard();
    EXPECT_EQ(keyboard.take_character(), 0);
    EXPECT_EQ(keyboard.take_character(), 0x48);
    EXPECT_EQ(keyboard.take_character(), 'q');
    // A lone ESC is the Escape key once nothing follows it.
    type("\x1b");
    host_->await_key(*machine_);
    EXPECT_EQ(keyboard.take_character(), 0x1B);
}

TEST_F(TerminalHostTest, CtrlCAndSignalsEndTheProgramFromItsWait) {
    struct Case {
        const char* how;
        int status;
    };
    for (Case c :
         {Case{"Ctrl-C", 130}, Case{"SIGINT", 130}, Case{"SIGTERM", 143}, Case{"SIGHUP", 129}}) {
        idle();
        std::string how = c.how;
        if (how == "Ctrl-C") type("\x03");
        if (how == "SIGINT") raise(SIGINT);
        if (how == "SIGTERM") raise(SIGTERM);
        if (how == "SIGHUP") raise(SIGHUP);
        try {
            idle();
            ADD_FAILURE() << how << " did not end the program";
        } catch (const host::ProgramEnded& end) {
            EXPECT_EQ(end.status, c.status) << how;
        }
    }
}

}  // namespace

namespace {

TEST(ShownText, ControlCharactersAreEscapedAndEverythingElseKept) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain/op1001.scr", "plain/op1001.scr"},
        {"x\x1b]2;T\x07", "x\\x1b]2;T\\x07"},
        {"tab\tnew\nline\r\x7f", "tab\\x09new\\x0aline\\x0d\\x7f"},
        {"m\xc3\xbcll", "m\xc3\xbcll"},  // UTF-8 as it is
        {"csi\xc2\x9b"
         "2J",
         "csi\\xc2\\x9b2J"},  // a C1 control in UTF-8
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
        {"end\xc2", "end\xc2"},
    };
    for (const auto& c : cases) EXPECT_EQ(machine::without_controls(c.text), c.shown) << c.text;
}

}  // namespace
