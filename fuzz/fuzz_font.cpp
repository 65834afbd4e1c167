// Any bytes as the font: the glyph table holds the file's bytes as far as they go,
// up to 8,192, and zeros after them; nothing is rejected.
#include <cstring>

#include "fuzz_support.h"
#include "system/assets/font.h"
#include "system/assets/load_faults.h"
#include "system/intro/run_intro.h"
#include "system/system_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::BoundScratch scratch;
    fuzz::write_file(FONT_NAME, {data, size});
    load_faults.clear();
    load_font(FONT_NAME);
    fuzz::require(load_faults.empty(), "a readable font was rejected");
    const auto* table = reinterpret_cast<const uint8_t*>(font_glyphs.data());
    static_assert(sizeof font_glyphs == FONT_BYTES);
    size_t kept = size < FONT_BYTES ? size : FONT_BYTES;
    fuzz::require(std::memcmp(table, data, kept) == 0, "the glyphs differ from the file");
    for (size_t i = kept; i < FONT_BYTES; ++i)
        fuzz::require(table[i] == 0, "glyph bytes beyond the file are not zero");
    return 0;
}
