// Channel 0 of the programmable interval timer and the BIOS tick count it drives.
//
// Time is counted in cycles of the timer's input clock, 1,193,182 a second. The tick
// count advances by one every `divisor` cycles (0 meaning 65,536), counted from the
// moment of the last rate change, and wraps from 65535 to 0. Being derived from
// absolute time, it never drifts however it is read.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace machine {

using Cycles = int64_t;

inline constexpr Cycles PIT_HZ = 1'193'182;

// floor(value * numerator / denominator), exactly and in standard C++ (no 128-bit
// type): whole multiples of the denominator scale on their own, and the remainder
// times the numerator stays below denominator * numerator, which must fit in 63 bits.
template <int64_t numerator, int64_t denominator>
constexpr int64_t scale_floor(int64_t value) {
    static_assert(numerator > 0 && denominator > 0 && numerator <= INT64_MAX / denominator);
    int64_t whole = value / denominator;
    int64_t rest = value % denominator;
    if (rest < 0) {
        rest += denominator;
        --whole;
    }
    return whole * numerator + rest * numerator / denominator;
}
template <int64_t numerator, int64_t denominator>
constexpr int64_t scale_ceil(int64_t value) {
    return -scale_floor<numerator, denominator>(-value);
}

using platform::PIT_CHANNEL0_PORT;
using platform::PIT_CONTROL_PORT;

class Pit {
  public:
    // Ports 43h and 40h. A control word for channel 0 with the low-then-high access
    // mode arms the divisor load; the high byte completes it at time `now`.
    void port_write(uint16_t port, uint8_t value, Cycles now);

    void set_divisor(uint16_t divisor, Cycles now);
    void set_count(uint16_t count, Cycles now);

    uint16_t divisor() const { return divisor_; }
    Cycles period() const { return divisor_ == 0 ? 65536 : divisor_; }
    uint16_t count(Cycles now) const;
    // The first moment after `now` at which the count changes.
    Cycles next_tick(Cycles now) const;
    // The first moment from `now` on at which the count reads `count`, at the current
    // divisor: `now` itself when it reads so already, else within 65,535 ticks.
    Cycles moment_of_count(uint16_t count, Cycles now) const;
    // Ticks elapsed per second at the current divisor.
    double ticks_per_second() const { return static_cast<double>(PIT_HZ) / period(); }

  private:
    uint16_t divisor_ = 0;
    uint16_t epoch_count_ = 0;
    Cycles epoch_ = 0;
    enum class Load { None, Low, High } load_ = Load::None;
    uint8_t low_byte_ = 0;
};

}  // namespace machine
