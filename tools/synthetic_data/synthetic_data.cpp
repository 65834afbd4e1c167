/*
 * Generates a font and a set of pictures from a seed, in memory, and writes each to its own file.
 * write_data_set drives the work: the generators return bytes and Picture values, picture_file
 * turns each picture into file bytes, and write_file puts them on disk. Equal seeds give equal
 * data, since the generators draw only on their arguments and fixed tables.
 */
#include "synthetic_data.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "system/assets/font.h"
#include "system/assets/picture_file.h"
#include "system/intro/run_intro.h"
#include "system/intro/timeline.h"

namespace synthetic {

std::vector<uint8_t> picture_file(int16_t origin_x, int16_t origin_y, int16_t row_bytes,
                                  int16_t rows, const std::vector<uint8_t>& pixels) {
    return picture_file_bytes(Picture{origin_x, origin_y, row_bytes, rows, pixels});
}

Picture random_picture(int16_t origin_x, int16_t origin_y, int16_t row_bytes, int16_t rows,
                       uint32_t seed) {
    std::mt19937 random(seed);
    Picture picture{origin_x, origin_y, row_bytes, rows, {}};
    // Four bytes hold each group of eight pixels, so 32 row bytes by 200 rows take 25600 bytes.
    picture.pixels.resize(static_cast<size_t>(row_bytes) * rows * 4);
    for (uint8_t& byte : picture.pixels) byte = static_cast<uint8_t>(random());
    return picture;
}

std::vector<Picture> random_pictures(uint32_t seed) {
    std::vector<Picture> pictures;
    for (int index = 0; index < PICTURE_COUNT; ++index) {
        // Gives each picture of a set its own random stream: with seed 1, picture 0 uses 31 and
        // picture 4 uses 35.
        uint32_t picture_seed = seed * 31 + static_cast<uint32_t>(index);
        int16_t row_bytes = 32;
        int16_t rows = 200;
        // A picture without an area keeps 256 x 200 pixels; if several areas name it, the last one
        // sets the size. An x_end of 128 gives 16 row bytes.
        for (const FrameArea& area : frame_areas) {
            if (area.picture == index) {
                row_bytes = static_cast<int16_t>(area.x_end / 8);
                rows = area.y_end;
            }
        }
        if (index == 4) {
            // Drawn over picture 3: a smaller panel off the byte grid's origin.
            pictures.push_back(random_picture(-8, 40, 20, 100, picture_seed));
        } else {
            pictures.push_back(random_picture(0, 0, row_bytes, rows, picture_seed));
        }
    }
    return pictures;
}

std::vector<uint8_t> random_font(uint32_t seed) {
    std::mt19937 random(seed);
    // Bytes that belong to no glyph row stay zero.
    std::vector<uint8_t> font(FONT_BYTES, 0);
    for (int code = 0; code < GLYPH_COUNT; ++code) {
        for (int row = 0; row < GLYPH_ROWS; ++row)
            font[glyph_row_offset(code, row)] = static_cast<uint8_t>(random());
    }
    return font;
}

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open too, since the write then leaves the stream in a failed state.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_data_set(const std::filesystem::path& directory, uint32_t seed) {
    std::filesystem::create_directories(directory);
    write_file(directory / FONT_NAME, random_font(seed));
    std::vector<Picture> pictures = random_pictures(seed);
    for (int index = 0; index < PICTURE_COUNT; ++index) {
        const Picture& p = pictures[index];
        write_file(directory / picture_names[index],
                   picture_file(p.origin_x, p.origin_y, p.row_bytes, p.rows, p.pixels));
    }
}

}  // namespace synthetic
