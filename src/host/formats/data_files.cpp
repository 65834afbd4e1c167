/*
 * Each reader takes a whole file into memory, hands the bytes to a parser that is given no path,
 * and turns the parser's fault into one that names the file. A failed read keeps the fault it came
 * with.
 */
#include "host/formats/data_files.h"

#include <string_view>

#include "host/formats/file_bytes.h"
#include "system/assets/font_art.h"
#include "system/assets/picture_file.h"

namespace host {

Result<Picture> read_picture_file(const std::string& path) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return std::move(bytes).fault();
    auto picture = parse_picture_file(*bytes);
    if (!picture) return Fault{path, std::move(picture.fault)};
    return std::move(*picture.value);
}

Result<std::vector<uint8_t>> read_glyph_art(const std::string& path) {
    auto art = read_file_bytes(path);
    if (!art) return std::move(art).fault();
    auto font = compile_glyph_art(
        std::string_view(reinterpret_cast<const char*>(art->data()), art->size()));
    if (!font) return Fault{path, std::move(font.fault)};
    return std::move(*font.value);
}

}  // namespace host
