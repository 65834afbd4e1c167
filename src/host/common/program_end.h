// How a host ends the program from inside one of its waits: the window was closed, or a
// signal asked the program to stop. It unwinds the presentation's own calls back to
// whoever started it, which then exits with `status`.
#pragma once

namespace host {

struct ProgramEnded {
    int status;
};

// The exit status a shell reports for a program ended by `signal_number`.
constexpr int status_for_signal(int signal_number) {
    return 128 + signal_number;
}

}  // namespace host
