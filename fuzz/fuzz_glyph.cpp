// An arbitrary 32-byte glyph record drawn anywhere, as an ordinary glyph and as a
// mark, whatever the adapter's registers held before, then any text drawn with it.
// An ordinary glyph changes only its eight row bytes of plane 1; a mark sets each of
// its ink pixels to the text colour through the pixel service and changes nothing
// else. Input: the record, x and y (16-bit little-endian), the glyph code, the
// Graphics Mode, Bit Mask and Map Mask values left behind, then the text.
#include <array>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "platform/platform.h"
#include "screen_bytes.h"
#include "system/assets/font.h"
#include "system/system_state.h"
#include "system/text/glyph_text.h"

namespace {

constexpr size_t HEADER_BYTES = GLYPH_RECORD_BYTES + 2 + 2 + 1 + 3;

using Planes = std::array<machine::Vga::Plane, machine::PLANE_COUNT>;

std::unique_ptr<Planes> planes_of(const machine::Vga& vga) {
    auto planes = std::make_unique<Planes>();
    for (int p = 0; p < machine::PLANE_COUNT; ++p) (*planes)[p] = vga.plane(p);
    return planes;
}

void leave_registers(const uint8_t* values) {
    platform::port_out(0x3CE, 5);
    platform::port_out(0x3CF, values[0]);
    platform::port_out(0x3CE, 8);
    platform::port_out(0x3CF, values[1]);
    platform::port_out(0x3C4, 2);
    platform::port_out(0x3C5, values[2]);
}

// What the pixel service does to the planes for pixel (x, y) in colour 2.
void expect_pixel(Planes& planes, int16_t x, int16_t y) {
    auto column = static_cast<uint16_t>(x);
    auto offset = static_cast<uint16_t>(static_cast<uint16_t>(y) * 40 + column / 8);
    auto bit = static_cast<uint8_t>(0x80 >> (column % 8));
    for (int p = 0; p < machine::PLANE_COUNT; ++p) {
        uint8_t& byte = planes[p][offset];
        byte = TEXT_COLOUR & (1 << p) ? byte | bit : byte & ~bit;
    }
}

void require_planes(const machine::Vga& vga, const Planes& expected, const char* what) {
    for (int p = 0; p < machine::PLANE_COUNT; ++p) fuzz::require(vga.plane(p) == expected[p], what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HEADER_BYTES) return 0;
    fuzz::BoundScratch scratch;
    machine::Vga& vga = scratch.machine->vga();
    vga.set_mode(machine::MODE_PLANAR_320X200);
    auto x = static_cast<int16_t>(data[32] | data[33] << 8);
    auto y = static_cast<int16_t>(data[34] | data[35] << 8);
    uint8_t code = data[36];
    const uint8_t* registers = data + 37;
    GlyphText text(data + HEADER_BYTES, size - HEADER_BYTES);

    font_glyphs = {};
    std::memcpy(font_glyphs[code].data(), data, GLYPH_RECORD_BYTES);
    // Some ink already on the screen, and latches that are not zero.
    for (int i = 0; i < 256; ++i) {
        const auto offset = static_cast<uint16_t>(y * 40 + x / 8 + i * 39);
        std::array<uint8_t, 4> ink{};
        for (int p = 0; p < machine::PLANE_COUNT; ++p)
            ink[p] = static_cast<uint8_t>(vga.plane(p)[offset] ^ data[i % 32]);
        synthetic::put_planes(vga, offset, ink);
    }
    vga.read_byte(static_cast<uint16_t>(y * 40 + x / 8 + 1));

    auto expected = planes_of(vga);
    leave_registers(registers);
    draw_glyph(x, y, code, GlyphInk::PlaneBytes);
    for (int row = 0; row < 8; ++row)
        (*expected)[1][static_cast<uint16_t>((y + row) * 40 + x / 8)] =
            glyph_row(font_glyphs[code], row);
    require_planes(vga, *expected, "an ordinary glyph wrote outside its row bytes of plane 1");

    leave_registers(registers);
    draw_glyph(x, y, code, GlyphInk::Pixels);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            if (glyph_row(font_glyphs[code], row) & (0x80 >> column))
                expect_pixel(*expected, static_cast<int16_t>(x + column),
                             static_cast<int16_t>(y + row));
        }
    }
    require_planes(vga, *expected, "a mark wrote other than its ink pixels");

    // Any text with every glyph that record: it must measure and draw without fault.
    for (GlyphRecord& record : font_glyphs) record = font_glyphs[code];
    const auto [columns, lines] = measure_text(text);
    fuzz::require(columns >= 0 && static_cast<size_t>(columns) <= text.size() && lines >= 1 &&
                      static_cast<size_t>(lines) <= text.size() + 1,
                  "a text measured beyond its bytes");
    leave_registers(registers);
    draw_text(text, x, y);
    return 0;
}
