// A complete data set of random pixels in pictures of the shapes the timeline needs,
// made in code so that tests depend on no drawn data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "system/assets/pictures.h"

namespace synthetic {

// The bytes of a picture file with that header and those pixel bytes.
std::vector<uint8_t> picture_file(int16_t origin_x, int16_t origin_y, int16_t row_bytes,
                                  int16_t rows, const std::vector<uint8_t>& pixels);
// A conforming picture of random pixels.
Picture random_picture(int16_t origin_x, int16_t origin_y, int16_t row_bytes, int16_t rows,
                       uint32_t seed);
// The twelve pictures: backgrounds over the whole view, frame pictures exactly as
// large as the areas the timeline cuts from them.
std::vector<Picture> random_pictures(uint32_t seed);
// A font whose glyphs are random bit rows.
std::vector<uint8_t> random_font(uint32_t seed);

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Writes opfont.fnt and the twelve pictures into `directory`.
void write_data_set(const std::filesystem::path& directory, uint32_t seed);

}  // namespace synthetic
