// The colours of part of an RGBA picture as a table of at most 256 and an index per
// pixel, for formats that store indexed pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/record/screen_changes.h"

namespace host {

struct IndexedArea {
    std::vector<uint32_t> colours;  // at most 256, most used first
    std::vector<uint8_t> indexes;   // one per pixel of the area, row after row
};

// The pixels of `area` of `picture` (`width` pixels a row). Past 256 colours, the
// least used take the nearest of the 256 most used.
IndexedArea index_colours(std::span<const uint32_t> picture, int width, Rectangle area);

// Where each of `colours` stands in `table`, or nothing if one is missing.
std::optional<std::vector<uint8_t>> positions_in(const std::vector<uint32_t>& colours,
                                                 const std::vector<uint32_t>& table);

}  // namespace host
