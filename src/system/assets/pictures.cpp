/*
 * Loads one picture file into an entry of the shared picture_table. The entry is emptied first and
 * filled only by the last move from a local picture, so a fault on the way leaves it without
 * pixels. The header's size is checked before the pixel buffer is made from it, and each fault
 * adds one entry to load_faults and returns at once.
 */
#include "system/assets/pictures.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "platform/platform.h"
#include "system/assets/load_faults.h"
#include "system/assets/picture_file.h"
#include "system/system_state.h"

namespace {

void fault(const char* path, std::string message) {
    load_faults.push_back({path, std::move(message)});
}

}  // namespace

void load_picture(const char* path, int16_t index) {
    Picture& picture = picture_table.at(static_cast<size_t>(index));
    picture = Picture{};
    std::string error;
    auto file = platform::InputFile::open(path, error);
    if (!file) return fault(path, "cannot be opened: " + error);

    std::array<uint8_t, PICTURE_HEADER_BYTES> header{};
    size_t got = file->read(header);
    if (file->failed()) return fault(path, "cannot be read");
    if (got < PICTURE_HEADER_BYTES) return fault(path, header_short_fault(got));
    Picture loaded = picture_header(header);
    if (auto size_fault = picture_size_fault(loaded.row_bytes, loaded.rows))
        return fault(path, *size_fault);
    loaded.pixels.resize(picture_pixel_bytes(loaded));

    // In chunks, each straight into place; the last stops where the pixels end.
    std::span<uint8_t> pixels(loaded.pixels);
    size_t stored = 0;
    while (stored < pixels.size()) {
        size_t read = file->read(
            pixels.subspan(stored, std::min<size_t>(PICTURE_CHUNK_BYTES, pixels.size() - stored)));
        // Zero bytes means the end of the file or an error, which the checks below tell apart;
        // without the break a short file would loop forever.
        if (read == 0) break;
        stored += read;
    }
    if (file->failed()) return fault(path, "cannot be read");
    if (stored < pixels.size()) return fault(path, pixels_short_fault(stored, pixels.size()));
    picture = std::move(loaded);
}
