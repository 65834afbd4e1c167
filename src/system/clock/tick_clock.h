// The presentation's clock: timer channel 0 raised to about 60 Hz, busy waits on the
// BIOS tick count, and the one key read at the end.
#pragma once

#include <cstdint>

inline constexpr uint16_t TICK_DIVISOR = 19886;
inline constexpr uint16_t STANDARD_DIVISOR = 0;

void set_tick_rate(uint16_t divisor);
void wait_ticks(uint16_t n);
int16_t wait_key();
