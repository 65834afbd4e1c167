// What pack reads of the manifest.json that unpack writes beside the pictures: for
// each picture, the origin it has and the palette its PNG is painted in.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "host/formats/picture_png.h"
#include "host/formats/result.h"

namespace host {

struct ManifestPicture {
    std::optional<Origin> origin;
    std::string palette;  // empty when the manifest names none
    std::string fault;    // what is wrong with the entry, if anything
};

// By picture file name ("op1001.scr"), each picture the manifest has an entry for.
using KitManifest = std::map<std::string, ManifestPicture, std::less<>>;

// Any bytes: the fault, naming no file, when they are not a JSON object or hold an
// object of more names than unpack ever writes.
Result<KitManifest> parse_kit_manifest(std::span<const uint8_t> bytes);

}  // namespace host
