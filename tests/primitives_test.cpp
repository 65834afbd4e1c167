// The scene operations: clears, picture blits, screen copies.
#include <gtest/gtest.h>

#include "support/test_machine.h"
#include "synthetic_data.h"
#include "system/display/adapter.h"
#include "system/display/primitives.h"
#include "system/intro/palettes.h"
#include "system/system_state.h"

namespace {

// Checks the drawing operations against the memory of a planar VGA screen: 200 rows of 40 byte
// columns, held in four planes. Each test puts a synthetic picture in picture_table or a pattern
// on the screen, runs an operation and compares plane bytes at row * 40 + column, often with the
// bytes just outside the target too. Horizontal positions count from 32 pixels inside the left
// edge, so x 0 is byte column 4. Some tests also pin the write mode or plane mask that an
// operation leaves behind.
class PrimitivesTest : public MachineTest {
  protected:
    // Fills the visible screen with a pattern that differs in every byte and plane.
    void fill_screen() {
        for (uint16_t offset = 0; offset < 8000; ++offset) {
            // Offset 41, say, gets 41, 5, 205 and 214. Planes 0 and 1 together give the low eleven
            // bits of the offset, so no two bytes closer than 2048 hold the same four values, and
            // a misplaced copy shows.
            set_planes(offset, uint8_t(offset), uint8_t(offset >> 3), uint8_t(offset * 5),
                       uint8_t(~offset));
        }
    }
    std::array<uint8_t, 4> planes_at(int offset) {
        return {vga().plane(0)[offset], vga().plane(1)[offset], vga().plane(2)[offset],
                vga().plane(3)[offset]};
    }
    // The picture's four plane bytes at byte column `column` of picture row `row`.
    static std::array<uint8_t, 4> picture_bytes(const Picture& p, int row, int column) {
        std::array<uint8_t, 4> bytes{};
        // A picture row is stored as four runs of row_bytes, one for each plane. With 32 bytes a
        // run, row 140, plane 2, column 3 is byte (140 * 4 + 2) * 32 + 3 = 17987.
        for (int plane = 0; plane < 4; ++plane)
            bytes[plane] = p.pixels[(row * 4 + plane) * p.row_bytes + column];
        return bytes;
    }
    // A snapshot of the four planes' visible bytes.
    std::vector<uint8_t> screen() {
        std::vector<uint8_t> bytes;
        for (int p = 0; p < 4; ++p)
            bytes.insert(bytes.end(), vga().plane(p).begin(), vga().plane(p).begin() + 8000);
        return bytes;
    }
};

TEST_F(PrimitivesTest, BlitCopiesWholeBytesFromTruncatedColumns) {
    picture_table[1] = synthetic::random_picture(0, 0, 32, 200, 7);
    // Source x 4 falls in byte column 0 and target x 128 in column 128 / 8 + 4 = 20. Width 36
    // gives 36 / 8 = 4 whole bytes.
    blit_picture(4, 140, 128, 72, 36, 14, 1);
    const Picture& p = picture_table[1];
    for (int row = 0; row < 14; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(planes_at((72 + row) * 40 + 20 + column),
                      picture_bytes(p, 140 + row, column));
        }
        EXPECT_EQ(planes_at((72 + row) * 40 + 24), (std::array<uint8_t, 4>{}))
            << "a width of 36 is 4 bytes";
        EXPECT_EQ(planes_at((72 + row) * 40 + 19), (std::array<uint8_t, 4>{}));
    }
    EXPECT_EQ(planes_at(86 * 40 + 20), (std::array<uint8_t, 4>{}));
    // The blit ends with only plane 3 enabled for writing, so code that writes to the screen next
    // has to set its own mask.
    EXPECT_EQ(vga().map_mask(), 0x08);
}

TEST_F(PrimitivesTest, BlitWidthsAndDestinationsTruncateToBytes) {
    picture_table[2] = synthetic::random_picture(0, 0, 30, 122, 3);
    const Picture& p = picture_table[2];
    struct Case {
        int16_t dst_x, width;
        int first_column, bytes;
    };
    // 60 / 8 drops to 7 just as 56 / 8 does, so both start in column 11; 84 pixels make 10 bytes,
    // and 7 pixels make none.
    for (Case c :
         {Case{56, 84, 11, 10}, Case{60, 84, 11, 10}, Case{0, 7, 4, 0}, Case{0, 0, 4, 0}}) {
        // Setting the mode again gives each case an empty screen; the columns expected to be zero
        // would otherwise hold the case before.
        vga().set_mode(machine::MODE_PLANAR_320X200);
        blit_picture(0, 0, c.dst_x, 10, c.width, 2, 2);
        for (int column = 0; column < 40; ++column) {
            bool inside = column >= c.first_column && column < c.first_column + c.bytes;
            auto expected =
                inside ? picture_bytes(p, 1, column - c.first_column) : std::array<uint8_t, 4>{};
            EXPECT_EQ(planes_at(11 * 40 + column), expected)
                << c.dst_x << "," << c.width << " column " << column;
        }
    }
}

TEST_F(PrimitivesTest, BlitRowsPastTheLastColumnContinueOnTheNextRow) {
    picture_table[0] = synthetic::random_picture(0, 0, 8, 1, 5);
    blit_picture(0, 0, 256, 0, 64, 1, 0);  // screen column 36, 8 bytes wide
    // Columns 36 to 39 end row 0 and the other four bytes land at offsets 40 to 43, the left edge
    // of row 1: the blit goes on through memory and does not clip.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(planes_at(36 + i), picture_bytes(picture_table[0], 0, i));
    EXPECT_EQ(planes_at(40 + 4), (std::array<uint8_t, 4>{}));
}

TEST_F(PrimitivesTest, BlitOfHeightZeroDrawsNothing) {
    picture_table[0] = synthetic::random_picture(0, 0, 8, 4, 5);
    fill_screen();
    auto before = screen();
    blit_picture(0, 0, 0, 0, 64, 0, 0);
    blit_picture(0, 0, 0, 0, 64, -3, 0);
    EXPECT_EQ(screen(), before);
}

TEST_F(PrimitivesTest, BlitNeverReadsPastAPicture) {
    // Outside the limits the timeline keeps: the part that lies in the buffer is drawn.
    picture_table[0] = synthetic::random_picture(0, 0, 2, 2, 9);
    blit_picture(0, 1, 0, 0, 64, 3, 0);
    EXPECT_EQ(planes_at(4), picture_bytes(picture_table[0], 1, 0));
    auto before = screen();
    blit_picture(0, 0, 0, 0, 64, 1, 11);  // an empty entry
    blit_picture(0, 0, 0, 0, 64, 1, 12);  // no such picture
    EXPECT_EQ(screen(), before);
}

TEST_F(PrimitivesTest, WholePicturesLandAtTheirOriginAndShowPictureHidesThem) {
    picture_table[4] = synthetic::random_picture(-8, 40, 20, 100, 11);
    const Picture& p = picture_table[4];
    vga().set_colour_register(0, 10, 10, 10);
    show_picture(4);
    for (int column : {0, 19})
        EXPECT_EQ(planes_at(40 * 40 + 3 + column), picture_bytes(p, 0, column));
    EXPECT_EQ(planes_at(139 * 40 + 3), picture_bytes(p, 99, 0));
    EXPECT_EQ(planes_at(140 * 40 + 3), (std::array<uint8_t, 4>{}));
    for (int entry = 0; entry < 16; ++entry)
        EXPECT_EQ(vga().colour_table()[entry], machine::Rgb6{}) << entry;
}

TEST_F(PrimitivesTest, ScreenCopiesGoThroughTheLatchesInAllPlanes) {
    fill_screen();
    auto before = screen();
    copy_screen_box(124, 58, 128, 72, 36, 14);
    for (int row = 0; row < 14; ++row) {
        for (int column = 0; column < 4; ++column) {
            int from = (58 + row) * 40 + 19 + column;
            for (int p = 0; p < 4; ++p) {
                EXPECT_EQ(vga().plane(p)[(72 + row) * 40 + 20 + column], before[p * 8000 + from]);
            }
        }
        EXPECT_EQ(vga().plane(0)[(72 + row) * 40 + 24], before[(72 + row) * 40 + 24]);
    }
    // In VGA write mode 1 a write stores the latches filled by the last read, which moves all four
    // planes at once. The copy leaves that mode set.
    EXPECT_EQ(vga().graphics_mode(), 1);
}

TEST_F(PrimitivesTest, AnOverlappingCopyOneByteRightSpreadsTheFirstByte) {
    fill_screen();
    std::vector<std::array<uint8_t, 4>> firsts;
    for (int row = 10; row < 13; ++row) firsts.push_back(planes_at(row * 40 + 4));
    // Columns 4 to 11 go to 5 to 12, lowest first. Each byte is read after the one before it was
    // overwritten, so the value of column 4 runs through the row.
    copy_screen_box(0, 10, 8, 10, 64, 3);
    for (int row = 10; row < 13; ++row) {
        for (int column = 4; column < 13; ++column) {
            EXPECT_EQ(planes_at(row * 40 + column), firsts[row - 10]) << row << "," << column;
        }
    }
}

TEST_F(PrimitivesTest, ClearBoxClearsTheBytesHoldingItsLeftEdge) {
    struct Case {
        int16_t x, width;
        int first, end;  // byte columns cleared
    };
    // x -4 rounds down to byte -1, hence column 3, where rounding toward zero would give 4. Width
    // 4 holds no whole byte and clears nothing.
    for (Case c : {Case{0, 256, 4, 36}, Case{4, 8, 4, 5}, Case{0, 4, 4, 4}, Case{-4, 8, 3, 4},
                   Case{-32, 320, 0, 40}}) {
        fill_screen();
        auto before = screen();
        clear_box(c.x, 166, c.width, 32);
        for (int row : {165, 166, 197, 198}) {
            for (int column = 0; column < 40; ++column) {
                bool cleared = row >= 166 && row < 198 && column >= c.first && column < c.end;
                int offset = row * 40 + column;
                auto expected = cleared ? std::array<uint8_t, 4>{}
                                        : std::array<uint8_t, 4>{
                                              before[offset], before[8000 + offset],
                                              before[16000 + offset], before[24000 + offset]};
                EXPECT_EQ(planes_at(offset), expected)
                    << "x " << c.x << " row " << row << " column " << column;
            }
        }
    }
}

TEST_F(PrimitivesTest, ClearScreenZeroesThePlanesAndKeepsTheColours) {
    fill_screen();
    set_dac_block(0, 16, scene4_palette);
    clear_screen();
    EXPECT_EQ(screen(), std::vector<uint8_t>(32000, 0));
    EXPECT_EQ(vga().colour_table()[1], (machine::Rgb6{9, 27, 63}));
    EXPECT_EQ(vga().graphics_mode(), 0);
    EXPECT_EQ(vga().map_mask(), 0x0F);
}

}  // namespace
