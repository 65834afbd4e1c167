// Any bytes as the texts file of --texts: either texts that keep the layout limits of
// those they replace and read back the same once written out, or a refusal of one
// plain line per fault.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "host/formats/texts_file.h"
#include "system/system_state.h"
#include "system/text/text_limits.h"
#include "system/text/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> faults;
    auto translation =
        host::parse_texts_json(std::string_view(reinterpret_cast<const char*>(data), size), faults);
    if (!translation) {
        fuzz::require(!faults.empty(), "a refusal without a fault");
        for (const std::string& fault : faults)
            fuzz::require(!fault.empty() && fault.find('\n') == std::string::npos,
                          "a fault that is not one plain line");
        return 0;
    }
    fuzz::require(faults.empty(), "texts and faults");
    for (const host::TextEntry& entry : translation->texts) {
        size_t index = 0;
        while (index < built_in_texts.size() && built_in_texts[index].name != entry.name) ++index;
        fuzz::require(index < built_in_texts.size(), "a text of no built-in name");
        fuzz::require(text_layout_faults(entry.codes, text_use(index)).empty(),
                      "a text past the limits taken");
    }
    host::use_translation(*translation);
    // What is written of them reads back as the same texts.
    const std::string written = host::texts_json();
    auto again = host::parse_texts_json(written, faults);
    fuzz::require(again.has_value(), "the texts written out are refused");
    for (size_t caption = 0; caption < replaced_meanings.size(); ++caption) {
        if (replaced_meanings[caption])
            fuzz::require(again->meanings[caption] == replaced_meanings[caption],
                          "a meaning written out reads back changed");
    }
    for (const host::TextEntry& entry : again->texts) {
        size_t index = 0;
        while (built_in_texts[index].name != entry.name) ++index;
        GlyphText shown_text =
            shown(GlyphText(built_in_texts[index].bytes, built_in_texts[index].size));
        fuzz::require(std::vector<uint8_t>(shown_text.begin(), shown_text.end() - 1) == entry.codes,
                      "a text written out reads back changed");
    }
    host::use_translation({});
    return 0;
}
