// Setting one adapter register: its index to the unit's address port, then the value
// to its data port.
#pragma once

#include <cstdint>

#include "platform/platform.h"

inline constexpr uint8_t GC_GRAPHICS_MODE = 5;
inline constexpr uint8_t GC_BIT_MASK = 8;
inline constexpr uint8_t SEQ_MAP_MASK = 2;

inline void set_graphics_register(uint8_t index, uint8_t value) {
    platform::port_out(0x3CE, index);
    platform::port_out(0x3CF, value);
}

inline void set_sequencer_register(uint8_t index, uint8_t value) {
    platform::port_out(0x3C4, index);
    platform::port_out(0x3C5, value);
}
