/*
 * Loads one picture file into its slot of picture_table, or leaves the slot empty and records one
 * fault. The header is read and checked first, then the pixels are gathered in a local Picture
 * that moves into the table as the last step, so a failed load leaves no partial picture. Nothing
 * is returned: callers learn of a failure from load_faults, which is never cleared here.
 */
#include "assets/pictures.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "assets/load_faults.h"
#include "assets/picture_file.h"
#include "machine/platform.h"

namespace {

int16_t word_at(const uint8_t* bytes) {
    return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

void fault(const char* path, std::string message) {
    load_faults.push_back({path, std::move(message)});
}

}  // namespace

void load_picture(const char* path, int16_t index) {
    // A negative index becomes a huge size_t, so at() throws for it as it does for one too large.
    Picture& picture = picture_table.at(static_cast<size_t>(index));
    picture = Picture{};
    std::string error;
    auto file = platform::InputFile::open(path, error);
    if (!file) return fault(path, "cannot be opened: " + error);

    uint8_t header[PICTURE_HEADER_BYTES];
    size_t got = file->read(header);
    // Tested before the length, so that a read error is not reported as a short header.
    if (file->failed()) return fault(path, "cannot be read");
    if (got < PICTURE_HEADER_BYTES) {
        return fault(path, "header is " + std::to_string(got) + " bytes, it needs 8");
    }
    Picture loaded{
        word_at(header), word_at(header + 2), word_at(header + 4), word_at(header + 6), {}};
    if (auto size_fault = picture_size_fault(loaded.row_bytes, loaded.rows))
        return fault(path, *size_fault);
    long size = long{loaded.row_bytes} * loaded.rows * 4;
    loaded.pixels.resize(static_cast<size_t>(size));

    uint8_t chunk[PICTURE_CHUNK_BYTES];
    size_t stored = 0;
    while (stored < loaded.pixels.size()) {
        size_t read = file->read(chunk);
        // Zero means the end of the file or an error; the checks after the loop tell them apart.
        if (read == 0) break;
        // With 8 bytes still needed, a read of 48 copies 8 and drops the rest.
        size_t take = std::min(read, loaded.pixels.size() - stored);
        std::memcpy(loaded.pixels.data() + stored, chunk, take);
        stored += take;
    }
    if (file->failed()) return fault(path, "cannot be read");
    if (stored < loaded.pixels.size()) {
        return fault(path, "pixel data is " + with_commas(static_cast<long long>(stored)) +
                               " bytes, the header needs " + with_commas(size));
    }
    picture = std::move(loaded);
}
