// Both ways of rendering against a pixel-by-pixel reference: each pixel's value from
// the four planes, through its palette register, to its colour-table entry.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "machine/render.h"
#include "screen_bytes.h"

// Parameters print by name, so that failures and test lists read the same on every build.
namespace machine {
// GoogleTest finds this through the argument's namespace, so it has to sit in `machine` beside
// RenderPath.
void PrintTo(RenderPath path, std::ostream* out) {
    *out << (path == RenderPath::Tables ? "tables" : "vectors");
}
}  // namespace machine

namespace {

using machine::RenderPath;
using machine::Vga;

// `fill` counts only when `seed` is 0. The seed also drives the colour table, so the screens with
// seed 0 still get varied colours, the same set for each.
struct Screen {
    const char* name;
    uint32_t seed;  // 0: every plane byte is `fill`
    uint8_t fill;
};

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

const Screen SCREENS[] = {
    {"random", 1, 0},      {"another_random", 99, 0},     {"all_zero", 0, 0x00},
    {"all_ones", 0, 0xFF}, {"alternate_pixels", 0, 0xA5},
};

std::unique_ptr<Vga> screen(const Screen& s) {
    auto vga = std::make_unique<Vga>();
    vga->set_mode(machine::MODE_PLANAR_320X200);
    std::mt19937 random(s.seed);
    synthetic::fill_planes(*vga, machine::PLANE_BYTES, [&](int p, uint16_t) {
        // Planes differ even with a constant fill: 0xA5 gives A5, B4, 87 and 96 for planes 0 to 3,
        // so mixing up two planes changes pixel values.
        return s.seed == 0 ? static_cast<uint8_t>(s.fill ^ (p * 0x11))
                           : static_cast<uint8_t>(random());
    });
    // Palette registers that are not the identity, and colours that differ in every
    // component, so that a pixel shown through the wrong register or entry shows.
    std::array<uint8_t, 17> registers{};
    // As 7 and 16 share no factor, the sixteen registers get sixteen different entries, all from
    // 16 to 31: value 0 goes to 19, 1 to 26, 2 to 17.
    for (int i = 0; i < 16; ++i) registers[i] = static_cast<uint8_t>((i * 7 + 3) % 16 + 16);
    // Four planes give pixel values 0 to 15, so `reference_pixel` never reads this seventeenth
    // register.
    registers[16] = 5;
    vga->set_palette_registers(registers);
    for (uint16_t entry = 0; entry < 64; ++entry) {
        // The compiler chooses the order in which these three draws happen. No test depends on it,
        // since the expected colours are read back from the same Vga.
        vga->set_colour_register(entry, static_cast<uint8_t>(random() % 64),
                                 static_cast<uint8_t>(random() % 64),
                                 static_cast<uint8_t>(random() % 64));
    }
    return vga;
}

// Takes one pixel at a time through the Vga's accessors, without the render functions under test.
// With the registers set above, pixel value 2 selects entry 17 of the colour table.
uint32_t reference_pixel(const Vga& vga, int x, int y) {
    uint8_t entry = vga.palette_registers()[vga.pixel(x, y)];
    return machine::rgba_of(vga.colour_table()[entry]);
}

class RenderPaths : public testing::TestWithParam<std::tuple<RenderPath, Screen>> {};

TEST_P(RenderPaths, GiveEveryPixelItsColour) {
    auto [path, shape] = GetParam();
    if (!machine::render_path_available(path)) GTEST_SKIP() << "not on this processor";
    auto vga = screen(shape);
    auto frame = std::make_unique<machine::Frame>();
    // A pixel the renderer leaves unwritten keeps this pattern instead of the zero a new frame
    // starts with.
    frame->fill(0xDEADBEEF);
    machine::render_screen_by(path, *vga, *frame);
    int wrong = 0;
    for (int y = 0; y < machine::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < machine::SCREEN_WIDTH; ++x) {
            uint32_t want = reference_pixel(*vga, x, y);
            uint32_t got = (*frame)[y * machine::SCREEN_WIDTH + x];
            // `wrong` goes up only on a mismatch, thanks to the short circuit, and it counts them
            // all while only the first five are named.
            if (got != want && wrong++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_P(RenderPaths, ShowBlackOutsideMode0D) {
    auto [path, shape] = GetParam();
    auto vga = screen(shape);
    vga->set_mode(machine::MODE_TEXT_80X25);
    // Written after the mode change, so the planes hold a non-zero pixel whether or not `set_mode`
    // clears them.
    vga->write_pixel(3, 3, 15);
    auto frame = std::make_unique<machine::Frame>();
    machine::render_screen_by(path, *vga, *frame);
    for (uint32_t pixel : *frame) ASSERT_EQ(pixel, machine::pack_rgba(0, 0, 0));
}

// GoogleTest wants these names unique and made of letters, digits and underscores, so each name in
// SCREENS must be too.
std::string case_name(const testing::TestParamInfo<RenderPaths::ParamType>& info) {
    auto [path, shape] = info.param;
    return std::string(path == RenderPath::Tables ? "tables_" : "vectors_") + shape.name;
}

// With the prefix left empty, a test is listed as
// RenderPaths.GiveEveryPixelItsColour/tables_random, with no leading part.
INSTANTIATE_TEST_SUITE_P(, RenderPaths,
                         testing::Combine(testing::Values(RenderPath::Tables, RenderPath::Vectors),
                                          testing::ValuesIn(SCREENS)),
                         case_name);

// The tables are checked against the reference above, so equality with them is enough here,
// whichever path this processor gets.
TEST(RenderScreen, MatchesTheTablesWhicheverPathItTakes) {
    auto vga = screen(SCREENS[0]);
    auto fastest = std::make_unique<machine::Frame>();
    auto tables = std::make_unique<machine::Frame>();
    machine::render_screen(*vga, *fastest);
    machine::render_screen_by(RenderPath::Tables, *vga, *tables);
    EXPECT_EQ(*fastest, *tables);
}

}  // namespace
