// Setting one adapter register: its index to the unit's address port, then the value
// to its data port.
#pragma once

#include <cstdint>

#include "platform/platform.h"

using platform::GC_BIT_MASK;
using platform::GC_GRAPHICS_MODE;
using platform::SEQ_MAP_MASK;

inline void set_graphics_register(uint8_t index, uint8_t value) {
    platform::port_out(platform::GC_INDEX_PORT, index);
    platform::port_out(platform::GC_DATA_PORT, value);
}

inline void set_sequencer_register(uint8_t index, uint8_t value) {
    platform::port_out(platform::SEQ_INDEX_PORT, index);
    platform::port_out(platform::SEQ_DATA_PORT, value);
}
