// The names of the files unpack writes and pack reads.
#pragma once

#include <string>

#include "host/formats/texts_file.h"
#include "system/assets/pictures.h"

namespace host {

inline constexpr const char* FONT_ART_NAME = "opfont.txt";
inline constexpr const char* TEXTS_NAME = TEXTS_FILE_NAME;
inline constexpr const char* MANIFEST_NAME = "manifest.json";

// "op2001.png" for "op2001.scr".
inline std::string png_name(int index) {
    std::string name = picture_names[index];
    return name.replace(name.size() - 4, 4, ".png");
}
inline std::string map_name(int index) {
    std::string name = picture_names[index];
    return name.replace(name.size() - 4, 4, "-map.png");
}

}  // namespace host
