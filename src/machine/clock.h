// The machine's sense of time, in timer input cycles.
//
// The real clock follows the host's monotonic clock and sleeps when asked to idle.
// The virtual clock stands still until the program idles: then it jumps straight to
// the moment the program is waiting for, so a whole presentation runs as fast as it
// can be drawn and every run takes the same virtual time.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>

#include "machine/pit.h"

namespace machine {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual Cycles now() const = 0;
    // Lets time run up to `deadline` (nothing when it has passed already).
    virtual void idle_until(Cycles deadline) = 0;
    virtual bool is_virtual() const = 0;
};

class VirtualClock final : public Clock {
  public:
    Cycles now() const override { return now_; }
    void idle_until(Cycles deadline) override {
        if (deadline > now_) now_ = deadline;
    }
    bool is_virtual() const override { return true; }

  private:
    Cycles now_ = 0;
};

class RealClock final : public Clock {
  public:
    // Reads `start` now and runs on from there.
    explicit RealClock(Cycles start = 0)
        : start_(std::chrono::steady_clock::now()), start_cycles_(start) {}
    Cycles now() const override;
    void idle_until(Cycles deadline) override;
    bool is_virtual() const override { return false; }
    std::chrono::steady_clock::time_point time_point(Cycles cycles) const;

  private:
    std::chrono::steady_clock::time_point start_;
    Cycles start_cycles_;
};

// A span of cycles in the host's time, rounded up: a sleep for it never ends early.
inline std::chrono::nanoseconds cycles_to_duration(Cycles cycles) {
    return std::chrono::nanoseconds(scale_ceil<1'000'000'000, PIT_HZ>(cycles));
}

inline double cycles_to_seconds(Cycles cycles) {
    return static_cast<double>(cycles) / PIT_HZ;
}
// Rounded to the nearest cycle. Beyond a billion seconds either way the count stands
// at that bound, and not-a-number counts as 0, so that no moment a user names can
// overflow the arithmetic on cycles.
inline Cycles seconds_to_cycles(double seconds) {
    constexpr double LIMIT = 1e9;
    if (std::isnan(seconds)) return 0;
    seconds = std::clamp(seconds, -LIMIT, LIMIT);
    return static_cast<Cycles>(std::llround(seconds * static_cast<double>(PIT_HZ)));
}

}  // namespace machine
