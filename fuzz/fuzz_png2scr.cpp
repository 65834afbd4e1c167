// Any bytes as the PNG that png2scr converts: either a picture that holds exactly the
// PNG's pixels within a picture's limits, or a refusal in one plain line.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "host/formats/picture_png.h"
#include "system/assets/picture_file.h"
#include "system/intro/palettes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto one_plain_line = [](const host::Fault& fault) {
        return fault.path.empty() && !fault.message.empty() &&
               fault.message.find('\n') == std::string::npos;
    };
    auto picture = host::picture_from_png({data, size}, {});
    if (!picture) {
        fuzz::require(one_plain_line(picture.fault()), "a refusal without one plain line");
        return 0;
    }
    fuzz::require(picture->row_bytes > 0 && picture->rows > 0 &&
                      long{picture->row_bytes} * picture->rows * 4 <= 65535,
                  "a picture outside the size limit");
    fuzz::require(
        picture->pixels.size() == static_cast<size_t>(picture->row_bytes) * picture->rows * 4,
        "the buffer is not the header's size");
    // What the picture holds is what the PNG decodes to.
    auto image = host::decode_indexed_png({data, size});
    fuzz::require(image.ok(), "the PNG decoded once but not twice");
    fuzz::require(picture_values(*picture) == image->indexes, "the pixels differ from the PNG's");
    fuzz::require(
        std::all_of(image->indexes.begin(), image->indexes.end(), [](uint8_t i) { return i < 16; }),
        "a colour above 15 was taken");

    // By colour, as pack and png2scr read it: every pixel becomes an entry of its colour.
    host::PictureConversion how;
    how.palette = &scene1_palettes[0];
    how.palette_name = "scene1_palettes[0]";
    for (const DacPalette& later : scene1_palettes) how.later_palettes.push_back(&later);
    how.origin_required = "say it";
    auto matched = host::picture_from_png({data, size}, how);
    if (!matched) {
        fuzz::require(one_plain_line(matched.fault()),
                      "a refusal by colour without one plain line");
        how.fallback_origin = host::Origin{-8, 40};
        auto packed = host::picture_from_png({data, size}, how);
        if (packed) {
            fuzz::require(!image->origin && packed->origin_x == -8 && packed->origin_y == 40,
                          "the origin to fall back on was not the one taken");
        } else {
            fuzz::require(one_plain_line(packed.fault()),
                          "a refusal with an origin without one plain line");
        }
        return 0;
    }
    fuzz::require(image->origin.has_value(), "a PNG without an offset taken without an origin");

    // As pack reads it, with the origin the manifest gives for a PNG that lost its own.
    how.fallback_origin = host::Origin{-8, 40};
    auto packed = host::picture_from_png({data, size}, how);
    fuzz::require(packed.ok(), "an origin to fall back on refused a picture");
    fuzz::require(picture_values(*packed) == picture_values(*matched),
                  "the origin changed the pixels");
    const std::vector<uint8_t> values = picture_values(*matched);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto& colour = image->palette.at(image->indexes[i]);
        for (int c = 0; c < 3; ++c) {
            fuzz::require(scene1_palettes[0][3 * values[i] + c] == (colour[c] * 63 + 127) / 255,
                          "a pixel became an entry of another colour");
        }
    }
    return 0;
}
