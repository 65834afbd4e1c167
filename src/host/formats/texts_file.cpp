/*
 * Carries the program's built-in texts out to JSON and a translated JSON back in. Going out, glyph
 * codes become Unicode characters, with private-use escapes for codes that have no character of
 * their own. Coming in, load_texts_file reads the bytes, parse_texts_json turns each string back
 * into glyph codes or a subtitle meaning and gathers the faults of the whole file, and
 * use_translation installs the result in the shared replaced_texts and replaced_meanings. A file
 * with any fault yields no translation, so the shared state is touched only after a clean parse.
 */
#include "host/formats/texts_file.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <ostream>

#include "host/formats/file_bytes.h"
#include "host/formats/json_names.h"
#include "system/assets/load_faults.h"
#include "system/system_state.h"
#include "system/text/text_limits.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;

constexpr uint32_t HALF_WIDTH_FIRST = 0xFF61;  // the half-width ideographic full stop
constexpr uint32_t HALF_WIDTH_LAST = 0xFF9F;   // the half-width semi-voiced mark
// Both ranges hold 63 entries in the same order, so one offset converts either way: code 0xB1 is
// 0x10 past the start and becomes U+FF71.
constexpr uint8_t HALF_WIDTH_CODE = 0xA1;
constexpr uint8_t HALF_WIDTH_CODE_LAST = 0xDF;
// Any glyph code cc as U+E0cc, of Unicode's private use, which no keyboard types.
constexpr uint32_t CODE_ESCAPE_FIRST = 0xE000;
// A subtitle is drawn in the presentation's font, across the screen at most.
constexpr size_t MEANING_MAX_COLUMNS = 40;

// Writes at most three bytes, so the point must lie below U+10000; both callers keep to that.
// U+00C9 becomes C3 89: 0xC0 | 3, then 0x80 | 9.
void append_utf8(std::string& text, uint32_t point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// Each code as the character it is written as; the escapes are written out by
// `escape_private_use` once the JSON writer has done its part.
std::string code_points(std::span<const uint8_t> codes) {
    // glyph_code undoes this mapping, so the two must change together. Code 0x7F and the control
    // codes other than LINE_BREAK take the private-use form, as do those above 0x7F outside the
    // katakana range.
    std::string text;
    for (uint8_t code : codes) {
        if (code == LINE_BREAK || (code >= 0x20 && code < 0x7F)) {
            text += static_cast<char>(code);
        } else if (code >= HALF_WIDTH_CODE && code <= HALF_WIDTH_CODE_LAST) {
            append_utf8(text, HALF_WIDTH_FIRST + (code - HALF_WIDTH_CODE));
        } else {
            append_utf8(text, CODE_ESCAPE_FIRST + code);
        }
    }
    return text;
}

// JSON as written, each character U+E000 to U+E0FF (in UTF-8 EE 80..83 xx) turned
// into its escape \ue0cc: it has no glyph a reader would see.
std::string escape_private_use(const std::string& json) {
    // Works on the finished JSON because a backslash put in earlier would itself be escaped by the
    // JSON writer.
    std::string escaped;
    for (size_t i = 0; i < json.size(); ++i) {
        const auto byte = [&](size_t k) { return static_cast<uint8_t>(json[k]); };
        if (byte(i) == 0xEE && i + 2 < json.size() && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x83) {
            const unsigned code = ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\ue0%02x", code & 0xFF);
            escaped += escape;
            // With the loop's own step this passes all three bytes of the character.
            i += 2;
        } else {
            escaped += json[i];
        }
    }
    return escaped;
}

// The nearest a font of ASCII and katakana has to a character typed for a text, or
// "" where there is none: E for É, ss for ß, ' for a typographic apostrophe.
std::string nearest_in_font(uint32_t point) {
    // Indexed by the distance from U+00C0, so the order and the 64 entries must stay: É, U+00C9,
    // is entry 9, "E". The multiplication and division signs, U+00D7 and U+00F7, sit among the
    // letters as "x" and "/".
    static constexpr std::string_view LATIN1[64] = {
        "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
        "D", "N", "O", "O", "O", "O", "O",  "x", "O", "U", "U", "U", "U", "Y", "TH", "ss",
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "/", "o", "u", "u", "u", "u", "y", "th", "y"};
    if (point >= 0xC0 && point <= 0xFF) return std::string(LATIN1[point - 0xC0]);
    // The full-width forms of ASCII, as an input method types them.
    if (point >= 0xFF01 && point <= 0xFF5E)
        return std::string(1, static_cast<char>(point - 0xFEE0));
    // Punctuation and letters outside the two ranges above. An empty answer makes the callers
    // leave out their suggestion.
    switch (point) {
        case 0x00A0:
        case 0x3000:
            return " ";
        case 0x00A1:
            return "!";
        case 0x00BF:
            return "?";
        case 0x00AB:
        case 0x00BB:
        case 0x201C:
        case 0x201D:
        case 0x201E:
            return "\"";
        case 0x00B4:
        case 0x2018:
        case 0x2019:
        case 0x201A:
            return "'";
        case 0x00AD:
        case 0x2010:
        case 0x2013:
        case 0x2014:
            return "-";
        case 0x00B7:
            return ".";
        case 0x2026:
            return "...";
        case 0x0152:
            return "OE";
        case 0x0153:
            return "oe";
        case 0x0160:
            return "S";
        case 0x0161:
            return "s";
        case 0x017D:
            return "Z";
        case 0x017E:
            return "z";
        case 0x0178:
            return "Y";
        default:
            return "";
    }
}

// "É" (U+00C9), or only U+0085 for a character a terminal would act on rather than show.
std::string character_named(uint32_t point) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(point));
    // The gaps leave out control characters, the zero-width and direction marks from U+200B, the
    // line separators at U+2028, surrogates and private use. The upper bound also keeps the point
    // within the three bytes append_utf8 can write.
    const bool visible = (point >= 0xA0 && point < 0x2000) || (point >= 0x2010 && point < 0x2028) ||
                         (point >= 0x3000 && point < 0xD800) || (point >= 0xFF01 && point < 0xFFF0);
    if (!visible) return code;
    std::string named = "\"";
    append_utf8(named, point);
    return named + "\" (" + code + ")";
}

std::string unknown_character_fault(uint32_t point) {
    std::string fault = character_named(point) + " is not in the font";
    const std::string nearest = nearest_in_font(point);
    if (!nearest.empty()) fault += "; write " + nearest + " in its place";
    if (point >= 0x30A1 && point <= 0x30FA)
        fault += "; write katakana in their half-width forms, U+FF61 to U+FF9F";
    return fault + " (any glyph code cc as \\ue0cc)";
}

// Turns UTF-8 into code points, relying on the JSON parser having refused malformed UTF-8.
std::vector<uint32_t> decoded(const std::string& text) {
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes.
        // C3 89 starts as 3 and becomes (3 << 6) | 9 = 0xC9.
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

// Gives the position in built_in_texts, which also indexes replaced_texts.
std::optional<size_t> text_index(std::string_view name) {
    for (size_t i = 0; i < built_in_texts.size(); ++i) {
        if (built_in_texts[i].name == name) return i;
    }
    return std::nullopt;
}

// The glyph code a character of a text stands for, if any.
std::optional<uint8_t> glyph_code(uint32_t point) {
    // ASCII passes unchanged, control characters included, so a plain line break in the JSON
    // string becomes the code LINE_BREAK.
    if (point < 0x80) return static_cast<uint8_t>(point);
    if (point >= HALF_WIDTH_FIRST && point <= HALF_WIDTH_LAST)
        return static_cast<uint8_t>(HALF_WIDTH_CODE + (point - HALF_WIDTH_FIRST));
    // The upper bound leaves out the escape for TEXT_END itself, so an escape cannot end a text
    // early.
    if (point >= CODE_ESCAPE_FIRST && point < CODE_ESCAPE_FIRST + TEXT_END)
        return static_cast<uint8_t>(point - CODE_ESCAPE_FIRST);
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> glyph_codes(const std::string& name, const std::string& text,
                                                FaultLines& faults) {
    // Goes on after a fault so that each faulty line is reported in one pass; the codes gathered
    // are then given up.
    std::vector<uint8_t> codes;
    int line = 1;
    int faulty_line = 0;  // one fault a line: the first character the font lacks
    for (uint32_t point : decoded(text)) {
        if (auto code = glyph_code(point)) {
            codes.push_back(*code);
        } else if (faulty_line != line) {
            faults.add([&] {
                return name + ", line " + std::to_string(line) + ": " +
                       unknown_character_fault(point);
            });
            faulty_line = line;
        }
        // Counted after the character is handled, so a break belongs to the line it ends.
        if (point == LINE_BREAK) ++line;
    }
    if (faulty_line != 0) return std::nullopt;
    return codes;
}

std::optional<size_t> caption_of_meaning(std::string_view name) {
    for (size_t caption = 0; caption < caption_english.size(); ++caption) {
        // Compares against the generated names, so only the exact spelling matches:
        // caption1_meaning gives 0, caption01_meaning gives nothing.
        if (name == meaning_name(caption)) return caption;
    }
    return std::nullopt;
}

// A meaning is drawn in the presentation's font and shown in terminals: one line of
// printable ASCII.
std::optional<std::string> meaning_text(const std::string& name, const std::string& text,
                                        std::vector<std::string>& faults) {
    // Stops at the first bad character, unlike glyph_codes, since a meaning has only one line.
    for (uint32_t point : decoded(text)) {
        if (point >= 0x20 && point < 0x7F) continue;
        std::string fault = name + ": ";
        if (point < 0x80) {
            fault += "holds a control character; a meaning is one line of printable ASCII";
        } else {
            fault += character_named(point) + " cannot be shown in a subtitle";
            const std::string nearest = nearest_in_font(point);
            if (!nearest.empty()) fault += "; write " + nearest + " in its place";
        }
        faults.push_back(fault);
        return std::nullopt;
    }
    // Only ASCII is left here, so bytes equal columns: 40 characters pass, 41 do not. An empty
    // meaning passes too.
    if (text.size() > MEANING_MAX_COLUMNS) {
        faults.push_back(name + ": " + std::to_string(text.size()) +
                         " characters, a subtitle holds at most " +
                         std::to_string(MEANING_MAX_COLUMNS));
        return std::nullopt;
    }
    return text;
}

// Leaves out the last byte, the end mark, because the codes parsed from JSON carry none and the
// two are compared directly.
std::vector<uint8_t> built_in_codes(size_t index) {
    return {built_in_texts[index].bytes,
            built_in_texts[index].bytes + built_in_texts[index].size - 1};
}

}  // namespace

// Captions count from 0 in the code and from 1 in the file. Writing and reading both use this
// name, so changing it makes existing files unreadable.
std::string meaning_name(size_t caption) {
    return "caption" + std::to_string(caption + 1) + "_meaning";
}

std::string texts_json() {
    // The ordered JSON type keeps insertion order, which puts each meaning right after its
    // caption's text in the file.
    Json texts = Json::object();
    for (size_t i = 0; i < built_in_texts.size(); ++i) {
        const GlyphText text = shown(GlyphText(built_in_texts[i].bytes, built_in_texts[i].size));
        texts[std::string(built_in_texts[i].name)] = code_points(text.first(text.size() - 1));
        if (i >= FIRST_CAPTION_TEXT && i < FIRST_CAPTION_TEXT + caption_english.size()) {
            const size_t caption = i - FIRST_CAPTION_TEXT;
            // A replaced meaning wins even when it is empty; only an absent one falls back to the
            // built-in English.
            const auto& replaced = replaced_meanings[caption];
            texts[meaning_name(caption)] =
                replaced ? *replaced : std::string(caption_english[caption]);
        }
    }
    // Passing false keeps non-ASCII characters as UTF-8, so katakana stay readable and
    // escape_private_use finds the raw bytes it looks for.
    return escape_private_use(texts.dump(2, ' ', false)) + "\n";
}

std::optional<Translation> parse_texts_json(std::string_view json,
                                            std::vector<std::string>& faults) {
    Json texts;
    // Room for every text and meaning, and some names that are none, each a fault.
    NameLimit<Json> names(32);
    // Passed by reference because the parser copies its callback, and the count would otherwise be
    // lost to names.fault() below. Without exceptions, a failed parse gives a discarded value.
    texts = Json::parse(json, std::ref(names), /*allow_exceptions=*/false);
    if (texts.is_discarded()) {
        // The discarded value carries no reason, so the bytes are examined again to find one.
        const JsonFault fault = json_fault<Json>(json);
        if (fault.syntax) {
            faults.push_back("is not JSON (at byte " + std::to_string(fault.byte) +
                             "): a JSON object of text name -> text is expected");
        } else {
            faults.push_back(
                "is not JSON that can be read: a JSON object of text name -> text is "
                "expected");
        }
        return std::nullopt;
    }
    if (!texts.is_object()) {
        faults.push_back("is not a JSON object of text name -> text");
        return std::nullopt;
    }
    Translation translation;
    // The caller's list may already hold faults; only those added from here on refuse the
    // translation.
    const size_t faults_before = faults.size();
    FaultLines shown(faults);
    if (std::string skipped = names.fault(); !skipped.empty()) shown.add([&] { return skipped; });
    // A faulty entry is reported and skipped, so one run shows the faults of the other entries
    // too. Texts the file does not name are simply absent from the translation.
    for (const auto& item : texts.items()) {
        const std::string& name = item.key();
        const Json& value = item.value();
        auto index = text_index(name);
        auto caption = caption_of_meaning(name);
        if (!index && !caption) {
            shown.add([&] {
                return "there is no text " + ::quoted(name) + "; the texts are " + names_list();
            });
            continue;
        }
        if (!value.is_string()) {
            shown.add([&] { return name + ": is not a string"; });
            continue;
        }
        if (caption) {
            std::vector<std::string> meaning_faults;
            if (auto meaning = meaning_text(name, value.get<std::string>(), meaning_faults))
                translation.meanings[*caption] = std::move(*meaning);
            for (std::string& fault : meaning_faults) shown.add([&] { return std::move(fault); });
            continue;
        }
        auto codes = glyph_codes(name, value.get<std::string>(), shown);
        if (!codes) continue;
        // A text with layout faults is still added below, but the count at the end then discards
        // the whole translation.
        add_text_layout_faults(*codes, text_use(*index), name + ", ", shown);
        translation.texts.push_back({name, std::move(*codes)});
    }
    shown.finish();
    if (faults.size() != faults_before) return std::nullopt;
    return translation;
}

// Replaces whatever translation was in use, so a text the new one leaves out returns to the
// built-in form. Each entry's name must be that of a built-in text, as parse_texts_json ensures,
// because the index is dereferenced unchecked.
void use_translation(const Translation& translation) {
    for (auto& replaced : replaced_texts) replaced.clear();
    replaced_meanings = translation.meanings;
    for (const TextEntry& entry : translation.texts) {
        const size_t index = *text_index(entry.name);
        // An unchanged text keeps its replacement empty and so does not count as translated; its
        // caption keeps the built-in meaning.
        if (entry.codes == built_in_codes(index)) continue;
        replaced_texts[index] = entry.codes;
        // Puts back the end mark that parsed codes lack.
        replaced_texts[index].push_back(TEXT_END);
        // Wraps to a huge value for a text before the captions, so the first comparison below must
        // stay.
        const size_t caption = index - FIRST_CAPTION_TEXT;
        // A caption with new wording but no meaning given gets an empty one, as the built-in
        // English explains the old wording. Leaving it unset would bring that English back.
        if (index >= FIRST_CAPTION_TEXT && caption < caption_english.size() &&
            !replaced_meanings[caption])
            replaced_meanings[caption] = "";
    }
}

// Texts and meanings left out count as built-in, so an empty translation gives true. Names must be
// known here too.
bool is_built_in(const Translation& translation) {
    for (const TextEntry& entry : translation.texts) {
        if (entry.codes != built_in_codes(*text_index(entry.name))) return false;
    }
    for (size_t caption = 0; caption < caption_english.size(); ++caption) {
        const auto& meaning = translation.meanings[caption];
        if (meaning && *meaning != caption_english[caption]) return false;
    }
    return true;
}

Result<Translation, Faults> read_texts_bytes(std::span<const uint8_t> bytes,
                                             const std::string& named) {
    // Checked before parsing, for bytes that did not come through the size-limited read in
    // read_texts_file.
    if (bytes.size() > TEXTS_FILE_MAX_BYTES) return larger_than(named, TEXTS_FILE_MAX_BYTES);
    std::vector<std::string> faults;
    auto translation = parse_texts_json(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), faults);
    if (!translation) {
        Faults found;
        // The parser knows no file, so its messages get the name here.
        for (std::string& fault : faults) found.push_back({named, std::move(fault)});
        return found;
    }
    return std::move(*translation);
}

Result<Translation, Faults> read_texts_file(const std::string& path, const std::string& shown) {
    // The name in messages may differ from the path read; without one, the path serves as both.
    const std::string& named = shown.empty() ? path : shown;
    auto bytes = read_file_bytes(path, TEXTS_FILE_MAX_BYTES);
    // A read stops at its first fault, which becomes a list of one.
    if (!bytes) return std::move(bytes).fault().about(named);
    return read_texts_bytes(*bytes, named);
}

Result<void, Faults> load_texts_file(const std::string& path, const std::string& shown) {
    // On a fault the function passed here is not called, so the texts in use stay as they were.
    return read_texts_file(path, shown).and_then([](Translation translation) {
        use_translation(translation);
        return Result<void, Faults>();
    });
}

}  // namespace host
