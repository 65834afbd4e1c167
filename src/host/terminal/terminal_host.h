// Shows the machine in the terminal, in colour half-block cells scaled to fit, and reads
// its keys. The terminal is taken over at the program's first wait (so a program that
// stops while loading leaves it untouched) and given back when the host goes.
//
// Waits sleep in poll() on the keyboard and the signals until the wait's end, or until
// the next frame is due when the screen changed since it was last shown; frames go out
// at most 60 times a second, one write each, with only the cells that changed. Ctrl-C,
// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program from its next wait; SIGWINCH fits
// the picture to the new size; a stop (SIGTSTP) gives the terminal back until the
// process continues.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "host/common/signal_pipe.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/cell_fit.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_mode.h"
#include "machine/machine.h"
#include "machine/render.h"

namespace host {

class TerminalHost final : public machine::Host {
  public:
    TerminalHost(int input_fd, int output_fd, ColourDepth depth);
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    void idle(machine::Machine& machine, machine::Cycles deadline) override;
    void await_key(machine::Machine& machine) override;

  private:
    using TimePoint = std::chrono::steady_clock::time_point;

    void start();
    void fit_to_terminal();
    bool frame_waiting(const machine::Machine& machine) const;
    TimePoint next_frame_time() const;
    void present(machine::Machine& machine);
    // Sleeps until input, a signal or `until` (none: no limit), and acts on what came.
    void wait(machine::Machine& machine, std::optional<TimePoint> until);
    void read_input(machine::Machine& machine);
    void handle_signal(int signal_number);
    void write_out(std::string_view bytes);

    int input_fd_;
    int output_fd_;
    TerminalMode mode_;
    CellEncoder encoder_;
    std::unique_ptr<SignalPipe> signals_;
    std::unique_ptr<CellCanvas> canvas_;
    TerminalKeys keys_;
    std::optional<TimePoint> escape_deadline_;
    bool input_open_ = true;
    bool redraw_ = true;
    std::optional<machine::VgaVersion> shown_;
    std::optional<TimePoint> last_frame_;
    machine::Frame frame_{};
};

}  // namespace host
