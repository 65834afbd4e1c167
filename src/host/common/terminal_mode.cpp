#include "host/common/terminal_mode.h"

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
// Clears the alternate screen before leaving it: a terminal that has grown meanwhile may
// otherwise carry its full-width rows over into the screen it gives back.
constexpr char GIVE_BACK[] = "\x1b[?2026l\x1b[0m\x1b[2J\x1b[?25h\x1b[?1049l";
constexpr std::array<int, 5> FAULT_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What giving back needs, kept where a signal handler can reach it.
struct Saved {
    int input_fd = -1;
    int output_fd = -1;  // -1: only the keys are taken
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
    if (saved.output_fd >= 0) write_all(saved.output_fd, GIVE_BACK, sizeof GIVE_BACK - 1);
    if (saved.has_settings) tcsetattr(saved.input_fd, TCSADRAIN, &saved.settings);
}

// Gives the terminal back, then lets the signal take its course.
void give_back_and_end(int signal_number) {
    int saved_errno = errno;
    restore_terminal();
    errno = saved_errno;
    // The default action: for a fault, returning would re-run the faulting instruction.
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

// Raw for the whole terminal, or each key as it is typed for the keys alone.
termios taken_settings(const termios& settings, bool keys_only) {
    termios taken = settings;
    if (keys_only) {
        taken.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    } else {
        taken.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                                ICRNL | IXON);
        taken.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    }
    taken.c_cc[VMIN] = 1;
    taken.c_cc[VTIME] = 0;
    return taken;
}

void install_fault_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal_number : FAULT_SIGNALS) {
        struct sigaction action {};
        action.sa_handler = give_back_and_end;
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

TerminalMode::TerminalMode(int input_fd, KeysOnly keys) : ending_signals_(keys.ending_signals) {
    saved.input_fd = input_fd;
    saved.output_fd = -1;
}

TerminalMode::~TerminalMode() {
    give_back();
}

void TerminalMode::take_over() {
    const bool keys_only = saved.output_fd < 0;
    if (!saved.taken) {
        if (keys_only && !isatty(saved.input_fd)) return;
        install_fault_handlers();
        saved.has_settings = tcgetattr(saved.input_fd, &saved.settings) == 0;
        if (keys_only && !saved.has_settings) return;
        for (int signal_number : ending_signals_) {
            struct sigaction action {};
            action.sa_handler = give_back_and_end;
            sigemptyset(&action.sa_mask);
            Replaced replaced{signal_number, {}};
            if (sigaction(signal_number, &action, &replaced.action) == 0)
                replaced_.push_back(replaced);
        }
    }
    // Taken already (the process was stopped and continued): whoever had the terminal
    // meanwhile may have changed it, so the settings and the screen go in again.
    if (saved.has_settings) {
        termios taken = taken_settings(saved.settings, keys_only);
        tcsetattr(saved.input_fd, TCSADRAIN, &taken);
    }
    saved.taken = 1;
    if (!keys_only) write_all(saved.output_fd, TAKE_OVER, sizeof TAKE_OVER - 1);
}

void TerminalMode::give_back() {
    restore_terminal();
    for (const Replaced& replaced : replaced_)
        sigaction(replaced.signal, &replaced.action, nullptr);
    replaced_.clear();
}

}  // namespace host
