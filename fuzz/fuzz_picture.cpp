// Any bytes as a picture file: either the picture loads exactly as its header and
// pixel data say, or it is rejected with one plain fault and keeps no pixels.
#include <cstring>

#include "fuzz_support.h"
#include "system/assets/load_faults.h"
#include "system/assets/pictures.h"
#include "system/system_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::BoundScratch scratch;
    fuzz::write_file("op3002.scr", {data, size});
    // The fault list is global and outlives one input, so it is emptied for the count below to
    // belong to this load alone.
    load_faults.clear();
    load_picture("op3002.scr", 6);
    const Picture& picture = picture_table[6];
    fuzz::require_plain_faults();
    if (!load_faults.empty()) {
        fuzz::require(load_faults.size() == 1, "one picture, more than one fault");
        fuzz::require(picture.pixels.empty(), "a rejected picture keeps pixels");
        return 0;
    }
    // Signed 16-bit, low byte first: 0xF8 0xFF reads as -8. It checks no bounds, so the size test
    // below must come before the first call.
    auto word = [data](int at) { return static_cast<int16_t>(data[at] | data[at + 1] << 8); };
    fuzz::require(size >= 8, "a picture without a header loaded");
    fuzz::require(picture.origin_x == word(0) && picture.origin_y == word(2) &&
                      picture.row_bytes == word(4) && picture.rows == word(6),
                  "the header was not taken as it came");
    size_t expected = static_cast<size_t>(picture.row_bytes) * picture.rows * 4;
    // The signs need their own test: -1 by -1 would also give an expected size of 4, well under
    // the limit.
    fuzz::require(picture.row_bytes > 0 && picture.rows > 0 && expected <= 65535,
                  "a picture outside the size limit loaded");
    fuzz::require(picture.pixels.size() == expected, "the buffer is not the header's size");
    // Bytes beyond the expected size are accepted, so a longer file may load. The subtraction
    // cannot wrap, since at least 8 bytes were required above.
    fuzz::require(size - 8 >= expected, "short pixel data loaded");
    fuzz::require(std::memcmp(picture.pixels.data(), data + 8, expected) == 0,
                  "the pixels differ from the file");
    return 0;
}
