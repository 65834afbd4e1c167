// Text that a host draws over or beside the picture (subtitles, the on-screen
// display) in the presentation's own font, into an RGBA image of its own: never into
// video memory, so that the screen, its screenshots and its recordings stay as the
// presentation drew them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "system/assets/font.h"

namespace host {

// Rows of pixels, `stride` words apart.
struct RgbaImage {
    std::span<uint32_t> pixels;
    int width = 0;
    int height = 0;
    int stride = 0;
};

class OverlayFont {
  public:
    static constexpr int GLYPH_SIZE = GLYPH_ROWS;  // square: eight rows of eight pixels

    // A copy of the font the system loaded, taken now: the host may draw with it on
    // another thread while the system loads its data again.
    static OverlayFont from_loaded_font();
    // The font of a font file's bytes (glyphs past a short file's end are blank).
    static OverlayFont from_font_file(std::span<const uint8_t> font);

    // Pixels across `text` at `scale`.
    static int text_width(std::string_view text, int scale) {
        return static_cast<int>(text.size()) * GLYPH_SIZE * scale;
    }
    // Draws `text` with its top left at (x, y), each font pixel `scale` square, with a
    // shadow of `shadow` one font pixel down and right so that it reads on any
    // picture. What falls outside the image is left out.
    void draw(RgbaImage image, int x, int y, std::string_view text, int scale, uint32_t colour,
              uint32_t shadow) const;

  private:
    void draw_pass(RgbaImage image, int x, int y, std::string_view text, int scale,
                   uint32_t colour) const;
    std::array<std::array<uint8_t, GLYPH_SIZE>, 256> rows_{};
};

}  // namespace host
