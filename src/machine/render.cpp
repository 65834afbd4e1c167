#include "machine/render.h"

#include <cstring>

namespace machine {

namespace {

// Byte b of a plane spread over eight bytes, one per pixel, leftmost pixel first:
// each byte is 0 or 1.
constexpr std::array<uint64_t, 256> make_spread_table() {
    std::array<uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        uint64_t spread = 0;
        for (int pixel = 0; pixel < 8; ++pixel) {
            if (b & (0x80 >> pixel)) spread |= uint64_t{1} << (8 * pixel);
        }
        table[b] = spread;
    }
    return table;
}
constexpr auto SPREAD = make_spread_table();

// The values of the eight pixels at `offset`, one per byte, leftmost in the lowest.
inline uint64_t eight_values(const Vga& vga, int offset) {
    return SPREAD[vga.plane(0)[offset]] | SPREAD[vga.plane(1)[offset]] << 1 |
           SPREAD[vga.plane(2)[offset]] << 2 | SPREAD[vga.plane(3)[offset]] << 3;
}

}  // namespace

uint32_t pack_rgba(uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t bytes[4] = {red, green, blue, 0xFF};
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

uint32_t rgba_of(Rgb6 colour) {
    return pack_rgba(widen_component(colour.red), widen_component(colour.green),
                     widen_component(colour.blue));
}

ScreenColours screen_colours(const Vga& vga) {
    ScreenColours colours;
    for (int value = 0; value < 16; ++value) {
        colours.pixel[value] = rgba_of(vga.colour_table()[vga.palette_registers()[value]]);
    }
    colours.border = rgba_of(vga.colour_table()[vga.overscan()]);
    return colours;
}

void render_screen(const Vga& vga, std::span<uint32_t, SCREEN_PIXELS> out) {
    if (vga.mode() != 0x0D) {
        std::fill(out.begin(), out.end(), pack_rgba(0, 0, 0));
        return;
    }
    const ScreenColours colours = screen_colours(vga);
    uint32_t* pixel = out.data();
    for (int offset = 0; offset < SCREEN_BYTES; ++offset, pixel += 8) {
        uint64_t values = eight_values(vga, offset);
        for (int i = 0; i < 8; ++i) pixel[i] = colours.pixel[(values >> (8 * i)) & 0x0F];
    }
}

void screen_values(const Vga& vga, std::span<uint8_t, SCREEN_PIXELS> out) {
    for (int offset = 0; offset < SCREEN_BYTES; ++offset) {
        uint64_t values = eight_values(vga, offset);
        std::memcpy(out.data() + 8 * offset, &values, 8);
    }
}

}  // namespace machine
