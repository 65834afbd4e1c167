// The VGA adapter in 16-colour planar mode 0Dh, as the presentation sees it.
//
// Video memory is four bit planes of 65,536 bytes, addressed by a 16-bit offset that
// wraps. A CPU read loads all four latches from one offset and returns the one that
// Read Map Select names; a CPU write stores, in every plane enabled by the Map Mask,
// either the CPU's byte (write mode 0, Bit Mask FFh) or that plane's latch (write mode
// 1). The adapter never rotates, never applies set/reset and never combines: only the
// registers the presentation writes are modelled, the rest stay at their mode-set
// values, and a write to them is counted. Colours go pixel value -> palette register
// -> colour-table entry of three 6-bit components.
//
// Besides the CPU's byte accesses, the model offers the string forms a CPU gets from
// `rep stosb` and `rep movsb`, so that whole rows move as blocks with the same effect.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/platform.h"

namespace machine {

using platform::MODE_PLANAR_320X200;
using platform::MODE_TEXT_80X25;

inline constexpr int PLANE_COUNT = 4;
inline constexpr int PLANE_BYTES = 65536;
inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr int ROW_BYTES = 40;
inline constexpr int SCREEN_BYTES = ROW_BYTES * SCREEN_HEIGHT;  // 8,000 per plane
inline constexpr int DAC_ENTRIES = 256;

using platform::GC_BIT_MASK;
using platform::GC_DATA_PORT;
using platform::GC_GRAPHICS_MODE;
using platform::GC_INDEX_PORT;
using platform::GC_READ_MAP;
using platform::SEQ_DATA_PORT;
using platform::SEQ_INDEX_PORT;
using platform::SEQ_MAP_MASK;
// The write mode, the Graphics Mode register's low two bits: 0 stores the CPU's byte,
// 1 stores the latches.
inline constexpr uint8_t WRITE_MODE_MASK = 0x03;
inline constexpr uint8_t WRITE_CPU_BYTE = 0;
inline constexpr uint8_t WRITE_LATCHES = 1;

// Where the adapter's state stands: `memory` moves with every change to video memory,
// `colours` with every change to the palette registers, overscan or colour table, and
// a change of mode moves both. Equal versions of one adapter show the same screen, so
// presenters skip frames that changed nothing.
struct VgaVersion {
    uint64_t memory = 0;
    uint64_t colours = 0;
    friend bool operator==(const VgaVersion&, const VgaVersion&) = default;
};

struct Rgb6 {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

// Entry `entry` of a block of colour-table values, red, green and blue in turn, as
// the colour block service takes them.
constexpr Rgb6 colour_in_block(std::span<const uint8_t> block, size_t entry) {
    return {block[3 * entry], block[3 * entry + 1], block[3 * entry + 2]};
}

class Vga {
  public:
    using Plane = std::array<uint8_t, PLANE_BYTES>;

    Vga();

    // I/O ports 3C4h/3C5h and 3CEh/3CFh; other ports are not the adapter's.
    void port_write(uint16_t port, uint8_t value);
    // How many port writes the model could not carry out, as the hardware would: to a
    // port that is not its own, to a register it does not model, or a Graphics Mode
    // other than plain write mode 0 or 1. None, for the presentation it is made for.
    uint64_t dropped_writes() const { return dropped_writes_; }

    uint8_t read_byte(uint16_t offset);
    void write_byte(uint16_t offset, uint8_t value);
    // `rep stosb`: `count` writes of `value` from `offset` upwards.
    void fill_bytes(uint16_t offset, uint8_t value, uint32_t count);
    // `rep movsb` from system memory: `bytes` written from `offset` upwards.
    void write_bytes(uint16_t offset, std::span<const uint8_t> bytes);
    // `rep movsb` inside video memory: each byte is read (loading the latches) just
    // before it is written, so an overlapping copy to the right spreads its first byte.
    void move_bytes(uint16_t source, uint16_t destination, uint32_t count);

    // Video BIOS services.
    void set_mode(uint8_t mode);
    void set_palette_registers(std::span<const uint8_t, 17> table);
    void set_colour_register(uint16_t index, uint8_t red, uint8_t green, uint8_t blue);
    void set_colour_block(uint16_t first, uint16_t count, std::span<const uint8_t> table);
    void write_pixel(uint16_t x, uint16_t y, uint8_t colour);

    uint8_t mode() const { return mode_; }
    bool planar() const { return mode_ == MODE_PLANAR_320X200; }
    uint8_t graphics_mode() const { return graphics_mode_; }
    uint8_t read_map() const { return read_map_; }
    uint8_t bit_mask() const { return bit_mask_; }
    uint8_t map_mask() const { return map_mask_; }
    const std::array<uint8_t, PLANE_COUNT>& latches() const { return latches_; }
    const Plane& plane(int p) const { return planes_[p]; }
    const std::array<uint8_t, 16>& palette_registers() const { return palette_registers_; }
    uint8_t overscan() const { return overscan_; }
    const std::array<Rgb6, DAC_ENTRIES>& colour_table() const { return dac_; }
    // The value 0..15 of screen pixel (x, y).
    uint8_t pixel(int x, int y) const;

    VgaVersion version() const { return version_; }

  private:
    uint8_t write_mode() const { return graphics_mode_ & WRITE_MODE_MASK; }
    void graphics_register_write(uint8_t value);
    void store(uint16_t offset, uint8_t value);
    void store_latches(uint16_t offset);

    std::array<Plane, PLANE_COUNT> planes_{};
    std::array<uint8_t, PLANE_COUNT> latches_{};
    uint8_t gc_index_ = 0;
    uint8_t seq_index_ = 0;
    uint8_t graphics_mode_ = 0;
    uint8_t read_map_ = 0;
    uint8_t bit_mask_ = 0xFF;
    uint8_t map_mask_ = 0x0F;
    uint8_t mode_ = MODE_TEXT_80X25;
    std::array<uint8_t, 16> palette_registers_{};
    uint8_t overscan_ = 0;
    std::array<Rgb6, DAC_ENTRIES> dac_{};
    VgaVersion version_;
    uint64_t dropped_writes_ = 0;
};

}  // namespace machine
