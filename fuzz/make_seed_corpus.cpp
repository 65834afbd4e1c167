// Writes the seed corpora of the fuzz targets: make-seed-corpus DIR puts each
// target's seeds in DIR/<target>/.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data_set_input.h"
#include "synthetic_data.h"
#include "system/assets/font.h"
#include "system/intro/timeline.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Creating a directory that already exists is no error, so a target can take any number of seeds.
void seed(const fs::path& directory, const std::string& target, const std::string& name,
          const Bytes& bytes) {
    fs::create_directories(directory / target);
    synthetic::write_file(directory / target / name, bytes);
}

// Both calls get the same measures, so the pixels made fit the header written before them.
Bytes picture(int16_t origin_x, int16_t origin_y, int16_t row_bytes, int16_t rows, uint32_t seed) {
    Picture p = synthetic::random_picture(origin_x, origin_y, row_bytes, rows, seed);
    return synthetic::picture_file(origin_x, origin_y, row_bytes, rows, p.pixels);
}

// The smallest data set that plays: frame pictures exactly as large as what the
// timeline cuts from them, backgrounds of a few bytes.
Bytes smallest_data_set() {
    // The order is the font first, then the pictures by index.
    std::vector<Bytes> files = {synthetic::random_font(3)};
    for (int index = 0; index < PICTURE_COUNT; ++index) {
        // A picture that no area cuts from stays at 2 bytes by 3 rows by 4, which is 24 bytes of
        // pixels.
        Bytes file = picture(static_cast<int16_t>(index == 4 ? -8 : 0), 40, 2, 3,
                             static_cast<uint32_t>(index));
        for (const FrameArea& area : frame_areas) {
            if (area.picture == index)
                file = picture(0, 0, static_cast<int16_t>(area.x_end / 8), area.y_end,
                               static_cast<uint32_t>(index));
        }
        files.push_back(file);
    }
    return fuzz::join_data_set(files);
}

// The order must match the offsets fuzz_glyph reads: the record at 0, x at 32, y at 34, the code
// at 36, the registers at 37 and the text at 40. Exactly three register values are needed, or the
// text shifts.
Bytes glyph_input(int16_t x, int16_t y, uint8_t code, std::vector<uint8_t> registers,
                  const std::string& text) {
    Bytes bytes(GLYPH_RECORD_BYTES, 0);
    const uint8_t rows[8] = {0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00};
    // Only the row bytes are set; the rest of the record stays zero.
    for (int row = 0; row < GLYPH_ROWS; ++row) bytes[glyph_row_offset(0, row)] = rows[row];
    // Low byte first: -3 is 0xFFFD and goes out as FD FF.
    for (int16_t word : {x, y}) {
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>((word >> 8) & 0xFF));
    }
    bytes.push_back(code);
    bytes.insert(bytes.end(), registers.begin(), registers.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-seed-corpus DIR\n");
        return 2;
    }
    fs::path directory = argv[1];

    seed(directory, "picture", "conforming", picture(8, 16, 2, 8, 1));
    seed(directory, "picture", "one_chunk_exactly", picture(0, 0, 16, 32, 2));
    seed(directory, "picture", "negative_origin", picture(-8, -3, 3, 5, 3));
    // The header asks for 1 x 2 x 4 = 8 bytes of pixels, and 40 more follow. The loader ignores
    // the surplus, so this seed loads.
    Bytes long_data = picture(0, 0, 1, 2, 4);
    long_data.resize(long_data.size() + 40, 0x1A);
    seed(directory, "picture", "long_data", long_data);
    // Five bytes, three short of a header, so the loader rejects it before looking at any size.
    seed(directory, "picture", "header_cut_short", Bytes{8, 0, 16, 0, 30});

    seed(directory, "font", "whole", synthetic::random_font(5));
    Bytes short_font = synthetic::random_font(6);
    short_font.resize(100);
    seed(directory, "font", "100_bytes", short_font);

    seed(directory, "data_set", "smallest_that_plays", smallest_data_set());
    seed(directory, "data_set", "nothing", Bytes{});

    seed(directory, "glyph", "on_a_card",
         glyph_input(80, 88, 'A', {0, 0xFF, 0x0F}, "AB\xDE\nC\xFF"));
    // The first register value goes to Graphics Mode, where 1 selects write mode 1: the adapter
    // then stores its latches instead of the processor's byte. From y 197 the eight rows also run
    // past the 200 visible ones.
    seed(directory, "glyph", "latch_mode_left",
         glyph_input(-3, 197, 0xDE, {1, 0x0F, 0x02}, "\xDF\xFF"));
    // Both coordinates sit at an end of the 16-bit range, so x + 1 already wraps to -32768.
    seed(directory, "glyph", "far_right", glyph_input(32767, -32768, 0, {3, 0, 0}, "\n\n\x00"));
    return 0;
}
