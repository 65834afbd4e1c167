// PNGs that are small on disk but cost a careless reader a great deal: text chunks
// that unpack to megabytes, a header that claims far more pixels than follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synthetic {

struct HostilePng {
    int width = 8;
    int height = 1;
    bool indexed = true;    // else RGB
    int text_chunks = 0;    // zTXt chunks before the pixels,
    size_t text_bytes = 0;  // each holding this much text compressed
    // Compressed data after the row that inflates to this many MiB of zeros more,
    // about a KiB of file for each.
    size_t trailing_mib = 0;
};

// The pixel data holds one row whatever the height, so a taller PNG ends early.
std::vector<uint8_t> hostile_png(const HostilePng& png);

}  // namespace synthetic
