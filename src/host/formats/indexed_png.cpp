#include "host/formats/indexed_png.h"

#include <png.h>

#include "host/formats/png_errors.h"
#include "host/formats/png_file.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace host {

namespace {

struct Reader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (count > reader->bytes.size() - reader->at) png_error(png, "the file ends early");
    std::memcpy(out, reader->bytes.data() + reader->at, count);
    reader->at += count;
}

// Everything libpng touches between setjmp and a possible longjmp lives here, made
// before the jump point, so no destructor is skipped.
struct Decoding {
    Reader reader;
    PngError sink;
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    std::vector<uint8_t> rows;
    std::vector<png_bytep> row_pointers;
    png_colorp palette = nullptr;
    int palette_size = 0;
    png_int_32 offset_x = 0, offset_y = 0;
    int offset_unit = -1;
    const PngSizeCheck* check_size = nullptr;
    std::optional<std::string> refusal;
};

constexpr png_uint_32 MAX_SIDE = 4096;
constexpr png_alloc_size_t MAX_CHUNK_BYTES = 64 << 10;
constexpr png_uint_32 MAX_CACHED_CHUNKS = 32;

bool decode(png_structp png, png_infop info, Decoding& d) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &d.reader, read_bytes);
    // An untrusted file costs no more than its picture: text, and chunks that mean
    // nothing here, are skipped unread rather than kept, and no chunk is held whole
    // beyond what a palette needs.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte OFFSET_CHUNK[] = "oFFs";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, OFFSET_CHUNK, 1);
    png_set_chunk_malloc_max(png, MAX_CHUNK_BYTES);
    png_set_chunk_cache_max(png, MAX_CACHED_CHUNKS);
    png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
    png_read_info(png, info);
    png_get_IHDR(png, info, &d.width, &d.height, &d.bit_depth, &d.colour_type, nullptr, nullptr,
                 nullptr);
    if (d.check_size)
        d.refusal = (*d.check_size)(static_cast<int>(d.width), static_cast<int>(d.height));
    if (d.refusal) return false;
    if (d.colour_type == PNG_COLOR_TYPE_PALETTE) {
        if (d.bit_depth < 8) png_set_packing(png);
        png_get_PLTE(png, info, &d.palette, &d.palette_size);
    } else {
        // Any other kind as 8-bit red, green, blue and alpha.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_read_update_info(png, info);
    png_get_oFFs(png, info, &d.offset_x, &d.offset_y, &d.offset_unit);
    const size_t row_bytes = png_get_rowbytes(png, info);
    d.rows.resize(row_bytes * d.height);
    d.row_pointers.resize(d.height);
    for (png_uint_32 y = 0; y < d.height; ++y) d.row_pointers[y] = d.rows.data() + y * row_bytes;
    png_read_image(png, d.row_pointers.data());
    png_read_end(png, nullptr);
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
    d.reader.bytes = bytes;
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
    // The palette lives in libpng's memory until the reader is destroyed.
    for (int i = 0; i < d.palette_size; ++i)
        image.palette.push_back({d.palette[i].red, d.palette[i].green, d.palette[i].blue});
    if (d.offset_unit == PNG_OFFSET_PIXEL)
        image.origin = std::array<int32_t, 2>{d.offset_x, d.offset_y};
    png_destroy_read_struct(&png, &info, nullptr);
    if (d.colour_type != PNG_COLOR_TYPE_PALETTE) {
        if (auto fault = index_true_colour(image)) return Fault{{}, *fault};
    }
    return image;
}

}  // namespace host
