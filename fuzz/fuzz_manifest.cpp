// Any bytes as the manifest.json that pack reads beside a kit's pictures: a refusal in
// one plain line, or entries of the twelve pictures only, each with an origin a
// picture holds or a fault of its own in one plain line.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "host/formats/kit_manifest.h"
#include "system/assets/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto plain = [](const std::string& line) {
        return !line.empty() && line.find('\n') == std::string::npos;
    };
    auto kit = host::parse_kit_manifest({data, size});
    if (!kit) {
        fuzz::require(kit.fault().path.empty() && plain(kit.fault().message),
                      "a refusal without one plain line");
        return 0;
    }
    for (const auto& [name, entry] : *kit) {
        fuzz::require(
            std::find(picture_names.begin(), picture_names.end(), name) != picture_names.end(),
            "an entry for no picture");
        if (!entry.fault.empty()) {
            fuzz::require(plain(entry.fault), "an entry's fault without one plain line");
            fuzz::require(!entry.origin, "an origin taken from a faulty entry");
        }
    }
    return 0;
}
