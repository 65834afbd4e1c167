// Pictures as indexed PNG files: written in a palette of the scene, read back by
// matching each pixel's colour to that palette's entries, so that an editor that
// reorders or trims the PNG's palette changes nothing. The origin travels in the
// PNG's offset chunk.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/formats/indexed_png.h"
#include "system/assets/pictures.h"
#include "system/display/adapter.h"

namespace host {

using Origin = std::array<int16_t, 2>;

// How an indexed PNG becomes a picture.
struct PictureConversion {
    // The palette the PNG's colours are matched against, and its name for messages.
    // Without one the PNG's indexes are taken as they are.
    const DacPalette* palette = nullptr;
    std::string palette_name;
    // The other palettes the scene shows the picture in: two entries of one colour in
    // `palette` that differ in one of these cannot be told apart by colour.
    std::vector<const DacPalette*> later_palettes;
    // Their names, for a message that suggests one where such entries differ.
    std::vector<std::string> later_palette_names;
    // The picture this one replaces: a pixel of such a shared colour takes the entry
    // it had there, when that entry is of its colour.
    std::optional<Picture> existing;
    // How to do better than a shared colour, for the message: `%s` stands for a later
    // palette where the entries differ, and the hint is given only when there is one.
    std::string shared_colour_hint;
    // The origin to use whatever the PNG says ("X,Y" as the user gave it).
    std::string origin_text;
    // The origin when the PNG has no offset chunk.
    std::optional<Origin> fallback_origin;
    // Without an offset chunk, `origin_text` or `fallback_origin`: refuse the PNG,
    // ending the message with this hint ("give --origin X,Y or --like FILE.scr").
    std::optional<std::string> origin_required;
};

// An indexed PNG as a picture: its width a multiple of 8, within a picture's size,
// every pixel's colour in the palette (or, without a palette, no index above 15).
// A fault names no file. `offset_chunk`, when given, says whether the PNG had one.
Result<Picture> picture_from_png(std::span<const uint8_t> png, const PictureConversion& how,
                                 bool* offset_chunk = nullptr);

// `picture` as an image in `palette`, its origin in the offset chunk.
IndexedImage picture_image(const Picture& picture, const DacPalette& palette);

// "X,Y", each a whole number that an int16_t holds.
std::optional<Origin> parse_origin(const std::string& text);

}  // namespace host
