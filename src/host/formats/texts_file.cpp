#include "host/formats/texts_file.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ostream>

#include "host/formats/file_bytes.h"
#include "system/assets/load_faults.h"
#include "system/system_state.h"
#include "system/text/text_limits.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;

constexpr uint32_t HALF_WIDTH_FIRST = 0xFF61;  // the half-width ideographic full stop
constexpr uint32_t HALF_WIDTH_LAST = 0xFF9F;   // the half-width semi-voiced mark
constexpr uint8_t HALF_WIDTH_CODE = 0xA1;

// Each code as the character U+00cc, in UTF-8; the JSON writer escapes all but ASCII.
std::string code_points(std::span<const uint8_t> codes) {
    std::string text;
    for (uint8_t code : codes) {
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

// The code points of valid UTF-8 (the JSON reader has checked it).
std::vector<uint32_t> decoded(const std::string& text) {
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += static_cast<size_t>(length);
    }
    return points;
}

std::string names_list() {
    std::string names;
    for (const NamedText& text : built_in_texts)
        names += (names.empty() ? "" : ", ") + std::string(text.name);
    return names;
}

std::optional<size_t> text_index(std::string_view name) {
    for (size_t i = 0; i < built_in_texts.size(); ++i) {
        if (built_in_texts[i].name == name) return i;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> glyph_codes(const std::string& name, const std::string& text,
                                                std::vector<std::string>& faults) {
    std::vector<uint8_t> codes;
    int line = 1;
    bool sound = true;
    for (uint32_t point : decoded(text)) {
        if (point <= 0xFF) {
            codes.push_back(static_cast<uint8_t>(point));
        } else if (point >= HALF_WIDTH_FIRST && point <= HALF_WIDTH_LAST) {
            codes.push_back(static_cast<uint8_t>(HALF_WIDTH_CODE + (point - HALF_WIDTH_FIRST)));
        } else {
            char fault[160];
            std::snprintf(fault, sizeof fault,
                          "%s, line %d: U+%04X is no glyph code; write a code as \\u00XX "
                          "(00 to fe) or a half-width katakana",
                          name.c_str(), line, static_cast<unsigned>(point));
            faults.push_back(fault);
            sound = false;
        }
        if (point == LINE_BREAK) ++line;
    }
    if (!sound) return std::nullopt;
    return codes;
}

}  // namespace

std::string texts_json() {
    Json texts = Json::object();
    for (size_t i = 0; i < built_in_texts.size(); ++i) {
        const GlyphText text = shown(GlyphText(built_in_texts[i].bytes, built_in_texts[i].size));
        texts[std::string(built_in_texts[i].name)] = code_points(text.first(text.size() - 1));
    }
    return texts.dump(2, ' ', true) + "\n";
}

std::optional<std::vector<TextEntry>> parse_texts_json(std::string_view json,
                                                       std::vector<std::string>& faults) {
    Json texts;
    try {
        texts = Json::parse(json);
    } catch (const Json::parse_error& error) {
        faults.push_back("is not JSON (at byte " + std::to_string(error.byte) +
                         "): a JSON object of text name -> text is expected");
        return std::nullopt;
    } catch (const Json::exception&) {
        // A number out of range, for one.
        faults.push_back(
            "is not JSON that can be read: a JSON object of text name -> text is "
            "expected");
        return std::nullopt;
    }
    if (!texts.is_object()) {
        faults.push_back("is not a JSON object of text name -> text");
        return std::nullopt;
    }
    std::vector<TextEntry> entries;
    const size_t faults_before = faults.size();
    for (const auto& [name, value] : texts.items()) {
        auto index = text_index(name);
        if (!index) {
            faults.push_back("there is no text " + ::quoted(name) + "; the texts are " +
                             names_list());
            continue;
        }
        if (!value.is_string()) {
            faults.push_back(name + ": is not a string");
            continue;
        }
        auto codes = glyph_codes(name, value.get<std::string>(), faults);
        if (!codes) continue;
        for (const std::string& fault : text_layout_faults(*codes, text_use(*index)))
            faults.push_back(name + ", " + fault);
        entries.push_back({name, std::move(*codes)});
    }
    if (faults.size() != faults_before) return std::nullopt;
    return entries;
}

bool load_texts_file(const std::string& path, std::ostream& err) {
    auto bytes = read_file_bytes(path);
    if (!bytes) {
        err << bytes.fault() << "\n";
        return false;
    }
    std::vector<std::string> faults;
    auto entries = parse_texts_json(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), faults);
    if (!entries) {
        for (const std::string& fault : faults) err << path << ": " << fault << "\n";
        return false;
    }
    for (auto& replaced : replaced_texts) replaced.clear();
    for (TextEntry& entry : *entries) {
        entry.codes.push_back(TEXT_END);
        replaced_texts[*text_index(entry.name)] = std::move(entry.codes);
    }
    return true;
}

}  // namespace host
