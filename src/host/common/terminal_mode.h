// Takes the terminal over for the presentation and gives it back exactly as it was.
//
// Taking the whole terminal saves the keyboard's settings and switches them to raw (no
// echo, no line editing, no signals from keys: Ctrl-C arrives as a byte), enters the
// alternate screen and hides the cursor; its owner watches the signals that end the
// program itself. Taking only the keys hands each key over as it is typed (no line to
// finish with Enter, no echo), leaves the screen and Ctrl-C as they are, and gives the
// settings back when one of the ending signals it is given comes, before the signal
// ends the program. Giving back ends any unfinished update, resets the colours, shows
// the cursor and leaves the alternate screen (when they were taken), and restores the
// saved settings. It happens when the object goes, at exit, and from a handler for the
// signals that end a process on a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT),
// which then lets the signal take its course.
#pragma once

#include <csignal>
#include <span>
#include <vector>

namespace host {

class TerminalMode {
  public:
    // Only the keys of `input_fd`, when it is a terminal.
    struct KeysOnly {
        std::span<const int> ending_signals;
    };

    TerminalMode(int input_fd, int output_fd);
    TerminalMode(int input_fd, KeysOnly keys);
    ~TerminalMode();
    TerminalMode(const TerminalMode&) = delete;
    TerminalMode& operator=(const TerminalMode&) = delete;

    // Again while taken, sets the settings and the screen once more (after the process
    // was stopped and continued).
    void take_over();
    void give_back();

  private:
    struct Replaced {
        int signal;
        struct sigaction action;
    };
    std::span<const int> ending_signals_;
    std::vector<Replaced> replaced_;
};

}  // namespace host
