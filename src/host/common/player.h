// What every player a person drives shares: pausing the machine's clock, seeking,
// stepping a frame, and knowing which caption is shown.
//
// A seek plays the presentation again from the start on the virtual clock up to the
// moment sought (the whole presentation takes milliseconds that way) and goes on in
// real time from there, so what is shown is exactly the screen of that moment. The
// host asks for a control from inside one of the program's waits, on the program's
// own thread; a seek unwinds the presentation with `Seek`, which `run` catches to
// start it again.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "host/common/player_keys.h"
#include "host/common/subtitles.h"
#include "machine/machine.h"
#include "machine/player_clock.h"

namespace host {

enum class PlayerControl { TogglePause, Back, Forward, Restart, FrameStep };

// The player's control a key gives, if it is one.
std::optional<PlayerControl> player_control(KeyAction action);

// How far Left and Right seek, and how far a frame step goes.
inline constexpr machine::Cycles SEEK_STEP = 5 * machine::PIT_HZ;
inline constexpr machine::Cycles FRAME_STEP = machine::PIT_HZ / 60;

// Unwinds the presentation from a wait so that it plays again up to `to`.
struct Seek {
    machine::Cycles to;
};

class Player {
  public:
    // `length` is when the final wait begins; seeks go no further.
    Player(machine::Machine& machine, machine::Cycles length);

    // Runs `program` (the presentation on the machine) from `from`, again from the start
    // for every seek, and returns its result.
    int run(machine::Cycles from, const std::function<int()>& program);

    // The seek it asks for, if any; else it is done. Call `apply` from a wait, which
    // throws `Seek` for a seek.
    std::optional<machine::Cycles> seek_target(PlayerControl control) const;
    void apply(PlayerControl control);

    bool paused() const { return clock_->paused(); }
    // The clock of the play now: a host's waits go by it.
    machine::PlayerClock* clock() { return clock_; }
    // How long a paused wait lasts at most (none: until a key), for a host around the
    // hosts that must look at something while paused.
    std::optional<std::chrono::nanoseconds> hold_for() const { return hold_for_; }
    void set_hold_for(std::optional<std::chrono::nanoseconds> most) { hold_for_ = most; }
    // Still playing the way up to a moment sought, on the virtual clock.
    bool catching_up() const { return clock_->catching_up(); }
    machine::Cycles position() const { return machine_.now(); }
    machine::Cycles length() const { return length_; }
    // Counts the plays from the start, one more for each seek: a host that keeps what
    // it last showed of the machine forgets it when this changes.
    int plays() const { return plays_; }
    const CaptionWatcher& captions() const { return captions_; }

  private:
    machine::Machine& machine_;
    machine::Cycles length_;
    machine::PlayerClock* clock_ = nullptr;
    CaptionWatcher captions_;
    int plays_ = 0;
    std::optional<std::chrono::nanoseconds> hold_for_;
};

}  // namespace host
