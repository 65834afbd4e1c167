// A PNG that is small on disk but carries a great deal of compressed text: a hostile
// input for whatever reads PNG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synthetic {

// An 8x1 PNG (indexed colour, or RGB when `indexed` is false) with `chunks` zTXt
// chunks before its pixels, each holding `text_bytes` of text compressed.
std::vector<uint8_t> text_chunk_png(int chunks, size_t text_bytes, bool indexed = true);

}  // namespace synthetic
