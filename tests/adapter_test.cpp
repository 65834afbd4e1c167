// The adapter model: write modes, latches, the BIOS services and the rendering.
#include <gtest/gtest.h>

#include "machine/render.h"
#include "machine/vga.h"
#include "screen_bytes.h"

namespace {

using machine::Vga;

// The data port is one above the index port: index to 0x3C4, value to 0x3C5.
void set_register(Vga& vga, uint16_t index_port, uint8_t index, uint8_t value) {
    vga.port_write(index_port, index);
    vga.port_write(static_cast<uint16_t>(index_port + 1), value);
}

Vga& in_mode_0d(Vga& vga) {
    vga.set_mode(machine::MODE_PLANAR_320X200);
    return vga;
}

void set_planes(Vga& vga, uint16_t offset, std::array<uint8_t, 4> bytes) {
    synthetic::put_planes(vga, offset, bytes);
}

TEST(Adapter, WriteMode0StoresTheByteInEnabledPlanesOnly) {
    Vga vga;
    in_mode_0d(vga);
    set_planes(vga, 100, {0xAA, 0x55, 0xF0, 0x0F});
    set_register(vga, 0x3C4, 2, 0x02);
    // Zero goes first and FFh second, so plane 1 must lose bits as well as gain them; a write that
    // merely added bits would leave 0x55 here.
    vga.write_byte(100, 0x00);
    EXPECT_EQ(vga.plane(0)[100], 0xAA);
    EXPECT_EQ(vga.plane(1)[100], 0x00);
    EXPECT_EQ(vga.plane(2)[100], 0xF0);
    EXPECT_EQ(vga.plane(3)[100], 0x0F);
    vga.write_byte(100, 0xFF);
    EXPECT_EQ(vga.plane(1)[100], 0xFF);
    EXPECT_EQ(vga.plane(0)[100], 0xAA);
}

TEST(Adapter, WriteMode1StoresTheLatchesWhateverTheByte) {
    Vga vga;
    in_mode_0d(vga);
    set_planes(vga, 10, {1, 2, 3, 4});
    set_register(vga, 0x3CE, 5, 1);
    // The value read is ignored. The read is made to load the four latches, which the writes below
    // store in place of 0x77 and 0x00.
    vga.read_byte(10);
    EXPECT_EQ(vga.latches(), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    vga.write_byte(500, 0x77);
    // A write leaves the latches, so a second write stores the same four bytes.
    vga.write_byte(501, 0x00);
    for (uint16_t offset : {500, 501}) {
        for (int p = 0; p < 4; ++p) EXPECT_EQ(vga.plane(p)[offset], p + 1) << offset;
    }
    EXPECT_EQ(vga.plane(0)[10], 1) << "a read changes no memory";
}

TEST(Adapter, ReadMapSelectChoosesThePlaneAReadReturns) {
    Vga vga;
    in_mode_0d(vga);
    set_planes(vga, 7, {0x11, 0x22, 0x33, 0x44});
    // Map 6 shows that only the low two bits count: 6 & 3 = 2 selects plane 2, whose 0x33 is 0x11
    // * 3. The latches take all four planes whichever map is selected.
    for (uint8_t map : {0, 1, 2, 3, 6}) {
        set_register(vga, 0x3CE, 4, map);
        EXPECT_EQ(vga.read_byte(7), 0x11 * ((map & 3) + 1)) << "read map " << int{map};
        EXPECT_EQ(vga.latches(), (std::array<uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
    }
}

TEST(Adapter, MoveBytesSpreadsTheFirstByteOfAnOverlappingCopyToTheRight) {
    Vga vga;
    in_mode_0d(vga);
    for (uint16_t i = 0; i < 8; ++i)
        set_planes(vga, 200 + i, {uint8_t(i), uint8_t(i + 10), uint8_t(i + 20), uint8_t(i + 30)});
    set_register(vga, 0x3CE, 5, 1);
    // Each byte is stored before the next is read, so the byte at 200 goes to 201, is read back
    // from there and goes on to 202, as far as 206. Offset 207 lies outside the six bytes and
    // keeps its 7.
    vga.move_bytes(200, 201, 6);
    for (uint16_t offset = 201; offset < 207; ++offset) {
        EXPECT_EQ(vga.plane(0)[offset], 0);
        EXPECT_EQ(vga.plane(3)[offset], 30);
    }
    EXPECT_EQ(vga.plane(0)[207], 7);
}

TEST(Adapter, MoveBytesCopiesDisjointAndLeftwardRangesExactly) {
    Vga vga;
    in_mode_0d(vga);
    for (uint16_t i = 0; i < 16; ++i)
        set_planes(vga, 300 + i, {uint8_t(i), uint8_t(i ^ 0xFF), 0, uint8_t(i * 3)});
    set_register(vga, 0x3CE, 5, 1);
    vga.move_bytes(304, 300, 8);  // leftward overlap: a plain copy
    // Offsets 304 to 311 move to 300 to 307, and each is read before the copy reaches it, so plane
    // 3 at 300 becomes 4 * 3 = 12.
    for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(vga.plane(3)[300 + i], (i + 4) * 3);
    vga.move_bytes(0xFFFE, 0x1000, 4);  // source wraps at 64 KiB
    // The source offsets run 0xFFFE, 0xFFFF, 0, 1, so the third byte stored, at 0x1002, comes from
    // offset 0.
    EXPECT_EQ(vga.plane(0)[0x1002], vga.plane(0)[0]);
}

TEST(Adapter, StringWritesWrapAt64KiB) {
    Vga vga;
    in_mode_0d(vga);
    const std::array<uint8_t, 4> bytes = {9, 8, 7, 6};
    // The offsets written are 0xFFFE, 0xFFFF, 0 and 1. Plane 2 receives them because the mode set
    // leaves every plane enabled in the Map Mask.
    vga.write_bytes(0xFFFE, bytes);
    EXPECT_EQ(vga.plane(2)[0xFFFE], 9);
    EXPECT_EQ(vga.plane(2)[0xFFFF], 8);
    EXPECT_EQ(vga.plane(2)[0], 7);
    EXPECT_EQ(vga.plane(2)[1], 6);
}

TEST(Adapter, PixelServiceSetsTheWholeValueWhateverTheRegistersHold) {
    Vga vga;
    in_mode_0d(vga);
    set_planes(vga, 40 * 3 + 1, {0xFF, 0x00, 0xFF, 0xFF});  // pixel (8..15, 3) = 13
    // Write mode 1, a map mask of plane 1 alone and an empty bit mask would each spoil an ordinary
    // byte write. The service must still turn pixel 10 from 13 (1101b) into 2 (0010b), which
    // changes all four planes, and leave its neighbours in the same byte alone.
    set_register(vga, 0x3CE, 5, 1);
    set_register(vga, 0x3C4, 2, 0x02);
    set_register(vga, 0x3CE, 8, 0x00);
    vga.write_pixel(10, 3, 2);
    EXPECT_EQ(vga.pixel(10, 3), 2);
    EXPECT_EQ(vga.pixel(9, 3), 13);
    EXPECT_EQ(vga.pixel(11, 3), 13);
}

TEST(Adapter, ColourServicesAndRenderingFollowPaletteRegistersToTheColourTable) {
    Vga vga;
    in_mode_0d(vga);
    // Sixteen palette registers, then the border colour, which stays 0. With the identity mapping
    // a pixel of value n takes its colour from entry n of the colour table.
    std::array<uint8_t, 17> identity{};
    for (int i = 0; i < 16; ++i) identity[i] = static_cast<uint8_t>(i);
    vga.set_palette_registers(identity);
    const std::array<uint8_t, 6> block = {63, 0, 0, 0, 63, 31};
    // Two entries from entry 1 on, three bytes each in the order red, green, blue.
    vga.set_colour_block(1, 2, block);
    EXPECT_EQ(vga.colour_table()[1], (machine::Rgb6{63, 0, 0}));
    EXPECT_EQ(vga.colour_table()[2], (machine::Rgb6{0, 63, 31}));

    vga.write_pixel(0, 0, 2);
    // The bottom right pixel, 199 * 320 + 319 = 63999, is the last of the frame.
    vga.write_pixel(319, 199, 1);
    auto frame = std::make_unique<machine::Frame>();
    machine::render_screen(vga, *frame);
    EXPECT_EQ((*frame)[0], machine::pack_rgba(0, 255, 125));  // (31 * 255 + 31) / 63 = 125
    EXPECT_EQ((*frame)[machine::SCREEN_PIXELS - 1], machine::pack_rgba(255, 0, 0));
    EXPECT_EQ((*frame)[1], machine::rgba_of(vga.colour_table()[0]));

    // Recolouring entry 2 recolours every pixel of value 2 and no other.
    vga.set_colour_register(2, 10, 20, 30);
    machine::render_screen(vga, *frame);
    EXPECT_EQ((*frame)[0], machine::rgba_of({10, 20, 30}));
    EXPECT_EQ((*frame)[machine::SCREEN_PIXELS - 1], machine::pack_rgba(255, 0, 0));
}

TEST(Adapter, ModeSetClearsMemoryAndRestoresRegisters) {
    Vga vga;
    in_mode_0d(vga);
    // Write mode, map mask and read map are moved off their defaults and a pixel is set, so the
    // checks below can tell a real reset from values that never changed.
    set_register(vga, 0x3CE, 5, 1);
    set_register(vga, 0x3C4, 2, 4);
    set_register(vga, 0x3CE, 4, 2);
    vga.write_pixel(5, 5, 15);
    vga.set_mode(machine::MODE_PLANAR_320X200);
    EXPECT_EQ(vga.pixel(5, 5), 0);
    EXPECT_EQ(vga.graphics_mode(), 0);
    EXPECT_EQ(vga.read_map(), 0);
    EXPECT_EQ(vga.map_mask(), 0x0F);
    EXPECT_EQ(vga.bit_mask(), 0xFF);
}

}  // namespace

// A write the model cannot carry out is counted, so that a run which needs more of the
// adapter than is modelled shows it; the registers it models count nothing.
TEST(Adapter, CountsTheWritesItDoesNotModel) {
    // dropped is the count expected after one index write and one value write, so it can reach 2.
    struct Case {
        uint16_t index_port;
        uint8_t index;
        uint8_t value;
        uint64_t dropped;
    };
    // A modelled register can still refuse a value: graphics register 5 takes 0 and 1, while 2 and
    // 0x41 count one each. Where the count is 1 the index write was accepted and only the value
    // was dropped; at 0x3C0 the writes to 0x3C0 and 0x3C1 both count.
    const Case cases[] = {
        {0x3C4, 2, 0xFF, 0},     // Map Mask, high bits and all
        {0x3CE, 4, 3, 0},        // Read Map Select
        {0x3CE, 5, 0, 0},        // write mode 0
        {0x3CE, 5, 1, 0},        // write mode 1
        {0x3CE, 8, 0x0F, 0},     // Bit Mask
        {0x3CE, 5, 2, 1},        // write mode 2
        {0x3CE, 5, 0x41, 1},     // write mode 1 with 256-colour shifting
        {0x3CE, 0, 0x0F, 1},     // Set/Reset
        {0x3CE, 3, 0x10, 1},     // Data Rotate: AND
        {0x3C4, 4, 0x06, 1},     // Memory Mode
        {0x3C0, 0x20, 0x20, 2},  // the attribute controller: neither write is modelled
    };
    for (const Case& c : cases) {
        // A fresh adapter for each case keeps the counts apart. The rows that expect 0 also show
        // that the mode set itself counts nothing.
        Vga vga;
        in_mode_0d(vga);
        set_register(vga, c.index_port, c.index, c.value);
        EXPECT_EQ(vga.dropped_writes(), c.dropped)
            << std::hex << c.index_port << " " << int(c.index) << " " << int(c.value);
    }
}
