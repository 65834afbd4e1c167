// The signals that end a program on request rather than on a fault. Whatever a program
// changed outside itself (a terminal's settings, a temporary beside its target) is put
// right when one of them comes, and the signal then ends the program as it would have.
#pragma once

#include <algorithm>
#include <array>
#include <csignal>

namespace host {

// From the keyboard (Ctrl-C, Ctrl-\), from a terminal that closed, or from another program.
inline constexpr std::array<int, 4> ENDING_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// For a program that writes, SIGPIPE too: a reader that went away
// (`record x.mp4 2>&1 | head -1`) ends it as surely as SIGTERM does.
inline constexpr std::array<int, ENDING_SIGNALS.size() + 1> WRITER_ENDING_SIGNALS = [] {
    std::array<int, ENDING_SIGNALS.size() + 1> all{};
    std::ranges::copy(ENDING_SIGNALS, all.begin());
    all.back() = SIGPIPE;
    return all;
}();

}  // namespace host
