/*
 * Converts between the host's steady clock and cycles, both counted from origins fixed at
 * construction; cycles round down and host times up, so `now()` has reached the deadline when a
 * sleep returns.
 */
#include "machine/clock.h"

#include <thread>

namespace machine {

Cycles RealClock::now() const {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::steady_clock::now() - start_)
                  .count();
    return start_cycles_ + scale_floor<PIT_HZ, 1'000'000'000>(ns);
}

std::chrono::steady_clock::time_point RealClock::time_point(Cycles cycles) const {
    return start_ + cycles_to_duration(cycles - start_cycles_);
}

void RealClock::idle_until(Cycles deadline) {
    std::this_thread::sleep_until(time_point(deadline));
}

}  // namespace machine
