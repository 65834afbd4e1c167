/*
 * Works out the tick count from a stored count, the time since its epoch and the divisor; changing
 * the count or divisor starts a new epoch.
 */
#include "machine/pit.h"

namespace machine {

void Pit::port_write(uint16_t port, uint8_t value, Cycles now) {
    if (port == PIT_CONTROL_PORT) {
        bool channel0 = (value >> 6) == 0;
        bool low_then_high = ((value >> 4) & 3) == 3;
        if (channel0) load_ = low_then_high ? Load::Low : Load::None;
        return;
    }
    if (port != PIT_CHANNEL0_PORT) return;
    if (load_ == Load::Low) {
        low_byte_ = value;
        load_ = Load::High;
    } else if (load_ == Load::High) {
        set_divisor(static_cast<uint16_t>(low_byte_ | (value << 8)), now);
        // Another pair of bytes reloads the divisor without a new control word.
        load_ = Load::Low;
    }
}

void Pit::set_divisor(uint16_t divisor, Cycles now) {
    // Taken before the divisor changes, since `count` divides by the old period; the part of a
    // tick already elapsed is dropped.
    epoch_count_ = count(now);
    epoch_ = now;
    divisor_ = divisor;
}

void Pit::set_count(uint16_t count, Cycles now) {
    epoch_count_ = count;
    epoch_ = now;
}

uint16_t Pit::count(Cycles now) const {
    Cycles elapsed = now > epoch_ ? now - epoch_ : 0;
    return static_cast<uint16_t>(epoch_count_ + static_cast<uint64_t>(elapsed / period()));
}

Cycles Pit::next_tick(Cycles now) const {
    Cycles elapsed = now > epoch_ ? now - epoch_ : 0;
    return epoch_ + (elapsed / period() + 1) * period();
}

Cycles Pit::moment_of_count(uint16_t target, Cycles now) const {
    // The 16-bit difference wraps: from 65535 to 2 is 3 ticks, the next one plus two periods.
    const auto ahead = static_cast<uint16_t>(target - count(now));
    if (ahead == 0) return now;
    return next_tick(now) + (ahead - 1) * period();
}

}  // namespace machine
