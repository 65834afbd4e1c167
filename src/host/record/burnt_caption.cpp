/*
 * Draws one line of text, centred, into the picture it is given, with size and height following
 * the output.
 */
#include "host/record/burnt_caption.h"

#include <algorithm>

#include "machine/render.h"

namespace host {

void burn_caption(std::span<uint32_t> picture, OutputSize size, const OverlayFont& font,
                  std::string_view english) {
    // Whole steps only: 1080 lines give 3, 719 give 1, and fewer than 360 still give 1, not 0.
    const int scale = std::max(1, size.height / 360);
    const int x = (size.width - OverlayFont::text_width(english, scale)) / 2;
    const int y = size.height * 184 / machine::SCREEN_HEIGHT;
    font.draw({picture, size.width, size.height, size.width}, x, y, english, scale,
              machine::pack_rgba(255, 255, 255), machine::pack_rgba(0, 0, 0));
}

}  // namespace host
