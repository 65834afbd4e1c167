#include "screen_bytes.h"

#include "platform/platform.h"

namespace synthetic {

namespace {

void set_register(machine::Vga& vga, uint16_t index_port, uint8_t index, uint8_t value) {
    vga.port_write(index_port, index);
    vga.port_write(static_cast<uint16_t>(index_port + 1), value);
}

// Runs `write` with plane `plane` alone open to CPU bytes, then puts the registers back.
template <class Write>
void with_plane(machine::Vga& vga, int plane, Write write) {
    const uint8_t mode = vga.graphics_mode(), bit_mask = vga.bit_mask(), map_mask = vga.map_mask();
    set_register(vga, platform::GC_INDEX_PORT, platform::GC_GRAPHICS_MODE, 0);
    set_register(vga, platform::GC_INDEX_PORT, platform::GC_BIT_MASK, 0xFF);
    set_register(vga, platform::SEQ_INDEX_PORT, platform::SEQ_MAP_MASK,
                 static_cast<uint8_t>(1 << plane));
    write();
    set_register(vga, platform::GC_INDEX_PORT, platform::GC_GRAPHICS_MODE, mode);
    set_register(vga, platform::GC_INDEX_PORT, platform::GC_BIT_MASK, bit_mask);
    set_register(vga, platform::SEQ_INDEX_PORT, platform::SEQ_MAP_MASK, map_mask);
}

}  // namespace

void put_planes(machine::Vga& vga, uint16_t offset, const std::array<uint8_t, 4>& bytes) {
    for (int plane = 0; plane < machine::PLANE_COUNT; ++plane)
        with_plane(vga, plane, [&] { vga.write_byte(offset, bytes[plane]); });
}

void fill_planes(machine::Vga& vga, uint32_t count,
                 const std::function<uint8_t(int plane, uint16_t offset)>& byte) {
    for (int plane = 0; plane < machine::PLANE_COUNT; ++plane) {
        with_plane(vga, plane, [&] {
            for (uint32_t offset = 0; offset < count; ++offset) {
                const auto at = static_cast<uint16_t>(offset);
                vga.write_byte(at, byte(plane, at));
            }
        });
    }
}

}  // namespace synthetic
