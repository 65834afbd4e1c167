#include "host/formats/indexed_png.h"

#include <png.h>

#include "host/formats/png_file.h"
#include "system/assets/picture_file.h"

#include <charconv>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host {

namespace {

struct ErrorSink {
    char message[256] = "";
};

void on_error(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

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
    ErrorSink sink;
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
    if (d.colour_type != PNG_COLOR_TYPE_PALETTE) {
        d.refusal = "is not an indexed-colour PNG";
        return false;
    }
    if (d.check_size)
        d.refusal = (*d.check_size)(static_cast<int>(d.width), static_cast<int>(d.height));
    if (d.refusal) return false;
    if (d.bit_depth < 8) png_set_packing(png);
    png_read_update_info(png, info);
    png_get_PLTE(png, info, &d.palette, &d.palette_size);
    png_get_oFFs(png, info, &d.offset_x, &d.offset_y, &d.offset_unit);
    d.rows.resize(static_cast<size_t>(d.width) * d.height);
    d.row_pointers.resize(d.height);
    for (png_uint_32 y = 0; y < d.height; ++y)
        d.row_pointers[y] = d.rows.data() + static_cast<size_t>(y) * d.width;
    png_read_image(png, d.row_pointers.data());
    png_read_end(png, nullptr);
    return true;
}

// "X,Y", each a whole number that an int16_t holds.
std::optional<std::array<int16_t, 2>> parse_origin(const std::string& text) {
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    auto number = [&](int16_t& value) {
        auto [next, fault] = std::from_chars(at, end, value);
        at = next;
        return fault == std::errc{};
    };
    std::array<int16_t, 2> origin{};
    if (!number(origin[0]) || at == end || *at++ != ',' || !number(origin[1]) || at != end)
        return std::nullopt;
    return origin;
}

}  // namespace

bool write_indexed_png(const std::string& path, const IndexedImage& image, std::string& error) {
    PngPicture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels = image.indexes;
    picture.palette = image.palette;
    picture.origin = image.origin;
    return write_png(path, picture, error);
}

std::optional<IndexedImage> decode_indexed_png(std::span<const uint8_t> bytes, std::string& error,
                                               const PngSizeCheck& check_size) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "is not a PNG file";
        return std::nullopt;
    }
    Decoding d;
    d.reader.bytes = bytes;
    if (check_size) d.check_size = &check_size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d.sink, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && decode(png, info, d);
    std::optional<IndexedImage> image;
    if (ok) {
        image.emplace();
        image->width = static_cast<int>(d.width);
        image->height = static_cast<int>(d.height);
        image->indexes = std::move(d.rows);
        for (int i = 0; i < d.palette_size; ++i)
            image->palette.push_back({d.palette[i].red, d.palette[i].green, d.palette[i].blue});
        if (d.offset_unit == PNG_OFFSET_PIXEL)
            image->origin = std::array<int32_t, 2>{d.offset_x, d.offset_y};
    } else {
        error = d.refusal ? *d.refusal : std::string("is a broken PNG: ") + d.sink.message;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

std::optional<Picture> picture_from_png(std::span<const uint8_t> png,
                                        const std::string& origin_text, std::string& error) {
    // Checked before a row is decoded, so a file claiming a huge image costs nothing.
    const PngSizeCheck picture_size = [](int width, int height) -> std::optional<std::string> {
        if (width % 8 != 0)
            return "is " + std::to_string(width) +
                   " pixels wide; a picture's width is a multiple of 8";
        if (width == 0 || height == 0) return "has no pixels";
        if (width / 8 > 32767 || height > 32767) return "is too large for a picture";
        if (auto fault =
                picture_size_fault(static_cast<int16_t>(width / 8), static_cast<int16_t>(height)))
            return "is " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels: " + *fault;
        return std::nullopt;
    };
    auto image = decode_indexed_png(png, error, picture_size);
    if (!image) return std::nullopt;
    for (uint8_t index : image->indexes) {
        if (index > 15) {
            error = "uses colour " + std::to_string(index) + "; a picture has 16 colours, 0 to 15";
            return std::nullopt;
        }
    }
    std::array<int16_t, 2> origin{0, 0};
    if (!origin_text.empty()) {
        auto parsed = parse_origin(origin_text);
        if (!parsed) {
            error =
                "--origin " + origin_text + " is not X,Y with whole numbers from -32768 to 32767";
            return std::nullopt;
        }
        origin = *parsed;
    } else if (image->origin) {
        auto [x, y] = *image->origin;
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767) {
            error = "has an offset of " + std::to_string(x) + "," + std::to_string(y) +
                    ", too far for a picture's origin";
            return std::nullopt;
        }
        origin = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    }
    return picture_from_values(origin[0], origin[1], image->width, image->height, image->indexes);
}

}  // namespace host
