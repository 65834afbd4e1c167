/*
 * Runs in two phases: jumps of `still_` until the start is reached, then a RealClock that exists
 * only while time runs.
 */
#include "machine/player_clock.h"

namespace machine {

void PlayerClock::idle_until(Cycles deadline) {
    if (advance_to(deadline)) real_->idle_until(deadline);
}

bool PlayerClock::advance_to(Cycles deadline) {
    if (!started_) {
        if (deadline < start_) {
            // The maximum keeps a past deadline from turning time back.
            still_ = std::max(still_, deadline);
            return false;
        }
        still_ = start_;
        started_ = true;
        if (!paused_) real_.emplace(start_);
    }
    return real_ && real_->now() < deadline;
}

void PlayerClock::pause() {
    if (paused_) return;
    paused_ = true;
    // Read before the reset below discards the running clock.
    if (real_) still_ = real_->now();
    real_.reset();
}

void PlayerClock::resume() {
    if (!paused_) return;
    paused_ = false;
    // Before the start only the flag changes; advance_to creates the clock later.
    if (started_) real_.emplace(still_);
}

void PlayerClock::step(Cycles cycles) {
    if (paused_ && started_ && cycles > 0) still_ += cycles;
}

}  // namespace machine
