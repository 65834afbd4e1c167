// Shows the machine in the terminal, in colour half-block cells scaled to fit, and reads
// its keys. The terminal is taken over at the program's first wait (so a program that
// stops while loading leaves it untouched) and given back when the host goes.
//
// Waits sleep in poll() on the keyboard and the signals until the wait's end, or until
// the next frame is due when the screen changed since it was last shown; frames go out
// at most 60 times a second, one write each, with only the cells that changed. Ctrl-C,
// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program from its next wait, Ctrl+Q too with
// status 0; SIGWINCH fits the picture to the new size; a stop (Ctrl+Z or SIGTSTP) gives
// the terminal back until the process continues. In the player the last row is a
// status line for the display, the subtitles and the hint.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "host/common/player.h"
#include "host/common/player_overlay.h"
#include "host/common/signal_pipe.h"
#include "host/common/terminal_mode.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/cell_fit.h"
#include "host/terminal/terminal_keys.h"
#include "machine/machine.h"
#include "machine/render.h"

namespace host {

class TerminalHost final : public machine::Host {
  public:
    TerminalHost(int input_fd, int output_fd, ColourDepth depth, PlayerShow show = {});
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // Gives the terminal the player's controls over the machine `player` drives, and a
    // status line under the picture for its display and subtitles.
    void set_player(Player* player) {
        player_ = player;
        overlay_ = PlayerOverlay(show_, player != nullptr);
    }

    void idle(machine::Machine& machine, machine::Cycles deadline) override;
    void await_key(machine::Machine& machine) override;

    // Where the player's own messages go while the terminal shows the picture: each
    // line into the status line for a while (written to standard error there would land
    // on the picture). Without the player's display they go to standard error.
    std::ostream& messages() { return messages_; }

  private:
    // Hands each whole line written to it on.
    class LineSink final : public std::streambuf {
      public:
        explicit LineSink(TerminalHost& host) : host_(host) {}

      protected:
        int overflow(int c) override;

      private:
        TerminalHost& host_;
        std::string line_;
    };
    void notice(const std::string& said);

    using TimePoint = std::chrono::steady_clock::time_point;

    void start();
    void fit_to_terminal();
    bool frame_waiting(const machine::Machine& machine) const;
    TimePoint next_frame_time() const;
    void present(machine::Machine& machine);
    // Sleeps until input, a signal or `until` (none: no limit), and acts on what came.
    void wait(machine::Machine& machine, std::optional<TimePoint> until);
    void read_input(machine::Machine& machine);
    void take_typed(machine::Machine& machine);
    void handle_signal(int signal_number);
    void suspend();
    // The terminal's key, the player's, or the program's.
    void key_typed(machine::Machine& machine, DosKey key);
    // The status line as it should read now; written when it changed.
    std::string status_text(const machine::Machine& machine, TimePoint now) const;
    void update_status(const machine::Machine& machine);
    // When the status line next changes by itself.
    std::optional<TimePoint> status_due(TimePoint now) const;
    int picture_rows(int rows) const { return player_ != nullptr ? std::max(rows - 1, 1) : rows; }
    void write_out(std::string_view bytes);

    int input_fd_;
    int output_fd_;
    TerminalMode mode_;
    CellEncoder encoder_;
    std::unique_ptr<SignalPipe> signals_;
    std::unique_ptr<CellCanvas> canvas_;
    TerminalKeys keys_;
    std::deque<DosKey> typed_;  // read, and yet to act
    std::optional<TimePoint> escape_deadline_;
    bool input_open_ = true;
    bool redraw_ = true;
    std::optional<machine::VgaVersion> shown_;
    std::optional<TimePoint> last_frame_;
    PlayerShow show_;
    Player* player_ = nullptr;
    int shown_plays_ = 0;
    int terminal_rows_ = 0;
    bool resume_on_continue_ = false;
    PlayerOverlay overlay_{show_, false};
    std::optional<std::string> status_shown_;
    machine::Frame frame_{};
    LineSink sink_{*this};
    std::ostream messages_{&sink_};
};

}  // namespace host
