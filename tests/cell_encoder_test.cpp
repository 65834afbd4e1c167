// The terminal's picture: where the screen goes among the cells, how it is scaled, and
// the bytes that bring a terminal up to date.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/cell_fit.h"
#include "machine/render.h"
#include "support/cell_screen.h"

namespace {

using host::CellCanvas;
using host::CellEncoder;
using host::ColourDepth;
using host::Placement;
using testing_support::CellScreen;

constexpr uint32_t BORDER = 0x102030;

machine::Frame frame_of(const std::function<uint32_t(int x, int y)>& rgb) {
    machine::Frame frame{};
    for (int y = 0; y < machine::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < machine::SCREEN_WIDTH; ++x) {
            uint32_t c = rgb(x, y);
            frame[y * machine::SCREEN_WIDTH + x] =
                machine::pack_rgba(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                   static_cast<uint8_t>(c));
        }
    }
    return frame;
}

size_t count_of(const std::string& text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(CellFit, LargestCentred4To3AreaOfHalfCells) {
    struct Case {
        int columns, rows;
        Placement want;  // in columns and half rows
    };
    const Case cases[] = {
        {80, 24, {8, 0, 64, 48}},      // rows limit it: border left and right
        {100, 40, {0, 2, 100, 75}},    // columns limit it: an odd border above
        {320, 120, {0, 0, 320, 240}},  // one cell for each screen pixel across
        {40, 10, {7, 0, 26, 20}},      // rounds down, never overflows
        {0, 24, {0, 0, 0, 0}},
        {INT_MAX, INT_MAX, {0, 625, 1000, 750}},  // as large as the largest terminal drawn
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::fit_cells(c.columns, c.rows), c.want) << c.columns << "x" << c.rows;
    }
}

TEST(CellFit, TerminalSizeFromTheTerminalElseTheEnvironmentWithinLimits) {
    using host::CellSize;
    constexpr int MAX = host::MAX_TERMINAL_CELLS;
    struct Case {
        std::optional<CellSize> reported;
        const char* columns;  // COLUMNS, LINES; null: unset
        const char* lines;
        CellSize want;
    };
    const Case cases[] = {
        {CellSize{132, 43}, "100", "30", {132, 43}},
        {CellSize{65535, 65535}, nullptr, nullptr, {MAX, MAX}},
        {CellSize{0, 43}, "100", "30", {100, 30}},
        {std::nullopt, "100", "30", {100, 30}},
        {std::nullopt, nullptr, nullptr, {80, 24}},
        {std::nullopt, "1000", "1001", {MAX, MAX}},
        {std::nullopt, "99999999999999999999", "2147483648", {MAX, MAX}},
        {std::nullopt, "-5", "-99999999999999999999", {80, 24}},
        {std::nullopt, "0", "-0", {80, 24}},
        {std::nullopt, "wide", "", {80, 24}},
        {std::nullopt, "100x", " 30", {80, 24}},
        {std::nullopt, "0x64", "+30", {80, 24}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::terminal_cells(c.reported, c.columns, c.lines), c.want)
            << (c.columns ? c.columns : "unset") << " " << (c.lines ? c.lines : "unset");
    }
}

TEST(CellCanvas, IsNoLargerThanTheLargestTerminalDrawn) {
    CellCanvas canvas(INT_MAX, 70000);
    EXPECT_EQ(canvas.columns(), host::MAX_TERMINAL_CELLS);
    EXPECT_EQ(canvas.rows(), host::MAX_TERMINAL_CELLS);
    EXPECT_EQ(canvas.placement(),
              host::fit_cells(host::MAX_TERMINAL_CELLS, host::MAX_TERMINAL_CELLS));
}

TEST(CellCanvas, BorderAroundAnEvenScreenKeepsItsExactColour) {
    CellCanvas canvas(80, 24);
    canvas.draw(frame_of([](int, int) { return 0x3C82C8; }), BORDER);
    const Placement& place = canvas.placement();
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 80; ++x) {
            bool inside = x >= place.x && x < place.x + place.width;
            ASSERT_EQ(canvas.pixel(x, y), inside ? 0x3C82C8u : BORDER) << x << "," << y;
        }
    }
}

TEST(CellCanvas, AveragesTheAreaEachHalfCellCoversInLinearLight) {
    // 160 x 120 half cells: two screen pixels across, 5/3 down, each.
    CellCanvas canvas(160, 60);
    ASSERT_EQ(canvas.placement(), (Placement{0, 0, 160, 120}));
    // Left half white, right half black; one-pixel stripes from row 99 down.
    canvas.draw(frame_of([](int x, int y) {
                    if (y >= 99) return x % 2 == 0 ? 0xFFFFFFu : 0u;
                    return x < 160 ? 0xFFFFFFu : 0u;
                }),
                BORDER);
    EXPECT_EQ(canvas.pixel(79, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.pixel(80, 0), 0u);
    // Half the light of white is sRGB 188, not 128.
    EXPECT_EQ(canvas.pixel(3, 119), 0xBCBCBCu);
    // Half cell 59 covers screen rows 98.33 to 100: in the black half, the stripes of
    // row 99 give it some light, less than a whole half cell of them.
    uint32_t mixed = canvas.pixel(100, 59);
    EXPECT_GT(mixed & 0xFF, 0u);
    EXPECT_LT(mixed & 0xFF, 0xBCu);
}

TEST(CellEncoder, FirstFrameDrawsEveryCellThenOnlyChangedCells) {
    for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Palette256}) {
        CellCanvas canvas(80, 24);
        CellEncoder encoder(depth);
        CellScreen screen(80, 24);
        auto shown_as = [depth](uint32_t rgb) {
            return depth == ColourDepth::TrueColour
                       ? rgb
                       : CellScreen::PALETTE | host::palette256_index(rgb);
        };
        auto picture = [](int x, int y) {
            return static_cast<uint32_t>((x * 7 + y * 3) % 256 * 0x010101);
        };
        canvas.draw(frame_of(picture), BORDER);
        std::string first(encoder.encode(canvas));
        ASSERT_TRUE(first.starts_with(host::BEGIN_UPDATE));
        ASSERT_TRUE(first.ends_with(host::END_UPDATE));
        screen.apply(first);
        EXPECT_EQ(screen.cells_written(), 80 * 24);
        // Every cell shows its two half cells.
        for (int row = 0; row < 24; ++row) {
            for (int column = 0; column < 80; ++column) {
                ASSERT_EQ(screen.top(column, row), shown_as(canvas.pixel(column, 2 * row)))
                    << column << "," << row;
                ASSERT_EQ(screen.bottom(column, row), shown_as(canvas.pixel(column, 2 * row + 1)))
                    << column << "," << row;
            }
        }
        EXPECT_EQ(count_of(first, ";2;") > 0, depth == ColourDepth::TrueColour);
        EXPECT_EQ(count_of(first, ";5;") > 0, depth == ColourDepth::Palette256);

        // Nothing changed: nothing to send.
        EXPECT_EQ(encoder.encode(canvas), "");

        // A red spot within one cell's two half cells changes that cell alone.
        canvas.draw(frame_of([&](int x, int y) {
                        bool spot = x >= 160 && x < 165 && y >= 100 && y < 105;
                        return spot ? 0xFF0000u : picture(x, y);
                    }),
                    BORDER);
        std::string update(encoder.encode(canvas));
        screen.apply(update);
        EXPECT_EQ(screen.cells_written(), 1);
        EXPECT_EQ(screen.top(8 + 32, 12), shown_as(canvas.pixel(8 + 32, 24)));
        EXPECT_LT(update.size(), 80u);
        EXPECT_EQ(count_of(update, host::BEGIN_UPDATE), 1u);

        // Forgotten (resized, resumed): every cell again.
        encoder.forget();
        screen.apply(encoder.encode(canvas));
        EXPECT_EQ(screen.cells_written(), 80 * 24);
    }
}

TEST(CellEncoder, TruecolourOnlyWhenTheTerminalSaysSo) {
    struct Case {
        const char* colorterm;
        ColourDepth want;
    };
    const Case cases[] = {
        {"truecolor", ColourDepth::TrueColour}, {"24bit", ColourDepth::TrueColour},
        {nullptr, ColourDepth::Palette256},     {"", ColourDepth::Palette256},
        {"yes", ColourDepth::Palette256},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::colour_depth_for(c.colorterm), c.want)
            << (c.colorterm ? c.colorterm : "unset");
    }
}

TEST(CellEncoder, NearestColourOfThe256ColourPalette) {
    struct Case {
        uint32_t rgb;
        int want;
    };
    const Case cases[] = {
        {0x000000, 16},  {0xFFFFFF, 231},
        {0xFF0000, 196}, {0x5F87AF, 67},   // cube corners, a cube colour
        {0x808080, 244}, {0x767676, 243},  // greys from the ramp
        {0x00FF01, 46},  {0x5E88AE, 67},   // near cube colours
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::palette256_index(c.rgb), c.want) << std::hex << c.rgb;
    }
}

}  // namespace
