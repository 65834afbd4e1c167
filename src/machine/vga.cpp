/*
 * Keeps the adapter's registers, latches, planes and colours, and carries out port writes, CPU
 * accesses and BIOS services on them. Port writes set the registers that later memory accesses
 * obey, and reads load the latches that later writes may store, so the order of calls matters. The
 * block forms copy whole runs where the registers make that equal to single bytes, and otherwise
 * go byte by byte. Changes to memory or colours advance the matching version counter.
 */
#include "machine/vga.h"

#include <algorithm>
#include <cstring>

namespace machine {

namespace {

// Mode 0Dh's default palette registers: the EGA's sixteen colours.
constexpr std::array<uint8_t, 16> DEFAULT_PALETTE_REGISTERS = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// The first 64 colour-table entries after a mode set: the EGA's rgbRGB colours.
Rgb6 default_colour(int entry) {
    // Each component has a bit worth 42 and a bit worth 21. Entry 14h has bits 4 and 2 set, giving
    // red 42, green 21 and blue 0, which is brown.
    auto level = [entry](int high_bit, int low_bit) {
        return static_cast<uint8_t>(((entry >> high_bit) & 1) * 42 + ((entry >> low_bit) & 1) * 21);
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

}  // namespace

Vga::Vga() {
    // The mode set fills in the palette registers and colour table, which the member initialisers
    // leave at zero.
    set_mode(MODE_TEXT_80X25);
}

void Vga::port_write(uint16_t port, uint8_t value) {
    switch (port) {
        case GC_INDEX_PORT:
            // The index stays selected until it is written again, so several data writes can
            // follow one index write.
            gc_index_ = value;
            break;
        case SEQ_INDEX_PORT:
            seq_index_ = value;
            break;
        case GC_DATA_PORT:
            graphics_register_write(value);
            break;
        case SEQ_DATA_PORT:
            if (seq_index_ == SEQ_MAP_MASK) {
                map_mask_ = value & 0x0F;
            } else {
                ++dropped_writes_;
            }
            break;
        default:
            ++dropped_writes_;
            break;
    }
}

void Vga::graphics_register_write(uint8_t value) {
    switch (gc_index_) {
        case GC_READ_MAP:
            read_map_ = value & 0x03;
            break;
        case GC_GRAPHICS_MODE:
            // The value is kept even when it is counted as dropped.
            graphics_mode_ = value;
            // Only write modes 0 and 1 are modelled, with every other bit clear.
            if (value != WRITE_CPU_BYTE && value != WRITE_LATCHES) ++dropped_writes_;
            break;
        case GC_BIT_MASK:
            bit_mask_ = value;
            break;
        default:
            ++dropped_writes_;
            break;
    }
}

uint8_t Vga::read_byte(uint16_t offset) {
    for (int p = 0; p < PLANE_COUNT; ++p) latches_[p] = planes_[p][offset];
    return latches_[read_map_];
}

void Vga::store(uint16_t offset, uint8_t value) {
    for (int p = 0; p < PLANE_COUNT; ++p) {
        if (map_mask_ & (1 << p)) {
            // Bits outside the mask come from the latch, not from the byte at `offset`; to
            // preserve that byte, it must be read first. Value FFh with mask 0Fh and latch A0h
            // stores AFh.
            planes_[p][offset] =
                static_cast<uint8_t>((value & bit_mask_) | (latches_[p] & ~bit_mask_));
        }
    }
}

void Vga::store_latches(uint16_t offset) {
    for (int p = 0; p < PLANE_COUNT; ++p) {
        if (map_mask_ & (1 << p)) planes_[p][offset] = latches_[p];
    }
}

void Vga::write_byte(uint16_t offset, uint8_t value) {
    if (write_mode() == WRITE_LATCHES) {
        store_latches(offset);
    } else {
        store(offset, value);
    }
    ++version_.memory;
}

void Vga::fill_bytes(uint16_t offset, uint8_t value, uint32_t count) {
    // With the CPU's byte and a full bit mask the latches play no part, so whole runs can be set
    // at once.
    if (write_mode() != WRITE_CPU_BYTE || bit_mask_ != 0xFF) {
        for (uint32_t i = 0; i < count; ++i) write_byte(static_cast<uint16_t>(offset + i), value);
        return;
    }
    while (count > 0) {
        // A run stops at the end of the plane and the next starts at offset 0. From FFF0h, a count
        // of 32 becomes two runs of 16.
        uint32_t run = std::min<uint32_t>(count, PLANE_BYTES - offset);
        for (int p = 0; p < PLANE_COUNT; ++p) {
            if (map_mask_ & (1 << p)) std::memset(planes_[p].data() + offset, value, run);
        }
        offset = static_cast<uint16_t>(offset + run);
        count -= run;
    }
    // One step covers the whole block, where the byte path takes one for each byte.
    ++version_.memory;
}

void Vga::write_bytes(uint16_t offset, std::span<const uint8_t> bytes) {
    if (write_mode() != WRITE_CPU_BYTE || bit_mask_ != 0xFF) {
        for (size_t i = 0; i < bytes.size(); ++i)
            write_byte(static_cast<uint16_t>(offset + i), bytes[i]);
        return;
    }
    while (!bytes.empty()) {
        // Wraps in the same way as fill_bytes, taking the next run from where this one stopped in
        // `bytes`.
        size_t run = std::min<size_t>(bytes.size(), PLANE_BYTES - offset);
        for (int p = 0; p < PLANE_COUNT; ++p) {
            if (map_mask_ & (1 << p)) std::memcpy(planes_[p].data() + offset, bytes.data(), run);
        }
        offset = static_cast<uint16_t>(offset + run);
        bytes = bytes.subspan(run);
    }
    ++version_.memory;
}

void Vga::move_bytes(uint16_t source, uint16_t destination, uint32_t count) {
    if (count == 0) return;
    // The block form is exact only in write mode 1 with every plane enabled, when the
    // source range is not overwritten before it is read and neither range wraps.
    uint16_t distance = static_cast<uint16_t>(destination - source);
    // From 100 to 101 with count 5 the distance is 1, so the copy spreads. From 101 to 100 it is
    // 65535, and memmove handles that overlap.
    bool spreads = distance != 0 && distance < count;
    // A range that ends exactly at the plane's last byte does not wrap.
    bool wraps = source + count > PLANE_BYTES || destination + count > PLANE_BYTES;
    if (write_mode() != WRITE_LATCHES || map_mask_ != 0x0F || spreads || wraps) {
        for (uint32_t i = 0; i < count; ++i) {
            read_byte(static_cast<uint16_t>(source + i));
            write_byte(static_cast<uint16_t>(destination + i), 0);
        }
        return;
    }
    for (int p = 0; p < PLANE_COUNT; ++p) {
        std::memmove(planes_[p].data() + destination, planes_[p].data() + source, count);
        // Leaves the latches as the byte loop would, holding the last byte read. Reading it after
        // the move is sound because the cases let through here never overwrite the last source
        // byte with another value.
        latches_[p] = planes_[p][static_cast<uint16_t>(source + count - 1)];
    }
    ++version_.memory;
}

void Vga::set_mode(uint8_t mode) {
    // Bit 7 is dropped, so 8Dh selects mode 0Dh. The two index registers and the count of dropped
    // writes are not reset below.
    mode_ = mode & 0x7F;
    for (auto& plane : planes_) plane.fill(0);
    latches_.fill(0);
    graphics_mode_ = 0;
    read_map_ = 0;
    bit_mask_ = 0xFF;
    map_mask_ = 0x0F;
    palette_registers_ = DEFAULT_PALETTE_REGISTERS;
    overscan_ = 0;
    for (int entry = 0; entry < DAC_ENTRIES; ++entry) {
        // Entries from 64 up start black.
        dac_[entry] = entry < 64 ? default_colour(entry) : Rgb6{};
    }
    ++version_.memory;
    ++version_.colours;
}

void Vga::set_palette_registers(std::span<const uint8_t, 17> table) {
    // Six bits keep pixel colours within the first 64 table entries, while the overscan value can
    // name any of the 256.
    for (int i = 0; i < 16; ++i) palette_registers_[i] = table[i] & 0x3F;
    overscan_ = table[16];
    ++version_.colours;
}

void Vga::set_colour_register(uint16_t index, uint8_t red, uint8_t green, uint8_t blue) {
    dac_[index & 0xFF] = {static_cast<uint8_t>(red & 0x3F), static_cast<uint8_t>(green & 0x3F),
                          static_cast<uint8_t>(blue & 0x3F)};
    ++version_.colours;
}

void Vga::set_colour_block(uint16_t first, uint16_t count, std::span<const uint8_t> table) {
    // Only whole triples count: a table of 10 bytes gives at most 3 entries, whatever `count`
    // says.
    size_t entries = std::min<size_t>(count, table.size() / 3);
    for (size_t i = 0; i < entries; ++i) {
        const Rgb6 colour = colour_in_block(table, i);
        // Entries past 255 wrap to 0, because set_colour_register keeps only the low eight bits of
        // the index.
        set_colour_register(static_cast<uint16_t>(first + i), colour.red, colour.green,
                            colour.blue);
    }
}

void Vga::write_pixel(uint16_t x, uint16_t y, uint8_t colour) {
    // The BIOS addresses the pixel by row and column without clipping, as the CPU
    // would: the offset wraps inside the planes.
    auto offset = static_cast<uint16_t>(y * ROW_BYTES + x / 8);
    // For x = 10 and y = 1 the offset is 41 and the bit is 20h.
    auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    for (int p = 0; p < PLANE_COUNT; ++p) {
        uint8_t& byte = planes_[p][offset];
        // Every plane is written, set or cleared, whatever the map mask, bit mask and latches
        // hold. Colour 5 sets the bit in planes 0 and 2 and clears it in 1 and 3.
        byte = (colour & (1 << p)) ? (byte | bit) : (byte & ~bit);
    }
    ++version_.memory;
}

uint8_t Vga::pixel(int x, int y) const {
    // Nothing wraps here, so the caller must keep x and y on the screen. The latches stay
    // untouched, unlike in read_byte.
    int offset = y * ROW_BYTES + x / 8;
    int bit = 7 - x % 8;
    uint8_t value = 0;
    for (int p = 0; p < PLANE_COUNT; ++p) value |= ((planes_[p][offset] >> bit) & 1) << p;
    return value;
}

}  // namespace machine
