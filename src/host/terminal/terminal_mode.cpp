#include "host/terminal/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

constexpr char TAKE_OVER[] = "\x1b[?1049h\x1b[?25l";
constexpr char GIVE_BACK[] = "\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr std::array<int, 5> FAULT_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What giving back needs, kept where a signal handler can reach it.
struct Saved {
    int input_fd = -1;
    int output_fd = -1;
    bool has_settings = false;
    termios settings{};
    volatile sig_atomic_t taken = 0;
};
Saved saved;

// Only async-signal-safe calls: it runs from the fault handler too.
void write_all(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t wrote = write(fd, bytes, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        bytes += wrote;
        size -= static_cast<size_t>(wrote);
    }
}

void restore_terminal() {
    if (!saved.taken) return;
    saved.taken = 0;
    write_all(saved.output_fd, GIVE_BACK, sizeof GIVE_BACK - 1);
    if (saved.has_settings) tcsetattr(saved.input_fd, TCSADRAIN, &saved.settings);
}

void on_fault(int signal_number) {
    int saved_errno = errno;
    restore_terminal();
    errno = saved_errno;
    // The default action: for a fault, returning re-runs the faulting instruction.
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void install_fault_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal_number : FAULT_SIGNALS) {
        struct sigaction action {};
        action.sa_handler = on_fault;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        sigaction(signal_number, &action, nullptr);
    }
    std::atexit(restore_terminal);
}

}  // namespace

TerminalMode::TerminalMode(int input_fd, int output_fd) {
    saved.input_fd = input_fd;
    saved.output_fd = output_fd;
}

TerminalMode::~TerminalMode() {
    give_back();
}

void TerminalMode::take_over() {
    if (!saved.taken) {
        install_fault_handlers();
        saved.has_settings = tcgetattr(saved.input_fd, &saved.settings) == 0;
    }
    // Taken already (the process was stopped and continued): whoever had the terminal
    // meanwhile may have changed it, so the raw settings and the screen go in again.
    if (saved.has_settings) {
        termios raw = saved.settings;
        raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                              ICRNL | IXON);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(saved.input_fd, TCSADRAIN, &raw);
    }
    saved.taken = 1;
    write_all(saved.output_fd, TAKE_OVER, sizeof TAKE_OVER - 1);
}

void TerminalMode::give_back() {
    restore_terminal();
}

}  // namespace host
