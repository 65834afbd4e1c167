#include "machine/render.h"

#include <cstring>

#include "machine/render_kernels.h"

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

// Byte b of a plane as the bits it gives four pairs of pixels: byte j of the result
// holds pixel 2j's bit in bit 0 and pixel 2j + 1's in bit 4. Shifted left by the plane
// number and combined over the four planes, byte j becomes the values of both pixels
// of pair j, the left one in the low nibble.
constexpr std::array<uint32_t, 256> make_pair_bits_table() {
    std::array<uint32_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        uint32_t bits = 0;
        for (int pair = 0; pair < 4; ++pair) {
            uint32_t left = (b >> (7 - 2 * pair)) & 1;
            uint32_t right = (b >> (6 - 2 * pair)) & 1;
            bits |= (left | right << 4) << (8 * pair);
        }
        table[b] = bits;
    }
    return table;
}
constexpr auto PAIR_BITS = make_pair_bits_table();

}  // namespace

uint32_t rgba_of(Rgb6 colour) {
    const auto [red, green, blue] = widened(colour);
    return pack_rgba(red, green, blue);
}

std::array<uint32_t, 16> screen_colours(const Vga& vga) {
    std::array<uint32_t, 16> colours{};
    for (int value = 0; value < 16; ++value) {
        colours[value] = rgba_of(vga.colour_table()[vga.palette_registers()[value]]);
    }
    return colours;
}

uint32_t border_colour(const Vga& vga) {
    if (!vga.planar()) return pack_rgba(0, 0, 0);
    return rgba_of(vga.colour_table()[vga.overscan()]);
}

void render_screen(const Vga& vga, std::span<uint32_t, SCREEN_PIXELS> out) {
    static const RenderPath fastest =
        render_path_available(RenderPath::Vectors) ? RenderPath::Vectors : RenderPath::Tables;
    render_screen_by(fastest, vga, out);
}

bool render_path_available(RenderPath path) {
    return path == RenderPath::Tables || kernels::vector_available();
}

void render_screen_by(RenderPath path, const Vga& vga, std::span<uint32_t, SCREEN_PIXELS> out) {
    if (!vga.planar()) {
        std::fill(out.begin(), out.end(), pack_rgba(0, 0, 0));
        return;
    }
    const kernels::Planes planes = {vga.plane(0).data(), vga.plane(1).data(), vga.plane(2).data(),
                                    vga.plane(3).data()};
    const kernels::Colours colours = screen_colours(vga);
    if (path == RenderPath::Vectors && kernels::vector_available()) {
        kernels::render_by_vectors(planes, colours, out.data());
    } else {
        kernels::render_by_tables(planes, colours, out.data());
    }
}

namespace kernels {

void render_by_tables(const Planes& planes, const Colours& colours, uint32_t* out) {
    // The RGBA words of two neighbouring pixels, indexed by their values as PAIR_BITS
    // leaves them, so that a plane byte's eight pixels take four look-ups.
    std::array<uint64_t, 256> pairs;
    for (int values = 0; values < 256; ++values) {
        const uint32_t two[2] = {colours[values & 0x0F], colours[values >> 4]};
        std::memcpy(&pairs[values], two, sizeof two);
    }
    for (int offset = 0; offset < SCREEN_BYTES; ++offset, out += 8) {
        uint32_t pair_values = PAIR_BITS[planes[0][offset]] | PAIR_BITS[planes[1][offset]] << 1 |
                               PAIR_BITS[planes[2][offset]] << 2 |
                               PAIR_BITS[planes[3][offset]] << 3;
        for (int pair = 0; pair < 4; ++pair) {
            std::memcpy(out + 2 * pair, &pairs[(pair_values >> (8 * pair)) & 0xFF], 8);
        }
    }
}

}  // namespace kernels

void screen_values(const Vga& vga, std::span<uint8_t, SCREEN_PIXELS> out) {
    for (int offset = 0; offset < SCREEN_BYTES; ++offset) {
        uint64_t values = eight_values(vga, offset);
        std::memcpy(out.data() + 8 * offset, &values, 8);
    }
}

}  // namespace machine
