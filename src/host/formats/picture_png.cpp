/*
 * Turns a PNG into a 16-colour picture and a picture back into an indexed image. On the way in,
 * the size is checked during decoding, then each pixel's PNG index is overwritten in place with a
 * picture entry from 0 to 15, and last the origin is chosen and the picture built. With a palette
 * given, pixels are matched by colour through a cache kept per PNG palette entry; without one, the
 * indexes are taken as they stand. The faults made here leave the path empty, since only the bytes
 * are known.
 */
#include "host/formats/picture_png.h"

#include <charconv>
#include <cstdio>

#include "machine/render.h"
#include "system/assets/picture_file.h"

namespace host {

namespace {

using Rgb8 = std::array<uint8_t, 3>;

std::string colour_text(const Rgb8& colour) {
    char text[32];
    // The longest text, "255,255,255 (#ffffff)", is 21 characters, so it fits with its terminator.
    std::snprintf(text, sizeof text, "%d,%d,%d (#%02x%02x%02x)", colour[0], colour[1], colour[2],
                  colour[0], colour[1], colour[2]);
    return text;
}

std::string entries_text(const std::vector<int>& entries) {
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The last entry is joined by "and", the others by commas: 1, 4, 7 gives "1, 4 and 7".
        if (i > 0) text += i + 1 == entries.size() ? " and " : ", ";
        text += std::to_string(entries[i]);
    }
    return text;
}

// The 6-bit level nearest to an 8-bit one: undoes the widening of the renderer.
uint8_t narrowed(uint8_t component) {
    // Adding 127, half of 255, rounds to the nearest level instead of down: 128 gives 8191 / 255 =
    // 32. Neighbouring values fall together, 128 to 131 all giving 32, so a colour slightly off
    // still matches.
    return static_cast<uint8_t>((component * 63 + 127) / 255);
}

// The palette is flat, three components to an entry: entry 5 is at 15, 16 and 17.
bool same_entry(const DacPalette& palette, int a, int b) {
    for (int c = 0; c < 3; ++c) {
        if (palette[3 * a + c] != palette[3 * b + c]) return false;
    }
    return true;
}

// A later palette in which all of `entries` differ, one where all sixteen do first:
// its name, or "" where there is none.
std::string palette_telling_apart(const PictureConversion& how, const std::vector<int>& entries) {
    auto tells_apart = [](const DacPalette& palette, const std::vector<int>& which) {
        for (size_t a = 0; a < which.size(); ++a) {
            for (size_t b = a + 1; b < which.size(); ++b) {
                if (same_entry(palette, which[a], which[b])) return false;
            }
        }
        return true;
    };
    std::vector<int> sixteen(16);
    for (int entry = 0; entry < 16; ++entry) sixteen[entry] = entry;
    const std::vector<int>& all = sixteen;
    // Two passes over the palettes: one that separates all sixteen entries wins even when an
    // earlier one separates just the entries asked about.
    for (const std::vector<int>* which : {&all, &entries}) {
        for (size_t i = 0; i < how.later_palettes.size() && i < how.later_palette_names.size();
             ++i) {
            if (tells_apart(*how.later_palettes[i], *which)) return how.later_palette_names[i];
        }
    }
    return {};
}

// The palette entry a PNG palette entry stands for, found when a pixel first uses it.
class ColourMatch {
  public:
    // Both arguments are kept by reference and must outlive this object. The existing picture's
    // values are loaded only if its size equals the image's, because they are looked up by the
    // same pixel number; otherwise they stay empty and settle nothing.
    ColourMatch(const IndexedImage& image, const PictureConversion& how)
        : image_(image), how_(how), entry_of_(image.palette.size(), UNKNOWN) {
        if (how.existing && how.existing->row_bytes * 8 == image.width &&
            how.existing->rows == image.height)
            existing_values_ = picture_values(*how.existing);
    }

    Result<uint8_t> entry(size_t pixel) {
        const uint8_t index = image_.indexes[pixel];
        // Must come before the cache is read, which has one slot per PNG palette entry.
        if (index >= image_.palette.size())
            return Fault{{},
                         pixel_text(pixel) + " uses palette index " + std::to_string(index) +
                             ", past the " + std::to_string(image_.palette.size()) +
                             " entries of the PNG's palette"};
        // Resolving on first use means a PNG palette entry that no pixel uses may hold a colour
        // the picture lacks, and that a fault can name a pixel where the colour occurs.
        if (entry_of_[index] == UNKNOWN) {
            Result<int> resolved = resolve(index, pixel);
            if (!resolved) return std::move(resolved).fault();
            entry_of_[index] = *resolved;
        }
        // SHARED is cached for the colour, but the answer still differs from pixel to pixel, so it
        // is worked out each time.
        if (entry_of_[index] == SHARED) return existing_entry(index, pixel);
        return static_cast<uint8_t>(entry_of_[index]);
    }

  private:
    static constexpr int UNKNOWN = -1;
    // A colour that entries share but later palettes tell apart: each pixel of it
    // takes the entry the picture it replaces has there.
    static constexpr int SHARED = -2;

    std::string pixel_text(size_t pixel) const {
        // Pixels are numbered row by row: in an image 320 wide, pixel 325 is "5,1".
        return "pixel " + std::to_string(pixel % static_cast<size_t>(image_.width)) + "," +
               std::to_string(pixel / static_cast<size_t>(image_.width));
    }

    std::vector<int> candidates(const Rgb8& colour) const {
        const DacPalette& palette = *how_.palette;
        std::vector<int> entries;
        for (int entry = 0; entry < 16; ++entry) {
            // Compared as 6-bit levels, the form the palette holds. Entries come out in ascending
            // order, so the first is the lowest.
            if (palette[3 * entry] == narrowed(colour[0]) &&
                palette[3 * entry + 1] == narrowed(colour[1]) &&
                palette[3 * entry + 2] == narrowed(colour[2]))
                entries.push_back(entry);
        }
        return entries;
    }

    // The entry of the PNG's palette entry `index`, or SHARED.
    Result<int> resolve(uint8_t index, size_t pixel) const {
        const Rgb8& colour = image_.palette[index];
        const std::vector<int> entries = candidates(colour);
        if (entries.empty())
            return Fault{{},
                         pixel_text(pixel) + " is colour " + colour_text(colour) +
                             ", which is in no entry of " + how_.palette_name};
        // A palette kept in its order says which of several alike entries it means.
        if (!image_.true_colour) {
            // The index counts only if its entry has this colour: with entries 3 and 9 alike,
            // index 9 gives 9, while index 12 says nothing and falls through to the checks below.
            for (int entry : entries) {
                if (entry == index) return entry;
            }
        }
        for (const DacPalette* later : how_.later_palettes) {
            for (int entry : entries) {
                // Comparing with the first is enough: if all equal it, they equal each other. A
                // single candidate can never be SHARED.
                if (!same_entry(*later, entries[0], entry)) return SHARED;
            }
        }
        // Entries alike in every palette of the scene look the same whichever is taken.
        return entries[0];
    }

    Result<uint8_t> existing_entry(uint8_t index, size_t pixel) const {
        const Rgb8& colour = image_.palette[index];
        const std::vector<int> entries = candidates(colour);
        if (!existing_values_.empty()) {
            // The old value is taken only if it is among the candidates. A pixel that had another
            // colour before gives no answer and ends in the fault below.
            const int before = existing_values_[pixel];
            for (int entry : entries) {
                if (entry == before) return static_cast<uint8_t>(entry);
            }
        }
        std::string message =
            pixel_text(pixel) + " is colour " + colour_text(colour) + ", which entries " +
            entries_text(entries) + " of " + how_.palette_name +
            " share but the scene's later palettes tell apart, and " +
            (image_.true_colour ? "a true-colour PNG" : "a PNG whose palette is reordered") +
            " cannot say which";
        const std::string palette = palette_telling_apart(how_, entries);
        // The hint needs a palette name to fill in, so it is left out when no later palette
        // separates the entries.
        if (!how_.shared_colour_hint.empty() && !palette.empty()) {
            std::string hint = how_.shared_colour_hint;
            for (size_t at; (at = hint.find("%s")) != std::string::npos;)
                hint.replace(at, 2, palette);
            message += "; " + hint;
        }
        return Fault{{}, message};
    }

    const IndexedImage& image_;
    const PictureConversion& how_;
    std::vector<int> entry_of_;
    std::vector<uint8_t> existing_values_;
};

// The order of precedence is the given text, the PNG's own offset, the fallback, then 0,0 unless
// an origin is required. Text that does not parse is a fault and never falls through to the next
// source.
Result<Origin> origin_of(const IndexedImage& image, const PictureConversion& how) {
    if (!how.origin_text.empty()) {
        if (auto parsed = parse_origin(how.origin_text)) return *parsed;
        return Fault{
            {},
            "--origin " + how.origin_text + " is not X,Y with whole numbers from -32768 to 32767"};
    }
    if (image.origin) {
        auto [x, y] = *image.origin;
        // The offset is wider than the picture's 16-bit origin, so it is checked before the casts,
        // which would otherwise change its value.
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
            return Fault{{},
                         "has an offset of " + std::to_string(x) + "," + std::to_string(y) +
                             ", too far for a picture's origin"};
        return Origin{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    }
    if (how.fallback_origin) return *how.fallback_origin;
    if (how.origin_required)
        return Fault{{},
                     "has no offset chunk to say where the picture's origin is (some editors "
                     "drop it); " +
                         *how.origin_required};
    return Origin{0, 0};
}

}  // namespace

std::optional<Origin> parse_origin(const std::string& text) {
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    // Each call moves the shared position past what it read, so the calls must run in text order.
    // A value outside 16 bits fails, as do a leading space or plus sign.
    auto number = [&](int16_t& value) {
        auto [next, fault] = std::from_chars(at, end, value);
        at = next;
        return fault == std::errc{};
    };
    Origin origin{};
    // Short-circuiting keeps that order and tests for the end before the comma is read. "12,-7"
    // passes; "12", "12," and "12,-7x" do not.
    if (!number(origin[0]) || at == end || *at++ != ',' || !number(origin[1]) || at != end)
        return std::nullopt;
    return origin;
}

Result<Picture> picture_from_png(std::span<const uint8_t> png, const PictureConversion& how,
                                 bool* offset_chunk) {
    // Checked before a row is decoded, so a file claiming a huge image costs nothing.
    const PngSizeCheck picture_size = [](int width, int height) -> std::optional<std::string> {
        // A width of 0 passes this test, being a multiple of 8, and is caught by the next.
        if (width % 8 != 0)
            return "is " + std::to_string(width) +
                   " pixels wide; a picture's width is a multiple of 8";
        if (width == 0 || height == 0) return "has no pixels";
        // Keeps both numbers within 16 bits, so that the casts below pass on the true size.
        if (width / 8 > 32767 || height > 32767) return "is too large for a picture";
        if (auto fault =
                picture_size_fault(static_cast<int16_t>(width / 8), static_cast<int16_t>(height)))
            return "is " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels: " + *fault;
        return std::nullopt;
    };
    auto image = decode_indexed_png(png, picture_size);
    if (!image) return std::move(image).fault();
    // Set as soon as decoding succeeds, so the caller has it even if the colours or the origin
    // then fail.
    if (offset_chunk != nullptr) *offset_chunk = image->origin.has_value();
    if (how.palette != nullptr) {
        ColourMatch match(*image, how);
        for (size_t pixel = 0; pixel < image->indexes.size(); ++pixel) {
            auto entry = match.entry(pixel);
            if (!entry) return std::move(entry).fault();
            // The matcher reads the PNG index from this same array, so each pixel must be looked
            // up once, before it is overwritten.
            image->indexes[pixel] = *entry;
        }
    } else {
        for (uint8_t index : image->indexes) {
            if (index > 15)
                return Fault{
                    {},
                    "uses colour " + std::to_string(index) + "; a picture has 16 colours, 0 to 15"};
        }
    }
    auto origin = origin_of(*image, how);
    if (!origin) return std::move(origin).fault();
    return picture_from_values((*origin)[0], (*origin)[1], image->width, image->height,
                               image->indexes);
}

// All sixteen entries are written in order, so a pixel's index is its picture value, even where
// two entries share a colour. The origin is always set, 0,0 included, so that reading the image
// back need not fall back on another.
IndexedImage picture_image(const Picture& picture, const DacPalette& palette) {
    IndexedImage image;
    image.width = picture.row_bytes * 8;
    image.height = picture.rows;
    image.indexes = picture_values(picture);
    for (int entry = 0; entry < 16; ++entry) {
        const auto [red, green, blue] = machine::widened(machine::colour_in_block(palette, entry));
        image.palette.push_back({red, green, blue});
    }
    image.origin = std::array<int32_t, 2>{picture.origin_x, picture.origin_y};
    return image;
}

}  // namespace host
