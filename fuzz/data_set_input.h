// How one fuzz input stands for the thirteen data files: for each of them in the
// order opfont.fnt, then the twelve pictures in index order, a flag byte (odd: the
// file is missing), a 16-bit little-endian length and that many bytes (fewer if the
// input ends). Files the input does not reach are missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "system/assets/pictures.h"
#include "system/intro/run_intro.h"

namespace fuzz {

inline std::vector<std::string> data_file_names() {
    std::vector<std::string> names = {FONT_NAME};
    names.insert(names.end(), picture_names.begin(), picture_names.end());
    return names;
}

// Calls `file(name, bytes, length, present)` for each of the thirteen files.
template <typename FileHandler>
void split_data_set(std::span<const uint8_t> input, FileHandler file) {
    size_t at = 0;
    for (const std::string& name : data_file_names()) {
        if (at + 3 > input.size()) {
            file(name, nullptr, 0, false);
            continue;
        }
        bool missing = input[at] & 1;
        size_t length = input[at + 1] | input[at + 2] << 8;
        at += 3;
        if (length > input.size() - at) length = input.size() - at;
        file(name, input.data() + at, length, !missing);
        at += length;
    }
}

// The input that stands for these files, all present.
inline std::vector<uint8_t> join_data_set(const std::vector<std::vector<uint8_t>>& files) {
    std::vector<uint8_t> input;
    for (const std::vector<uint8_t>& bytes : files) {
        input.push_back(0);
        input.push_back(static_cast<uint8_t>(bytes.size() & 0xFF));
        input.push_back(static_cast<uint8_t>(bytes.size() >> 8));
        input.insert(input.end(), bytes.begin(), bytes.end());
    }
    return input;
}

}  // namespace fuzz
