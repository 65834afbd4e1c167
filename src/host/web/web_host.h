// Plays the machine inside a browser page. The program runs as one straight call
// that the page suspends and resumes (Asyncify): every wait of the machine hands the
// browser its event loop until the wait is over, so the page keeps drawing frames
// and taking keys while the program busy-waits on the tick count.
//
// The page (player.js) presents the screen on animation frames through `web_frame`
// and delivers keys through `web_key`; this side sleeps, asks for a frame when the
// screen changed and reports the presentation's state.
#pragma once

#include <functional>

#include "machine/machine.h"

namespace host {

class WebHost final : public machine::Host {
  public:
    // `screen_changed` tells whether the screen differs from the one last presented;
    // when it does, each wait asks the page for an animation frame. A page whose
    // screen stands still runs no frames at all.
    explicit WebHost(std::function<bool()> screen_changed)
        : screen_changed_(std::move(screen_changed)) {}
    void idle(machine::Machine& machine, machine::Cycles deadline) override;
    void await_key(machine::Machine& machine) override;
    // The machine's clock when the program last began to wait. The page only runs
    // while the program waits, so every screen it sees is the program's screen of
    // that moment, however late the page's frame came.
    machine::Cycles waiting_since() const { return waiting_since_; }

  private:
    std::function<bool()> screen_changed_;
    machine::Cycles waiting_since_ = 0;
};

// Tells the page what the presentation is doing: "loading", "playing",
// "awaiting key", "over" or "failed" (with the faults, one per line, in `detail`).
void report_state(const char* state, const char* detail = "");

// Fetches each named file from the page's data/ folder into `directory` of the
// program's file system. A file that cannot be fetched is left out, so that the
// loaders report it as missing.
void fetch_data_files(const char* directory);

// Suspends the program until the page asks to play again.
void await_replay();

}  // namespace host
