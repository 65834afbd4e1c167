// Turns the adapter's state into the picture a monitor shows: each pixel's value
// through its palette register to a colour-table entry, 6-bit components widened to
// 8 bits as (c * 255 + 31) / 63. Pixels are 32-bit words whose bytes in memory are
// red, green, blue and alpha.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "machine/vga.h"

namespace machine {

inline constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
using Frame = std::array<uint32_t, SCREEN_PIXELS>;

constexpr uint8_t widen_component(uint8_t six_bit) {
    return static_cast<uint8_t>((six_bit * 255 + 31) / 63);
}

// The compilers' own bit cast: the web build's standard library has no std::bit_cast.
template <typename To, typename From>
constexpr To bytes_as(const From& from) {
    return __builtin_bit_cast(To, from);
}

constexpr uint32_t pack_rgba(uint8_t red, uint8_t green, uint8_t blue) {
    return bytes_as<uint32_t>(std::array<uint8_t, 4>{red, green, blue, 0xFF});
}
// The red, green and blue bytes of a pixel word.
constexpr std::array<uint8_t, 3> unpack_rgba(uint32_t rgba) {
    const auto bytes = bytes_as<std::array<uint8_t, 4>>(rgba);
    return {bytes[0], bytes[1], bytes[2]};
}
// A pixel word's colour as the number 0xRRGGBB.
constexpr uint32_t rgb_of_rgba(uint32_t rgba) {
    const auto [red, green, blue] = unpack_rgba(rgba);
    return uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}
// A colour-table entry's components widened to 8 bits: red, green, blue.
constexpr std::array<uint8_t, 3> widened(Rgb6 colour) {
    return {widen_component(colour.red), widen_component(colour.green),
            widen_component(colour.blue)};
}
uint32_t rgba_of(Rgb6 colour);

// The sixteen colours the pixel values show.
std::array<uint32_t, 16> screen_colours(const Vga& vga);
// The border as it shows around the screen: black outside mode 0Dh, as the screen is.
uint32_t border_colour(const Vga& vga);

// Renders the visible screen (offsets 0 to 7999 of the four planes). Outside mode
// 0Dh the screen is black. Takes the fastest way the processor offers.
void render_screen(const Vga& vga, std::span<uint32_t, SCREEN_PIXELS> out);

// The ways of rendering, which give the same pixels: tables of whole plane bytes on
// any processor, and 256-bit vectors where the processor has AVX2.
enum class RenderPath { Tables, Vectors };
bool render_path_available(RenderPath path);
// Falls back to the tables when `path` is not available.
void render_screen_by(RenderPath path, const Vga& vga, std::span<uint32_t, SCREEN_PIXELS> out);

// Pixel values 0..15 of the visible screen, one byte each.
void screen_values(const Vga& vga, std::span<uint8_t, SCREEN_PIXELS> out);

}  // namespace machine
