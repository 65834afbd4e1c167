// Reading pictures and the font from the data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "support/scratch_directory.h"
#include "support/test_machine.h"
#include "synthetic_data.h"
#include "system/assets/font.h"
#include "system/assets/load_faults.h"
#include "system/assets/pictures.h"
#include "system/system_state.h"

namespace {

namespace fs = std::filesystem;

// Points the machine at a scratch directory, so that a test writes a file with write() and loads
// it by its bare name through load_picture or load_font. What a load made is then read from the
// global picture_table, font_glyphs and load_faults, so it has to be checked before the next load
// replaces it.
class LoaderTest : public MachineTest {
  protected:
    LoaderTest() { machine().set_data_directory(directory_); }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        synthetic::write_file(directory_ / name, bytes);
    }
    // Loads `bytes` as picture 0 and returns the faults it caused.
    std::vector<std::string> load_as_picture(const std::vector<uint8_t>& bytes) {
        // One file name and slot 0 serve every call, so each load replaces the last and the
        // messages start with "test.scr: ". Clearing load_faults first keeps the faults of an
        // earlier load out of the result.
        write("test.scr", bytes);
        load_faults.clear();
        load_picture("test.scr", 0);
        std::vector<std::string> messages;
        for (const LoadFault& fault : load_faults)
            messages.push_back(fault.file + ": " + fault.message);
        return messages;
    }

    testing_support::ScratchDirectory scratch_;
    // Declared after scratch_ because members are initialised in this order and the reference is
    // bound from it.
    const fs::path& directory_ = scratch_.path();
};

// The i / 256 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256 is
// 1792 + 1, which is 1 after the cast. A chunk stored twice or in the wrong place therefore shows
// in a comparison.
std::vector<uint8_t> counting_bytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

TEST_F(LoaderTest, ReadsTheHeaderWordsAsTheyCome) {
    // Four 16-bit words, low byte first: 8, 16, 30 and 122. The pixels then need 30 x 122 x 4
    // planes = 14,640 bytes, and the 8 of the header make 14,648.
    std::vector<uint8_t> file = {0x08, 0x00, 0x10, 0x00, 0x1E, 0x00, 0x7A, 0x00};
    std::vector<uint8_t> pixels = counting_bytes(14640);
    file.insert(file.end(), pixels.begin(), pixels.end());
    ASSERT_EQ(file.size(), 14648u);
    EXPECT_TRUE(load_as_picture(file).empty());
    const Picture& picture = picture_table[0];
    EXPECT_EQ(picture.origin_x, 8);
    EXPECT_EQ(picture.origin_y, 16);
    EXPECT_EQ(picture.row_bytes, 30);
    EXPECT_EQ(picture.rows, 122);
    EXPECT_EQ(picture.pixels, pixels);

    // The words are signed: -8 is held as 0xFFF8, which read unsigned would be 65,528.
    EXPECT_TRUE(load_as_picture(synthetic::picture_file(-8, -3, 1, 1, {1, 2, 3, 4})).empty());
    EXPECT_EQ(picture_table[0].origin_x, -8);
    EXPECT_EQ(picture_table[0].origin_y, -3);
}

TEST_F(LoaderTest, StoresEveryChunkWhateverTheLengthAndWhateverTheBytes) {
    // Exact multiples of the 2,048-byte chunk, one byte either side, and a buffer of
    // all 65,535 bytes a picture may hold; text-file control bytes are plain data.
    struct Case {
        int16_t row_bytes, rows;
    };
    // With four planes the cases come to 2,048, 8,192, 2,044, 2,052, 24 and 65,532 bytes; the last
    // is the largest multiple of 4 that does not pass 65,535.
    for (Case c :
         {Case{512, 1}, Case{512, 4}, Case{1, 511}, Case{1, 513}, Case{3, 2}, Case{16383, 1}}) {
        std::vector<uint8_t> pixels = counting_bytes(static_cast<size_t>(c.row_bytes) * c.rows * 4);
        pixels[0] = 0x1A;
        pixels[1] = 0x0A;
        pixels[2] = 0x0D;
        EXPECT_TRUE(
            load_as_picture(synthetic::picture_file(0, 0, c.row_bytes, c.rows, pixels)).empty());
        EXPECT_EQ(picture_table[0].pixels, pixels) << c.row_bytes << "x" << c.rows;
    }
}

TEST_F(LoaderTest, PixelDataLongerThanTheHeaderSaysIsCutToTheBuffer) {
    // The header asks for 2 x 3 x 4 = 24 bytes; the other 4,976 are dropped without a fault.
    std::vector<uint8_t> pixels = counting_bytes(5000);
    EXPECT_TRUE(load_as_picture(synthetic::picture_file(0, 0, 2, 3, pixels)).empty());
    EXPECT_EQ(picture_table[0].pixels, std::vector<uint8_t>(pixels.begin(), pixels.begin() + 24));
}

TEST_F(LoaderTest, FaultsNameTheFileAndWhatIsWrong) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The third to fifth cases have no pixel data either, yet expect a single fault about the
    // header, so the header must be judged before the pixel count. 32 x 600 x 4 is 76,800 and 30 x
    // 120 x 4 is 14,400.
    const std::vector<Case> cases = {
        {{}, "test.scr: header is 0 bytes, it needs 8"},
        {{1, 0, 2, 0, 3}, "test.scr: header is 5 bytes, it needs 8"},
        {synthetic::picture_file(0, 0, 0, 5, {}),
         "test.scr: bytes per row is 0, it must be positive"},
        {synthetic::picture_file(0, 0, 4, -2, {}), "test.scr: rows is -2, it must be positive"},
        {synthetic::picture_file(0, 0, 32, 600, {}),
         "test.scr: 32 bytes per row x 600 rows x 4 planes is 76,800 bytes, more than the 65,535 a "
         "picture may hold"},
        {synthetic::picture_file(0, 0, 30, 120, counting_bytes(1204)),
         "test.scr: pixel data is 1,204 bytes, the header needs 14,400"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load_as_picture(c.bytes), std::vector<std::string>{c.message});
        EXPECT_TRUE(picture_table[0].pixels.empty()) << c.message;
    }
    load_faults.clear();
    load_picture("missing.scr", 3);
    ASSERT_EQ(load_faults.size(), 1u);
    EXPECT_EQ(load_faults[0].file + ": " + load_faults[0].message,
              "missing.scr: cannot be opened: No such file or directory");
}

TEST_F(LoaderTest, FontRecordsComeFromTheFileInOrder) {
    std::vector<uint8_t> font = counting_bytes(FONT_BYTES);
    write("font.fnt", font);
    load_font("font.fnt");
    EXPECT_TRUE(load_faults.empty());
    EXPECT_TRUE(std::equal(font_glyphs[0].begin(), font_glyphs[0].end(), font.begin()));
    // Records are 32 bytes, so glyph 255 starts at 255 x 32 = 8,160.
    EXPECT_TRUE(std::equal(font_glyphs[255].begin(), font_glyphs[255].end(), font.begin() + 8160));
    for (int code : {0, 65, 255})
        EXPECT_EQ(glyph_row(font_glyphs[code], 7), font[glyph_row_offset(code, 7)]);
}

TEST_F(LoaderTest, AShortFontFillsTheRecordsItReachesAndLeavesTheRestBlank) {
    // 100 bytes are three whole records and the first 4 bytes of the fourth, so glyph 3 ends in 28
    // zero bytes and the glyphs from 4 on are all zero.
    std::vector<uint8_t> font = counting_bytes(100);
    for (uint8_t& byte : font) byte |= 1;  // no zero bytes, so every stored byte shows
    write("font.fnt", font);
    load_font("font.fnt");
    EXPECT_TRUE(load_faults.empty());
    for (int code = 0; code < 3; ++code) {
        EXPECT_TRUE(std::equal(font_glyphs[code].begin(), font_glyphs[code].end(),
                               font.begin() + 32 * code));
    }
    EXPECT_TRUE(std::equal(font_glyphs[3].begin(), font_glyphs[3].begin() + 4, font.begin() + 96));
    EXPECT_TRUE(std::all_of(font_glyphs[3].begin() + 4, font_glyphs[3].end(),
                            [](uint8_t b) { return b == 0; }));
    for (int code = 4; code < GLYPH_COUNT; ++code)
        EXPECT_EQ(font_glyphs[code], GlyphRecord{}) << code;
}

}  // namespace
