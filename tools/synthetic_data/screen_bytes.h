// Video memory set up for a test or a benchmark as the CPU would write it: one plane at
// a time, alone under the Map Mask, in write mode 0 with every bit of the Bit Mask. The
// adapter's registers are put back as they were after.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "machine/vga.h"

namespace synthetic {

// `bytes[p]` into plane p at `offset`.
void put_planes(machine::Vga& vga, uint16_t offset, const std::array<uint8_t, 4>& bytes);

// Every byte of plane p from offset 0 up to `count`: `byte(p, offset)`.
void fill_planes(machine::Vga& vga, uint32_t count,
                 const std::function<uint8_t(int plane, uint16_t offset)>& byte);

}  // namespace synthetic
