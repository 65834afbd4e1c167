// Converting pictures and fonts: what is refused, and why.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <filesystem>

#include "host/formats/file_bytes.h"
#include "host/formats/indexed_png.h"
#include "host/formats/picture_png.h"
#include "support/scratch_directory.h"
#include "system/assets/font.h"
#include "system/assets/font_art.h"
#include "system/assets/picture_file.h"

namespace {

namespace fs = std::filesystem;

// The bytes of an indexed PNG of that size whose pixels all use `index`.
std::vector<uint8_t> indexed_png(int width, int height, uint8_t index, int palette_size = 16,
                                 std::optional<std::array<int32_t, 2>> origin = std::nullopt) {
    // `index` is not checked against `palette_size`; the caller must ask for at least index + 1
    // entries, as the colour 16 case does with 17.
    host::IndexedImage image;
    image.width = width;
    image.height = height;
    image.indexes = std::vector<uint8_t>(static_cast<size_t>(width) * height, index);
    // Blue counts up with the entry, so no two entries share a colour for palettes of up to 256.
    for (int i = 0; i < palette_size; ++i) image.palette.push_back({1, 2, static_cast<uint8_t>(i)});
    image.origin = origin;
    // The PNG goes through a real file because write_indexed_png takes a path. The scratch
    // directory must live until the return expression has read the bytes back.
    testing_support::ScratchDirectory scratch;
    const fs::path path = scratch / "indexed.png";
    auto written = host::write_indexed_png(path.string(), image);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which only a void function
    // can do.
    EXPECT_TRUE(written) << (written ? "" : written.fault().text());
    return host::read_file_bytes(path.string()).value().value_or(std::vector<uint8_t>{});
}

TEST(Png2Scr, RefusesWhatNoPictureCanHold) {
    struct Case {
        std::vector<uint8_t> png;
        const char* error;
    };
    // Each PNG breaks one rule, so the fault can name only that one. The 512 x 256 case is a
    // single byte over the limit, and colour 16 comes with a palette of 17 so that it is a proper
    // entry of its PNG.
    const std::vector<Case> cases = {
        {indexed_png(12, 4, 1), "is 12 pixels wide; a picture's width is a multiple of 8"},
        {indexed_png(8, 4, 16, 17), "uses colour 16; a picture has 16 colours, 0 to 15"},
        {indexed_png(512, 256, 0),
         "is 512 x 256 pixels: 64 bytes per row x 256 rows x 4 planes is 65,536 bytes, more "
         "than the 65,535 a picture may hold"},
        {{1, 2, 3}, "is not a PNG file"},
    };
    for (const Case& c : cases) {
        // With no palette in the conversion, a pixel's index is its picture value, whatever colour
        // the PNG gives it.
        auto picture = host::picture_from_png(c.png, {});
        ASSERT_FALSE(picture);
        // The whole fault is compared: its first part must be empty, since the converter was given
        // bytes and no path.
        EXPECT_EQ(picture.fault(), (host::Fault{"", c.error}));
    }
    // One row fewer than the refused 512 x 256: 64 x 255 x 4 = 65,280, the tallest that fits at
    // this width.
    auto fits = host::picture_from_png(indexed_png(512, 255, 3), {});
    EXPECT_TRUE(fits) << "65,280 bytes fit: " << (fits ? "" : fits.fault().text());
}

host::PictureConversion with_origin(const std::string& text) {
    host::PictureConversion how;
    how.origin_text = text;
    return how;
}

// An Adam7-interlaced indexed PNG, pixel (x, y) of index (x + 3y) % 16, through libpng.
std::vector<uint8_t> interlaced_png(int width, int height) {
    std::vector<uint8_t> bytes;
    // No error handlers are given and no setjmp is made, so a libpng error ends the test program
    // instead of returning here.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng takes a plain function pointer, so the lambda can capture nothing; it reaches `bytes`
    // through the io pointer registered beside it.
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t size) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + size);
        },
        nullptr);
    // The order of calls is libpng's: the header, then the palette an indexed image must have,
    // both before png_write_info writes them out.
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(16);
    // Sixteen steps of blue, 0 to 240, keep every entry a colour of its own.
    for (int i = 0; i < 16; ++i) palette[i] = {0, 0, static_cast<png_byte>(i * 16)};
    png_set_PLTE(png, info, palette.data(), 16);
    png_write_info(png, info);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = (x + 3 * y) % 16;
    // libpng wants one pointer per row. They point into `pixels`, which must not be resized before
    // the image is written.
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y) rows.push_back(pixels.data() + static_cast<size_t>(y) * width);
    // png_write_image goes over the rows once for each of the seven Adam7 passes itself;
    // png_write_row would need the caller to repeat them.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

TEST(Png2Scr, TakesEveryPictureSizeTheFormatHoldsInterlacedOrNot) {
    // 16383 is the most bytes one plane can have: 16383 x 4 = 65,532, while 16384 x 4 = 65,536 is
    // too many. It is tried as one long row and as one tall column. At 8 x 1, Adam7 passes 3, 5
    // and 7 hold no pixels at all.
    const struct {
        int width, height;
        bool interlaced;
    } cases[] = {
        {4104, 2, false},  // wider than many PNG readers allow by default
        {16383 * 8, 1, false}, {8, 16383, false}, {8, 1, true}, {24, 5, true}, {64, 64, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<uint8_t> png =
            c.interlaced ? interlaced_png(c.width, c.height) : indexed_png(c.width, c.height, 5);
        auto picture = host::picture_from_png(png, with_origin("0,0"));
        ASSERT_TRUE(picture) << picture.fault();
        EXPECT_EQ(picture->row_bytes * 8, c.width);
        EXPECT_EQ(picture->rows, c.height);
        const std::vector<uint8_t> values = picture_values(*picture);
        // Wrong pixels are counted and checked once, so a broken decoder gives one failure for
        // each size and not up to 131,064.
        size_t wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // The interlaced pattern moves by 1 across and by 3 down, so a pixel put in a
                // neighbour's place has the wrong value.
                const int want = c.interlaced ? (x + 3 * y) % 16 : 5;
                wrong += values[static_cast<size_t>(y) * c.width + x] != want;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(Png2Scr, TakesTheOriginFromTheOptionOrElseFromThePng) {
    // The PNG carries an origin of its own, so the second conversion shows that the option wins
    // over it.
    auto png = indexed_png(16, 2, 5, 16, std::array<int32_t, 2>{-8, 40});
    auto from_png = host::picture_from_png(png, {});
    ASSERT_TRUE(from_png);
    EXPECT_EQ(from_png->origin_x, -8);
    EXPECT_EQ(from_png->origin_y, 40);
    EXPECT_EQ(picture_values(*from_png), std::vector<uint8_t>(32, 5));
    auto from_option = host::picture_from_png(png, with_origin("24,-3"));
    ASSERT_TRUE(from_option);
    EXPECT_EQ(from_option->origin_x, 24);
    EXPECT_EQ(from_option->origin_y, -3);
    // First the malformed forms, then the values just outside 16 bits. Cut to 32 bits, 4294967296
    // would pass as 0 and -4294967297 as -1; the last number overflows 64 bits too.
    for (const char* bad : {"24", "24,", ",3", "24,-3,1", "24,-3x", "32768,0", "0,-32769",
                            "4294967296,0", "0,-4294967297", "99999999999999999999,1"}) {
        auto refused = host::picture_from_png(png, with_origin(bad));
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(
            refused.fault().message,
            "--origin " + std::string(bad) + " is not X,Y with whole numbers from -32768 to 32767");
    }
    // 32768 fits the PNG's 32-bit offset but is one more than a picture's origin can hold, so the
    // PNG's origin needs the same range check as the option's.
    auto far = indexed_png(16, 2, 5, 16, std::array<int32_t, 2>{0, 32768});
    auto refused = host::picture_from_png(far, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.fault().message, "has an offset of 0,32768, too far for a picture's origin");
}

// Each pixel becomes the entry of its colour in the scene's palette, whatever index the
// PNG gives it; where entries share a colour, the PNG's own order, then the picture
// replaced, then the scene's later palettes decide, and else the pixel is refused.
TEST(Png2Scr, FindsEachPixelsEntryByItsColour) {
    // Entries 0 and 3 are both black here, told apart in the later palette; every other
    // entry is a colour of its own.
    DacPalette palette{}, later{};
    // Three levels per entry, each 0 to 63. Red 4 x entry reaches 60 at most and differs for each
    // entry; entry 0 stays black.
    for (int entry = 1; entry < 16; ++entry) {
        palette[3 * entry] = static_cast<uint8_t>(4 * entry);
        palette[3 * entry + 1] = static_cast<uint8_t>(63 - entry);
    }
    // Bytes 9 to 11 are entry 3's red, green and blue; red alone then sets it apart from entry 0
    // in the later palette.
    palette[9] = palette[10] = palette[11] = 0;
    later = palette;
    later[9] = 30;
    // Pixel 2 uses entry 0 and pixel 3 entry 3, so both sides of the shared black occur.
    const std::vector<uint8_t> values = {1, 2, 0, 3, 4, 5, 6, 15};
    const Picture original = picture_from_values(0, 0, 8, 1, values);
    const host::IndexedImage in_order = host::picture_image(original, palette);

    // The same image with its palette reversed, as an editor may save it.
    host::IndexedImage reversed = in_order;
    std::reverse(reversed.palette.begin(), reversed.palette.end());
    // Index and palette are turned round together, so every pixel keeps its colour: value 3
    // becomes index 12, where entry 3's colour now stands.
    for (uint8_t& index : reversed.indexes) index = static_cast<uint8_t>(15 - index);
    host::IndexedImage nearly = in_order;  // red one 8-bit step off: the same 6-bit level
    nearly.palette[2][0] = static_cast<uint8_t>(nearly.palette[2][0] + 1);
    host::IndexedImage stray = reversed;
    // Pixel 5 alone has value 5, index 10 once reversed, so changing that palette entry spoils no
    // other pixel.
    stray.palette[reversed.indexes[5]] = {255, 0, 255};

    enum class Replaces { Nothing, Original };
    struct Case {
        const char* what;
        // A reference, so the images above must outlive the cases.
        const host::IndexedImage& image;
        bool later_palettes;
        Replaces replaces;
        std::vector<uint8_t> values;  // the picture's, when it is taken
        std::string fault;            // else the fault
    };
    const std::string shared =
        "pixel 2,0 is colour 0,0,0 (#000000), which entries 0 and 3 of test share but the "
        "scene's later palettes tell apart, and a PNG whose palette is reordered cannot say "
        "which";
    // Without later palettes, black falls to the lower entry and pixel 3 comes back as 0, not 3.
    // The stray colour is tried that way too, since otherwise the shared black at pixel 2 would be
    // refused before pixel 5 is reached.
    const std::vector<Case> cases = {
        {"in order", in_order, true, Replaces::Nothing, values, ""},
        {"a colour a step off", nearly, true, Replaces::Nothing, values, ""},
        {"reordered, shared colour", reversed, true, Replaces::Nothing, {}, shared},
        {"reordered over the picture", reversed, true, Replaces::Original, values, ""},
        {"reordered, alike in every palette",
         reversed,
         false,
         Replaces::Nothing,
         {1, 2, 0, 0, 4, 5, 6, 15},
         ""},
        {"a colour of no entry",
         stray,
         false,
         Replaces::Nothing,
         {},
         "pixel 5,0 is colour 255,0,255 (#ff00ff), which is in no entry of test"},
    };
    for (const Case& c : cases) {
        host::PictureConversion how;
        how.palette = &palette;
        how.palette_name = "test";
        if (c.later_palettes) {
            // Palettes are handed over as pointers, and each later one has its name at the same
            // place in the second list.
            how.later_palettes = {&later};
            how.later_palette_names = {"later"};
        }
        if (c.replaces == Replaces::Original) how.existing = original;
        auto png = host::indexed_png_bytes(c.image);
        ASSERT_TRUE(png) << c.what;
        auto picture = host::picture_from_png(*png, how);
        if (c.fault.empty()) {
            ASSERT_TRUE(picture) << c.what << ": " << picture.fault().text();
            EXPECT_EQ(picture_values(*picture), c.values) << c.what;
        } else {
            ASSERT_FALSE(picture) << c.what;
            EXPECT_EQ(picture.fault().message, c.fault) << c.what;
        }
    }
}

TEST(PictureValues, PlanesAndValuesConvertBothWays) {
    std::vector<uint8_t> values(16 * 3);
    // 7 and 16 have no common factor, so each row of 16 pixels holds every value once.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint8_t>((i * 7) % 16);
    Picture picture = picture_from_values(0, 0, 16, 3, values);
    EXPECT_EQ(picture.pixels.size(), 2u * 3 * 4);
    // Pixel 0 of row 0 has value 0, pixel 1 value 7: bit 6 set in planes 0, 1, 2.
    EXPECT_EQ(picture.pixels[0] & 0xC0, 0x40);
    // Each row stores its four planes one after another, 2 bytes each here, so plane 3 of row 0
    // starts at byte 6. Were whole planes stored in turn, byte 6 would be plane 1 of row 0 and
    // have pixel 1's bit set.
    EXPECT_EQ(picture.pixels[6] & 0xC0, 0x00) << "plane 3";
    EXPECT_EQ(picture_values(picture), values);
}

TEST(GlyphArt, FaultsNameTheLine) {
    struct Case {
        const char* art;
        const char* error;
    };
    // What is shown of the input is quoted and shortened: no escape sequence reaches
    // the terminal, and a huge line makes a short message.
    const std::string long_line = "\x1b[31m" + std::string(1 << 20, 'A') + "\n";
    const std::vector<Case> cases = {
        {"glyph 0x41\n########\n", "line 2: the text ends after 1 of the 8 rows of glyph 0x41"},
        {long_line.c_str(),
         "line 1: expected a header like \"glyph 0x41\", found "
         "\"\\x1b[31mAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"... (1,048,581 bytes)"},
        {"glyph 0x41\n##\x07#####\n",
         "line 2: a row of glyph 0x41 holds \"\\x07\", only '.' and '#' may stand there"},
        {"# comment\nglyph 0x41\n#######\n",
         "line 3: a row of glyph 0x41 has 7 characters, it needs 8"},
        {"glyph 0x41\n###x####\n",
         "line 2: a row of glyph 0x41 holds \"x\", only '.' and '#' may stand there"},
        {"letter A\n", "line 1: expected a header like \"glyph 0x41\", found \"letter A\""},
        {"glyph 0x4\n", "line 1: expected a header like \"glyph 0x41\", found \"glyph 0x4\""},
        {"glyph 0x-1\n", "line 1: expected a header like \"glyph 0x41\", found \"glyph 0x-1\""},
        {"glyph 0x4g\n", "line 1: expected a header like \"glyph 0x41\", found \"glyph 0x4g\""},
    };
    for (const Case& c : cases) {
        auto font = compile_glyph_art(c.art);
        EXPECT_FALSE(font) << c.art;
        EXPECT_EQ(font.fault, c.error);
    }
    std::string twice = "glyph 0x41\n";
    for (int row = 0; row < 8; ++row) twice += "........\n";
    twice += "\nglyph 0x41\n";
    auto font = compile_glyph_art(twice);
    EXPECT_FALSE(font);
    EXPECT_EQ(font.fault, "line 11: glyph 0x41 is given twice");
}

TEST(GlyphArt, RowsLandInTheRecordsRowBytes) {
    // A diagonal gives each row a different byte, so swapped rows or mirrored bits show. The word
    // after the code and the CR LF on the last row must both be accepted.
    auto compiled = compile_glyph_art(
        "glyph 0x1a sun\n#.......\n.#......\n..#.....\n...#....\n"
        "....#...\n.....#..\n......#.\n.......#\r\n");
    ASSERT_TRUE(compiled) << compiled.fault;
    const std::vector<uint8_t>& font = *compiled.value;
    ASSERT_EQ(font.size(), 8192u);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(font[glyph_row_offset(0x1a, row)], 0x80 >> row);
    // Exactly eight bytes are not zero: glyphs the text leaves out are blank, and nothing lands
    // outside the glyph.
    EXPECT_EQ(std::count(font.begin(), font.end(), 0), 8192 - 8);
    // Art made from the font must compile back to the same bytes.
    EXPECT_EQ(compile_glyph_art(glyph_art(font)).value, font);
}

}  // namespace
