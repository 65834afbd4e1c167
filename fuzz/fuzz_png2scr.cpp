// Any bytes as the PNG that png2scr converts: either a picture that holds exactly the
// PNG's pixels within a picture's limits, or a refusal in one plain line.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "host/formats/picture_png.h"
#include "system/assets/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto picture = host::picture_from_png({data, size}, {}, error);
    if (!picture) {
        fuzz::require(!error.empty() && error.find('\n') == std::string::npos,
                      "a refusal without one plain line");
        return 0;
    }
    fuzz::require(error.empty(), "a picture and an error");
    fuzz::require(picture->row_bytes > 0 && picture->rows > 0 &&
                      long{picture->row_bytes} * picture->rows * 4 <= 65535,
                  "a picture outside the size limit");
    fuzz::require(
        picture->pixels.size() == static_cast<size_t>(picture->row_bytes) * picture->rows * 4,
        "the buffer is not the header's size");
    // What the picture holds is what the PNG decodes to.
    auto image = host::decode_indexed_png({data, size}, error);
    fuzz::require(image.has_value(), "the PNG decoded once but not twice");
    fuzz::require(picture_values(*picture) == image->indexes, "the pixels differ from the PNG's");
    fuzz::require(
        std::all_of(image->indexes.begin(), image->indexes.end(), [](uint8_t i) { return i < 16; }),
        "a colour above 15 was taken");
    return 0;
}
