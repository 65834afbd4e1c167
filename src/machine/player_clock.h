// The clock of a player that a person drives: virtual up to the moment playing
// starts from (everything before it drawn as fast as it can be), then real time that
// can be paused. Paused, the time stands still, so the tick count does not advance and
// every wait lasts until the player goes on; a frame step moves the still moment on.
#pragma once

#include <optional>

#include "machine/clock.h"

namespace machine {

class PlayerClock final : public Clock {
  public:
    // Starts playing at `start`; `paused` stops the time there once it is reached.
    explicit PlayerClock(Cycles start = 0, bool paused = false) : start_(start), paused_(paused) {}

    Cycles now() const override { return real_ ? real_->now() : still_; }
    // While catching up, time jumps; playing, it sleeps; paused, it returns at once
    // with the time unchanged: the host waits for the person instead.
    void idle_until(Cycles deadline) override;
    // All of `idle_until` but the sleep, for a host that lets real time pass itself (a
    // browser page cannot sleep): true when playing and `deadline` is still to come.
    bool advance_to(Cycles deadline);
    bool is_virtual() const override { return !started_; }

    bool catching_up() const { return !started_; }
    bool paused() const { return paused_; }
    void pause();
    void resume();
    // Paused and playing: the still moment moves on by `cycles`.
    void step(Cycles cycles);

  private:
    Cycles start_;
    bool paused_;
    bool started_ = false;
    // The time while catching up or paused.
    Cycles still_ = 0;
    // The time while playing.
    std::optional<RealClock> real_;
};

}  // namespace machine
