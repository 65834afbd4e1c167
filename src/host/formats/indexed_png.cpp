#include "host/formats/indexed_png.h"

#include <png.h>

#include "host/formats/png_errors.h"
#include "host/formats/png_file.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace host {

namespace {

// Everything libpng touches between setjmp and a possible longjmp lives here, made
// before the jump point, so no destructor is skipped.
struct Decoding {
    std::span<const uint8_t> bytes;
    PngError sink;
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    bool interlaced = false;
    std::vector<uint8_t> rows;
    std::vector<png_bytep> row_pointers;
    std::vector<png_color> palette;
    png_int_32 offset_x = 0, offset_y = 0;
    int offset_unit = -1;
    const PngSizeCheck* check_size = nullptr;
    std::optional<std::string> refusal;
    bool complete = false;  // every row is in
};

// The widest a picture is (16,383 bytes a row of 8 pixels) and the most rows it has;
// without a check of its own, no image of more pixels than this is decoded.
constexpr png_uint_32 MAX_WIDTH = 16383 * 8;
constexpr png_uint_32 MAX_HEIGHT = 16383;
constexpr size_t MAX_PIXELS = size_t{1} << 24;
constexpr png_alloc_size_t MAX_CHUNK_BYTES = 64 << 10;
constexpr png_uint_32 MAX_CACHED_CHUNKS = 32;
// The file is handed to libpng this much at a time, and no more once every row is in.
constexpr size_t FEED_BYTES = 64 << 10;

void header_read(png_structp png, png_infop info) {
    auto& d = *static_cast<Decoding*>(png_get_progressive_ptr(png));
    int interlace = PNG_INTERLACE_NONE;
    png_get_IHDR(png, info, &d.width, &d.height, &d.bit_depth, &d.colour_type, &interlace, nullptr,
                 nullptr);
    // The reason is kept in `d` by whole statements, so that every string made on the
    // way is gone before libpng jumps out past this frame.
    if (d.check_size) {
        d.refusal = (*d.check_size)(static_cast<int>(d.width), static_cast<int>(d.height));
    } else if (static_cast<size_t>(d.width) * d.height > MAX_PIXELS) {
        d.refusal = "is too large: " + std::to_string(d.width) + " x " + std::to_string(d.height) +
                    " pixels";
    }
    if (d.refusal) png_error(png, "refused");
    if (d.colour_type == PNG_COLOR_TYPE_PALETTE) {
        if (d.bit_depth < 8) png_set_packing(png);
        png_colorp palette = nullptr;
        int palette_size = 0;
        png_get_PLTE(png, info, &palette, &palette_size);
        d.palette.assign(palette, palette + palette_size);
    } else {
        // Any other kind as 8-bit red, green, blue and alpha.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    d.interlaced = interlace != PNG_INTERLACE_NONE;
    if (d.interlaced) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_get_oFFs(png, info, &d.offset_x, &d.offset_y, &d.offset_unit);
    const size_t row_bytes = png_get_rowbytes(png, info);
    d.rows.assign(row_bytes * d.height, 0);
    d.row_pointers.resize(d.height);
    for (png_uint_32 y = 0; y < d.height; ++y) d.row_pointers[y] = d.rows.data() + y * row_bytes;
}

void row_read(png_structp png, png_bytep row, png_uint_32 number, int pass) {
    auto& d = *static_cast<Decoding*>(png_get_progressive_ptr(png));
    if (row == nullptr || number >= d.height) return;
    png_progressive_combine_row(png, d.row_pointers[number], row);
    // The last row of the last pass that has pixels: a 1-row image has none in pass 6,
    // so an interlaced one waits for the end of the file instead.
    if (number + 1 == d.height && (!d.interlaced || pass == 6)) d.complete = true;
}

void image_end(png_structp png, png_infop) {
    static_cast<Decoding*>(png_get_progressive_ptr(png))->complete = true;
}

// Reads the file up to its last row; what follows (more compressed data, the chunks
// after the pixels) is never inflated or read.
bool decode(png_structp png, png_infop info, Decoding& d) {
    if (setjmp(png_jmpbuf(png))) return false;
    // An untrusted file costs no more than its picture: text, and chunks that mean
    // nothing here, are skipped unread rather than kept, and no chunk is held whole
    // beyond what a palette needs.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte OFFSET_CHUNK[] = "oFFs";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, OFFSET_CHUNK, 1);
    png_set_chunk_malloc_max(png, MAX_CHUNK_BYTES);
    png_set_chunk_cache_max(png, MAX_CACHED_CHUNKS);
    png_set_user_limits(png, MAX_WIDTH, MAX_HEIGHT);
    png_set_progressive_read_fn(png, &d, header_read, row_read, image_end);
    for (size_t at = 0; at < d.bytes.size() && !d.complete; at += FEED_BYTES) {
        const size_t count = std::min(FEED_BYTES, d.bytes.size() - at);
        png_process_data(png, info, const_cast<png_bytep>(d.bytes.data() + at), count);
    }
    if (!d.complete) png_error(png, "the file ends early");
    return true;
}

// True-colour pixels (RGBA, in `image.indexes` as read) as indexes of the colours in
// the order of first use; the fault when that cannot be.
std::optional<std::string> index_true_colour(IndexedImage& image) {
    const std::vector<uint8_t> rgba = std::move(image.indexes);
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    image.indexes.assign(pixels, 0);
    std::map<std::array<uint8_t, 3>, uint8_t> index_of;
    for (size_t pixel = 0; pixel < pixels; ++pixel) {
        const uint8_t* at = rgba.data() + pixel * 4;
        if (at[3] != 0xFF) {
            return "pixel " + std::to_string(pixel % image.width) + "," +
                   std::to_string(pixel / image.width) + " is translucent (alpha " +
                   std::to_string(at[3]) + " of 255); a picture's pixels are opaque";
        }
        const std::array<uint8_t, 3> colour{at[0], at[1], at[2]};
        auto found = index_of.find(colour);
        if (found == index_of.end()) {
            if (image.palette.size() == 256)
                return std::string("has more than 256 colours; a picture has 16");
            found = index_of.emplace(colour, static_cast<uint8_t>(image.palette.size())).first;
            image.palette.push_back(colour);
        }
        image.indexes[pixel] = found->second;
    }
    image.true_colour = true;
    return std::nullopt;
}

PngPicture png_picture(const IndexedImage& image) {
    PngPicture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels = image.indexes;
    picture.palette = image.palette;
    picture.origin = image.origin;
    return picture;
}

}  // namespace

Result<void> write_indexed_png(const std::string& path, const IndexedImage& image) {
    return write_png(path, png_picture(image));
}

Result<std::vector<uint8_t>> indexed_png_bytes(const IndexedImage& image) {
    return png_bytes(png_picture(image));
}

Result<IndexedImage> decode_indexed_png(std::span<const uint8_t> bytes,
                                        const PngSizeCheck& check_size) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return Fault{{}, "is not a PNG file"};
    Decoding d;
    d.bytes = bytes;
    if (check_size) d.check_size = &check_size;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &d.sink, keep_png_error, drop_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!(png && info && decode(png, info, d))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fault{{},
                     d.refusal ? *d.refusal : std::string("is a broken PNG: ") + d.sink.message};
    }
    IndexedImage image;
    image.width = static_cast<int>(d.width);
    image.height = static_cast<int>(d.height);
    image.indexes = std::move(d.rows);
    for (const png_color& colour : d.palette)
        image.palette.push_back({colour.red, colour.green, colour.blue});
    if (d.offset_unit == PNG_OFFSET_PIXEL)
        image.origin = std::array<int32_t, 2>{d.offset_x, d.offset_y};
    png_destroy_read_struct(&png, &info, nullptr);
    if (d.colour_type != PNG_COLOR_TYPE_PALETTE) {
        if (auto fault = index_true_colour(image)) return Fault{{}, *fault};
    }
    return image;
}

}  // namespace host
