// The sharp scaler's taps and frames, and the whole-rows fit, as tables of sizes.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "host/common/crt_look.h"
#include "host/common/sharp_scale.h"

namespace {

using host::AxisTap;

// How many output pixels show each source pixel alone, and how many blends lie
// between each source pixel and the next.
struct AxisShape {
    std::vector<int> pure;
    std::vector<int> blended;
};

// Sorts the taps by weight: zero means the output pixel shows `source` alone, anything else a
// blend with the next source pixel, counted under the first of the two. A tap's source must be
// below `source_size`, as it indexes both vectors.
AxisShape shape_of(const std::vector<AxisTap>& taps, int source_size) {
    AxisShape shape{std::vector<int>(source_size), std::vector<int>(source_size)};
    for (const AxisTap& tap : taps) {
        if (tap.weight == 0) {
            ++shape.pure[tap.source];
        } else {
            ++shape.blended[tap.source];
        }
    }
    return shape;
}

TEST(SharpScale, EverySourcePixelIsAWholeBlockButForOneBlendedPixelAtMost) {
    struct Case {
        int source, output;
    };
    // Widths, then heights, with whole multiples and uneven sizes mixed: 320 to 1600 is exactly 5,
    // 320 to 1333 is a little over 4.
    const Case cases[] = {
        {320, 320}, {320, 960}, {320, 1600}, {320, 1440}, {320, 1333}, {320, 1000},
        {200, 200}, {200, 720}, {200, 1200}, {200, 1080}, {200, 1000}, {200, 601},
    };
    for (const Case& c : cases) {
        std::vector<AxisTap> taps = host::sharp_axis(c.source, c.output);
        ASSERT_EQ(taps.size(), static_cast<size_t>(c.output));
        AxisShape shape = shape_of(taps, c.source);
        // Integer division gives the smallest whole block: 1333 / 320 is 4 and 601 / 200 is 3.
        const int block = c.output / c.source;
        for (int i = 0; i < c.source; ++i) {
            SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.output) + ", pixel " +
                         std::to_string(i));
            // At least the whole block, never two blocks' worth: the rest of the size
            // is spread as one extra pixel here and there.
            EXPECT_GE(shape.pure[i] + shape.blended[i], block - 1);
            // For 320 to 1333 the block is 4, so a source pixel may have up to 5 output pixels of
            // its own, plus one blend.
            EXPECT_LE(shape.pure[i], block + 1);
            EXPECT_LE(shape.blended[i], 1);
        }
        // Compares each tap with the one before it: the source index may stay or go up by one, so
        // no source pixel is passed over and none comes back.
        for (size_t x = 1; x < taps.size(); ++x) {
            ASSERT_GE(taps[x].source, taps[x - 1].source) << "in order";
            ASSERT_LE(taps[x].source, taps[x - 1].source + 1) << "none skipped";
        }
    }
}

// With 320 to 1600 the block is 5, so outputs 0 to 4 take source 0, outputs 5 to 9 take source 1,
// and every weight is 0.
TEST(SharpScale, WholeMultiplesAreExactBlocksWithNoBlending) {
    for (auto [source, output] : {std::pair{320, 1600}, {200, 1200}, {200, 1000}, {320, 960}}) {
        std::vector<AxisTap> taps = host::sharp_axis(source, output);
        const int block = output / source;
        for (int x = 0; x < output; ++x) {
            ASSERT_EQ(taps[x], (AxisTap{static_cast<uint16_t>(x / block), 0}))
                << source << " to " << output << " at " << x;
        }
    }
}

TEST(SharpScale, ScalesAFrameBlendingOnlyWherePixelsMeet) {
    // Columns alternate black and white; rows are all alike.
    std::vector<uint32_t> screen(320 * 200);
    // Neighbouring columns are as far apart as two greys can be, so a wrong weight or neighbour
    // shows clearly. Since the rows are alike, blending between rows should change nothing, and
    // the expected value needs the column tap alone.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) screen[y * 320 + x] = (x % 2) ? 0xFFFFFFFFu : 0xFF000000u;
    }
    struct Case {
        int width, height;
    };
    // 1600 and 960 are whole multiples of 320 and so have no blended columns; 1440 (4.5 times) and
    // 400 (1.25 times) bring in blends.
    for (Case c : {Case{1600, 1200}, Case{960, 720}, Case{1440, 1080}, Case{400, 300}}) {
        host::SharpScaler scaler(320, 200, c.width, c.height);
        // Blends of black and white are greys with full alpha, so this filler cannot pass for a
        // scaled pixel if one is left unwritten.
        std::vector<uint32_t> out(static_cast<size_t>(c.width) * c.height, 0x12345678);
        scaler.scale(screen, out, c.width);
        std::vector<AxisTap> columns = host::sharp_axis(320, c.width);
        // The rows are alike, so every seventh is enough of a sample.
        for (int y = 0; y < c.height; y += 7) {
            for (int x = 0; x < c.width; ++x) {
                const AxisTap tap = columns[x];
                uint32_t left = screen[tap.source];
                // The right-hand neighbour is read only for a nonzero weight; the last source
                // column has none in its row.
                uint32_t want = tap.weight == 0
                                    ? left
                                    : host::blend_rgba(left, screen[tap.source + 1], tap.weight);
                ASSERT_EQ(out[static_cast<size_t>(y) * c.width + x], want)
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
        }
    }
}

TEST(SharpScale, BlendsTwoColoursChannelByChannel) {
    EXPECT_EQ(host::blend_rgba(0xFF000000u, 0xFFFFFFFFu, 0), 0xFF000000u);
    EXPECT_EQ(host::blend_rgba(0xFF000000u, 0xFFFFFFFFu, 128), 0xFF808080u);
    // The weight is the second colour's share. At 64, about a quarter, a channel that is 0xFF in
    // the first colour falls to 0xBF, one that is 0xFF in the second comes in as 0x40, and those
    // that are zero in both stay zero.
    EXPECT_EQ(host::blend_rgba(0x00FF0000u, 0x000000FFu, 64), 0x00BF0040u);
}

TEST(SharpScale, WholeRowsFitEveryScreenRowInKRowsAt4To3) {
    struct Case {
        int width, height;
        host::Placement want;
    };
    // The height is 200 * k and the width 4/3 of it, rounded down. In 1920x1080, k = 5 gives 1000
    // rows and 1333 columns, with half the spare room, rounded down, at the left (293) and top
    // (40). In 1000x1200 the height would allow k = 6, but k = 4 already needs 1066 columns.
    const Case cases[] = {
        {1920, 1080, {293, 40, 1333, 1000}},  // k = 5
        {1600, 1200, {0, 0, 1600, 1200}},     // k = 6, exact
        {960, 720, {80, 60, 800, 600}},       // k = 3
        {1000, 1200, {100, 300, 800, 600}},   // narrow: the width decides, k = 3
        {200, 100, {-33, -50, 266, 200}},     // too small: 1x anyway
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::fit_whole_rows(c.width, c.height), c.want) << c.width << "x" << c.height;
    }
}

}  // namespace

namespace {

TEST(CrtLook, DarkensTheFootOfEveryScreenRowAndMasksColumnsOnlyWhereRowsAreTallEnough) {
    struct Case {
        int height;  // for 200 screen rows
        bool gaps;
    };
    // Three and five output rows to a screen row have room for a gap; one, or one and a half, do
    // not. The column checks below apply at all four heights.
    for (Case c : {Case{600, true}, Case{1000, true}, Case{200, false}, Case{300, false}}) {
        const int width = 6;
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * c.height, 0xFFFFFFFFu);
        host::CrtLook look(200, width, c.height);
        look.apply(host::RgbaImage{pixels, width, c.height, width});
        // Output rows counted per screen row, dark when column 0 has lost some of its red. At
        // height 600, output rows 0 to 2 count towards screen row 0; at 300, rows 0 and 1 do, and
        // row 2 alone makes up screen row 1.
        std::vector<int> dark(200);
        std::vector<int> bright(200);
        for (int y = 0; y < c.height; ++y) {
            // Column 0 keeps its red, columns 1 and 2 their green and blue.
            uint32_t p0 = pixels[static_cast<size_t>(y) * width];
            uint32_t p1 = pixels[static_cast<size_t>(y) * width + 1];
            ASSERT_EQ(p0 >> 24, 0xFFu) << "alpha stays";
            ASSERT_GT(p0 & 0xFF, (p0 >> 8) & 0xFF) << "red column at " << y;
            ASSERT_GT((p1 >> 8) & 0xFF, p1 & 0xFF) << "green column at " << y;
            ((p0 & 0xFF) < 0xFF ? dark : bright)[y * 200 / c.height] += 1;
        }
        // With gaps, the foot of every screen row is darker, and less than its half.
        for (int row = 0; row < 200; ++row) {
            // At three output rows to a screen row, the two checks together leave room for exactly
            // one dark row beside two bright ones.
            EXPECT_EQ(dark[row] > 0, c.gaps) << c.height << ", row " << row;
            EXPECT_GT(bright[row], dark[row]) << c.height << ", row " << row;
        }
    }
}

}  // namespace
