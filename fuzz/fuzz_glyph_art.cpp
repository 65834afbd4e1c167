// Any text as the glyph art that pack and font build compile: a refusal in one plain
// line, or a whole font file whose own glyph art compiles to the same bytes again.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "system/assets/font.h"
#include "system/assets/font_art.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view art(reinterpret_cast<const char*>(data), size);
    auto compiled = compile_glyph_art(art);
    if (!compiled) {
        fuzz::require(!compiled.fault.empty() && compiled.fault.find('\n') == std::string::npos,
                      "a refusal without one plain line");
        return 0;
    }
    const std::vector<uint8_t>& font = *compiled.value;
    fuzz::require(font.size() == static_cast<size_t>(FONT_BYTES),
                  "a font that is not a whole font file");
    auto again = compile_glyph_art(glyph_art(font));
    fuzz::require(again.value.has_value(), "the font's own glyph art is refused");
    fuzz::require(*again.value == font, "the font's own glyph art compiles to other bytes");
    return 0;
}
