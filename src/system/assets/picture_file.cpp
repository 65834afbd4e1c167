/*
 * Converts pictures between file bytes, the planar Picture and grids of one byte per pixel.
 * Parsing goes from header to size check to length check and only then copies pixels; the order
 * matters because picture_pixel_bytes trusts the dimensions it is given. The header, size and
 * fault helpers also serve load_picture, so both readers keep the same limits. The two grid
 * functions are inverses that walk the same layout, four plane slices for each row.
 */
#include "system/assets/picture_file.h"

#include "system/assets/load_faults.h"

Picture picture_header(std::span<const uint8_t, PICTURE_HEADER_BYTES> header) {
    // Low byte first, and signed: bytes 28 00 give 40, while FF FF gives -1, which is a valid
    // origin but is refused as a size.
    auto word = [&](int at) { return static_cast<int16_t>(header[at] | (header[at + 1] << 8)); };
    return Picture{word(0), word(2), word(4), word(6), {}};
}

// Call this only after picture_size_fault has passed: a negative dimension would become a huge
// unsigned number here. 40 bytes by 200 rows gives 32,000.
size_t picture_pixel_bytes(const Picture& picture) {
    return static_cast<size_t>(picture.row_bytes) * static_cast<size_t>(picture.rows) * 4;
}

std::string header_short_fault(size_t got) {
    return "header is " + std::to_string(got) + " bytes, it needs " +
           std::to_string(PICTURE_HEADER_BYTES);
}

std::string pixels_short_fault(size_t got, size_t needed) {
    return "pixel data is " + with_commas(static_cast<long long>(got)) +
           " bytes, the header needs " + with_commas(static_cast<long long>(needed));
}

std::optional<std::string> picture_size_fault(int16_t row_bytes, int16_t rows) {
    if (row_bytes <= 0)
        return "bytes per row is " + std::to_string(row_bytes) + ", it must be positive";
    if (rows <= 0) return "rows is " + std::to_string(rows) + ", it must be positive";
    // Widened before multiplying, since two large 16-bit sizes times 4 overflow 32 bits. At 40
    // bytes per row, 409 rows make 65,440 and pass, while 410 make 65,600 and are refused.
    const long long size = static_cast<long long>(row_bytes) * rows * 4;
    if (size > PICTURE_MAX_BYTES) {
        return std::to_string(row_bytes) + " bytes per row x " + std::to_string(rows) +
               " rows x 4 planes is " + with_commas(size) +
               " bytes, more than the 65,535 a picture may hold";
    }
    return std::nullopt;
}

std::vector<uint8_t> picture_file_bytes(const Picture& picture) {
    std::vector<uint8_t> bytes;
    for (int16_t word : {picture.origin_x, picture.origin_y, picture.row_bytes, picture.rows}) {
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>((word >> 8) & 0xFF));
    }
    // The pixels are appended as they stand, so their number must already match the dimensions in
    // the header.
    bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
    return bytes;
}

Parsed<Picture> parse_picture_file(std::span<const uint8_t> bytes) {
    using Parse = Parsed<Picture>;
    if (bytes.size() < PICTURE_HEADER_BYTES)
        return Parse::refused(header_short_fault(bytes.size()));
    Picture picture = picture_header(bytes.first<PICTURE_HEADER_BYTES>());
    if (auto fault = picture_size_fault(picture.row_bytes, picture.rows))
        return Parse::refused(std::move(*fault));
    const size_t size = picture_pixel_bytes(picture);
    const size_t data = bytes.size() - PICTURE_HEADER_BYTES;
    if (data < size) return Parse::refused(pixels_short_fault(data, size));
    picture.pixels.assign(bytes.begin() + PICTURE_HEADER_BYTES,
                          bytes.begin() + PICTURE_HEADER_BYTES + size);
    return {std::move(picture), {}};
}

// Each plane gives one bit of the value: a pixel set in planes 0 and 2 only becomes 1 + 4 = 5.
std::vector<uint8_t> picture_values(const Picture& picture) {
    const int width = picture.row_bytes * 8;
    std::vector<uint8_t> values(static_cast<size_t>(width) * picture.rows, 0);
    for (int y = 0; y < picture.rows; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            // With 40 bytes per row, plane 2 of row 1 starts at (1 x 4 + 2) x 40 = 240.
            const uint8_t* slice =
                picture.pixels.data() + (static_cast<size_t>(y) * 4 + plane) * picture.row_bytes;
            for (int x = 0; x < width; ++x) {
                if (slice[x / 8] & (0x80 >> (x % 8)))
                    values[static_cast<size_t>(y) * width + x] |= 1 << plane;
            }
        }
    }
    return values;
}

// `values` must hold at least width x height entries; only the low four bits of each are used.
Picture picture_from_values(int16_t origin_x, int16_t origin_y, int width, int height,
                            std::span<const uint8_t> values) {
    Picture picture{
        origin_x, origin_y, static_cast<int16_t>(width / 8), static_cast<int16_t>(height), {}};
    // Starts from zeros because the loops below only set bits and never clear one.
    picture.pixels.assign(static_cast<size_t>(picture.row_bytes) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t value = values[static_cast<size_t>(y) * width + x];
            for (int plane = 0; plane < 4; ++plane) {
                if (value & (1 << plane)) {
                    picture
                        .pixels[(static_cast<size_t>(y) * 4 + plane) * picture.row_bytes + x / 8] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
        }
    }
    return picture;
}
