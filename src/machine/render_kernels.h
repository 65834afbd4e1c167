// The renderer's inner loops: the visible screen's planes (offsets 0 to 7999 of each)
// to RGBA words through the sixteen colours of the pixel values.
#pragma once

#include <array>
#include <cstdint>

namespace machine::kernels {

using Planes = std::array<const uint8_t*, 4>;
using Colours = std::array<uint32_t, 16>;

// Whole plane bytes through tables, in any processor's plain instructions.
void render_by_tables(const Planes& planes, const Colours& colours, uint32_t* out);

// 32 plane bytes at a time in 256-bit registers; only where the processor has AVX2.
bool vector_available();
void render_by_vectors(const Planes& planes, const Colours& colours, uint32_t* out);

}  // namespace machine::kernels
