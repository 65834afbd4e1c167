/*
 * Encodes a picture, RGBA or indexed, as PNG through libpng, either into an output file or into a
 * byte vector. Both public writers refuse a picture without enough pixels, fill an Encoding with
 * their destination and hand it to encode_into, which owns the libpng structures and runs encode.
 * A failure inside libpng or in the write callback jumps back to the setjmp in encode, which then
 * returns false, and the text kept in Encoding becomes the fault.
 */
#include "host/formats/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

#include "host/formats/png_errors.h"

namespace host {

// Must not return, as libpng requires of an error handler; a message over 255 characters is cut.
void keep_png_error(png_structp png, png_const_charp message) {
    auto* kept = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(kept->message, sizeof kept->message, "%s", message);
    png_longjmp(png, 1);
}

void drop_png_warning(png_structp, png_const_charp) {}

namespace {

// Everything libpng touches between setjmp and a possible longjmp lives here, made
// before the jump point, so no destructor is skipped.
struct Encoding {
    OutputFile* file = nullptr;              // the bytes go into this file,
    std::vector<uint8_t>* memory = nullptr;  // or else here
    PngError error;
    std::vector<png_color> palette;
};

void write_bytes(png_structp png, png_bytep data, png_size_t size) {
    auto* e = static_cast<Encoding*>(png_get_io_ptr(png));
    // The memory pointer decides the destination, so a caller sets exactly one of the two.
    if (e->memory != nullptr) {
        try {
            e->memory->insert(e->memory->end(), data, data + size);
        } catch (const std::bad_alloc&) {
            // Leaves the message empty, which reason() turns into "out of memory".
            png_longjmp(png, 1);
        }
        return;
    }
    // The file keeps the reason; libpng only needs to stop.
    if (!e->file->write(data, size)) png_longjmp(png, 1);
}

void flush_nothing(png_structp) {}

bool encode(png_structp png, png_infop info, const PngPicture& picture, Encoding& e) {
    // Has to come before the calls below, since a fault in one of them lands here a second time.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &e, write_bytes, flush_nothing);
    const bool indexed = !picture.palette.empty();
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) png_set_PLTE(png, info, e.palette.data(), static_cast<int>(e.palette.size()));
    if (picture.origin)
        png_set_oFFs(png, info, (*picture.origin)[0], (*picture.origin)[1], PNG_OFFSET_PIXEL);
    // Writes the header, palette and offset set above, so all of them must be set by now.
    png_write_info(png, info);
    const size_t row_bytes = static_cast<size_t>(picture.width) * (indexed ? 1 : 4);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.pixels.data() + static_cast<size_t>(y) * row_bytes);
    png_write_end(png, nullptr);
    return true;
}

// Guards the row pointers in encode, which read without a bounds check. A 320 by 200 picture needs
// 64,000 bytes with a palette and 256,000 without.
bool has_pixels(const PngPicture& picture) {
    const size_t pixel_bytes = picture.palette.empty() ? 4 : 1;
    return picture.width > 0 && picture.height > 0 &&
           picture.pixels.size() >=
               static_cast<size_t>(picture.width) * picture.height * pixel_bytes;
}

// The picture through libpng into `e`'s file or memory; the reason kept in `e` when not.
bool encode_into(const PngPicture& picture, Encoding& e) {
    for (const auto& colour : picture.palette)
        e.palette.push_back({colour[0], colour[1], colour[2]});
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &e.error, keep_png_error, drop_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Short-circuits when either structure could not be made; the destroy call below accepts null
    // pointers, so it serves success and failure alike.
    const bool encoded = png && info && encode(png, info, picture, e);
    png_destroy_write_struct(&png, &info);
    return encoded;
}

const char* reason(const Encoding& e) {
    return e.error.message[0] ? e.error.message : "out of memory";
}

constexpr const char* NO_PICTURE = "cannot be written: there is no picture of that size to write";

}  // namespace

Result<void> write_png(const std::string& path, const PngPicture& picture, PngOutput output) {
    if (!has_pixels(picture)) return Fault{path, NO_PICTURE};
    auto file = OutputFile::create(path, output.existing, output.durability);
    if (!file) return std::move(file).fault();
    Encoding e;
    e.file = &*file;
    // A failed write has already left its own reason in the file, which the vaguer text from
    // reason() must not replace.
    if (!encode_into(picture, e) && !file->failed()) file->fail(reason(e));
    return file->commit();
}

Result<std::vector<uint8_t>> png_bytes(const PngPicture& picture) {
    if (!has_pixels(picture)) return Fault{"", NO_PICTURE};
    std::vector<uint8_t> bytes;
    Encoding e;
    e.memory = &bytes;
    if (!encode_into(picture, e)) return Fault{"", std::string("cannot be written: ") + reason(e)};
    return bytes;
}

PngPicture rgba_picture(int width, int height, std::span<const uint32_t> pixels) {
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    // Only a view: the caller's pixels must outlive the picture. The palette stays empty, which
    // selects RGBA.
    picture.pixels = {reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size_bytes()};
    return picture;
}

Result<void> write_rgba_png(const std::string& path, int width, int height,
                            std::span<const uint32_t> pixels, PngOutput output) {
    return write_png(path, rgba_picture(width, height, pixels), output);
}

}  // namespace host
