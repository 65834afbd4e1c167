// How a host's wait for the program goes on, the same for every host: on the way to a
// moment sought the time only jumps; at its moment (or on a virtual clock) the wait is
// over; paused, the time stands still until a key or control comes; else the host
// sleeps until the moment, waking for keys.
#pragma once

#include <chrono>
#include <optional>

#include "machine/machine.h"
#include "machine/player_clock.h"

namespace host {

enum class WaitNext {
    Jump,   // catching up: nothing is shown or taken
    Over,   // the moment has come
    Hold,   // paused
    Sleep,  // playing
};

struct WaitStep {
    WaitNext next = WaitNext::Over;
    // How long to sleep; for Hold, none: until a key or control comes, else how long a
    // paused wait lasts before the host returns to the program (which asks again).
    std::optional<std::chrono::nanoseconds> left;
};

// `clock`: the player's clock, if the machine runs on one; `hold_for`: how long a
// paused wait lasts at most, if it may not last for ever.
WaitStep next_wait_step(machine::Machine& machine, machine::PlayerClock* clock,
                        machine::Cycles deadline,
                        std::optional<std::chrono::nanoseconds> hold_for = std::nullopt);

}  // namespace host
