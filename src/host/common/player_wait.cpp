/*
 * Decides one step of a wait from the clock's state, leaving the sleeping and key handling to the
 * host.
 */
#include "host/common/player_wait.h"

namespace host {

WaitStep next_wait_step(machine::Machine& machine, machine::PlayerClock* clock,
                        machine::Cycles deadline,
                        std::optional<std::chrono::nanoseconds> hold_for) {
    if (clock != nullptr) {
        clock->advance_to(deadline);
        if (clock->catching_up()) return {WaitNext::Jump, std::nullopt};
    }
    const machine::Cycles left = deadline - machine.now();
    // A frame step past the moment ends a paused wait too.
    if (machine.clock().is_virtual() || left <= 0) return {WaitNext::Over, std::nullopt};
    // Reached only with time left before the deadline, so a paused clock whose moment has come
    // does not hold the host.
    if (clock != nullptr && clock->paused()) return {WaitNext::Hold, hold_for};
    return {WaitNext::Sleep, machine::cycles_to_duration(left)};
}

}  // namespace host
