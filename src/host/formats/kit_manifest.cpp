/*
 * Turns the manifest's JSON into a map of origins and palette names. The parse is bounded by a
 * name limit, then each known picture name is looked up and its entry read on its own. A fault of
 * the whole document ends the reading, while a bad origin is kept in its picture's entry and
 * leaves the others usable.
 */
#include "host/formats/kit_manifest.h"

#include <nlohmann/json.hpp>

#include <functional>

#include "host/formats/json_names.h"
#include "system/assets/load_faults.h"
#include "system/assets/pictures.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;

// A whole number a picture's 16-bit field holds, however the JSON wrote it.
std::optional<int16_t> int16_of(const Json& value) {
    // Unsigned is asked first because is_number_integer() is true for unsigned values too:
    // 18446744073709551615 read as signed would become -1 and pass the range test.
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        if (number <= 32767) return static_cast<int16_t>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        if (number >= -32768 && number <= 32767) return static_cast<int16_t>(number);
    }
    return std::nullopt;
}

ManifestPicture picture_entry(const Json& entry, const char* picture) {
    ManifestPicture what;
    const auto origin = entry.find("origin");
    if (origin != entry.end()) {
        std::optional<int16_t> x, y;
        if (origin->is_array() && origin->size() == 2) {
            x = int16_of((*origin)[0]);
            y = int16_of((*origin)[1]);
        }
        if (x && y) {
            what.origin = Origin{*x, *y};
        } else {
            what.fault = std::string(picture) + "'s origin is " + ::quoted(origin->dump()) +
                         "; it is [X, Y], each a whole number from -32,768 to 32,767";
        }
    }
    const auto palette = entry.find("png_palette");
    // Anything but a palette's name is refused as one, not passed over.
    if (palette != entry.end())
        what.palette = palette->is_string() ? palette->get<std::string>() : palette->dump();
    return what;
}

}  // namespace

Result<KitManifest> parse_kit_manifest(std::span<const uint8_t> bytes) {
    // Far more names than unpack writes in any object.
    NameLimit<Json> names(256);
    // std::ref lets the parser count in `names` itself, whose fault() is asked next; a copy would
    // keep the counts to itself. The last argument turns a syntax error into a discarded value
    // instead of an exception.
    const Json manifest = Json::parse(bytes.begin(), bytes.end(), std::ref(names), false);
    if (!manifest.is_discarded() && !names.fault().empty()) return Fault{{}, names.fault()};
    if (manifest.is_discarded() || !manifest.is_object())
        return Fault{{}, "is not the JSON object unpack writes"};
    KitManifest kit;
    const auto pictures = manifest.find("pictures");
    if (pictures == manifest.end() || !pictures->is_object()) return kit;
    // Names outside this list are passed over without a fault.
    for (const char* picture : picture_names) {
        const auto entry = pictures->find(picture);
        if (entry != pictures->end() && entry->is_object())
            kit.emplace(picture, picture_entry(*entry, picture));
    }
    return kit;
}

}  // namespace host
