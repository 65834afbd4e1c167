// The data files a modder edits, read whole and checked: a picture file, and a font's
// glyph art. A fault names the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/formats/result.h"
#include "system/assets/pictures.h"

namespace host {

Result<Picture> read_picture_file(const std::string& path);

// The font that glyph art compiles to.
Result<std::vector<uint8_t>> read_glyph_art(const std::string& path);

}  // namespace host
