// Takes the terminal over for the presentation and gives it back exactly as it was.
//
// Taking over saves the keyboard's settings and switches them to raw (no echo, no line
// editing, no signals from keys: Ctrl-C arrives as a byte), enters the alternate screen
// and hides the cursor. Giving back ends any unfinished update, resets the colours,
// shows the cursor, leaves the alternate screen and restores the saved settings. It
// happens when the object goes, at exit, and from a handler for the signals that end a
// process on a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), which then lets the
// signal take its course.
#pragma once

namespace host {

class TerminalMode {
  public:
    TerminalMode(int input_fd, int output_fd);
    ~TerminalMode();
    TerminalMode(const TerminalMode&) = delete;
    TerminalMode& operator=(const TerminalMode&) = delete;

    // Again while taken, sets the raw settings and the screen once more (after the
    // process was stopped and continued).
    void take_over();
    void give_back();
};

}  // namespace host
