#include "host/common/player.h"

#include <algorithm>
#include <memory>

#include "host/common/step_trace.h"
#include "system/display/step_hook.h"

namespace host {

Player::Player(machine::Machine& machine, machine::Cycles length)
    : machine_(machine), length_(length), captions_(machine) {
    auto clock = std::make_unique<machine::PlayerClock>(0);
    // Taken before the move, which leaves the unique_ptr empty.
    clock_ = clock.get();
    machine_.restart(std::move(clock));
}

int Player::run(machine::Cycles from, const std::function<int()>& program) {
    machine::Cycles start = from;
    bool paused = false;
    for (;;) {
        auto clock = std::make_unique<machine::PlayerClock>(start, paused);
        clock_ = clock.get();
        machine_.restart(std::move(clock));
        captions_.reset();
        // A play from the start stands in no step. The one a seek unwound may leave the
        // depth of the steps it was in: GCC 12 at -O3 drops the depth's decrement on one
        // unwinding path of a nested step, and a step at any depth is reported to no one.
        step_depth = 0;
        ++plays_;
        WatchSteps watch(captions_);
        try {
            return program();
        } catch (const Seek& seek) {
            start = seek.to;
            paused = clock_->paused();
        }
    }
}

std::optional<PlayerControl> player_control(KeyAction action) {
    switch (action) {
        case KeyAction::TogglePause:
            return PlayerControl::TogglePause;
        case KeyAction::Back:
            return PlayerControl::Back;
        case KeyAction::Forward:
            return PlayerControl::Forward;
        case KeyAction::Restart:
            return PlayerControl::Restart;
        case KeyAction::FrameStep:
            return PlayerControl::FrameStep;
        default:
            return std::nullopt;
    }
}

std::optional<machine::Cycles> Player::seek_target(PlayerControl control) const {
    machine::Cycles now = position();
    switch (control) {
        case PlayerControl::Back:
            return std::max<machine::Cycles>(0, now - SEEK_STEP);
        case PlayerControl::Forward:
            // Past the end, forward stays put instead of jumping back: with length 100, position
            // 120 and a step of 10, the result is 120.
            return std::min(std::max(length_, now), now + SEEK_STEP);
        case PlayerControl::Restart:
            return 0;
        case PlayerControl::TogglePause:
        case PlayerControl::FrameStep:
            break;
    }
    return std::nullopt;
}

void Player::apply(PlayerControl control) {
    // The throw leaves the function, so the code below sees only the controls without a target.
    if (auto target = seek_target(control)) throw Seek{*target};
    if (control == PlayerControl::TogglePause) {
        if (clock_->paused()) {
            clock_->resume();
        } else {
            clock_->pause();
        }
    } else if (control == PlayerControl::FrameStep) {
        clock_->step(FRAME_STEP);
    }
}

}  // namespace host
