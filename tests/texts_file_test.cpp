// A translation as a translator types it: Unicode text read into glyph codes, the
// characters the font lacks refused with the nearest it has, and the captions'
// meanings following the texts they belong to.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/subtitles.h"
#include "host/formats/texts_file.h"
#include "support/scratch_directory.h"
#include "system/text/texts.h"

namespace {

struct ParseCase {
    const char* json;
    std::vector<uint8_t> codes;  // of the one text the JSON gives, when it is taken
    std::string fault;           // else the one fault
};

TEST(TextsFile, ReadsUnicodeIntoGlyphCodesAndNamesWhatTheFontLacks) {
    const std::vector<ParseCase> cases = {
        {R"({"caption1_text": "ﾅｶﾞｲ ﾖﾙ"})", {0xC5, 0xB6, 0xDE, 0xB2, 0x20, 0xD6, 0xD9}, ""},
        {R"({"title_text": "EO\ue019\ue01a\nX"})", {'E', 'O', 0x19, 0x1A, '\n', 'X'}, ""},
        // An older file's ASCII control codes are ASCII still.
        {R"({"title_text": "\u0019"})", {0x19}, ""},
        {R"({"story_credit_text": " HISTOIRE ÉCRITE"})",
         {},
         "story_credit_text, line 1: \"\u00c9\" (U+00C9) is not in the font; write E in its "
         "place (any glyph code cc as \\ue0cc)"},
        {R"({"story_credit_text": "A\nSTRAßE ß"})",
         {},
         "story_credit_text, line 2: \"\u00df\" (U+00DF) is not in the font; write ss in its "
         "place (any glyph code cc as \\ue0cc)"},
        {R"({"caption2_text": "ナ"})",
         {},
         "caption2_text, line 1: \"\u30ca\" (U+30CA) is not in the font; write katakana in "
         "their half-width forms, U+FF61 to U+FF9F (any glyph code cc as \\ue0cc)"},
        // The end code cannot stand inside a text; a character a terminal would act on
        // is named only by its number.
        {R"({"dedication_text": "\ue0ff"})",
         {},
         "dedication_text, line 1: U+E0FF is not in the font (any glyph code cc as \\ue0cc)"},
        {R"({"dedication_text": "\u0085"})",
         {},
         "dedication_text, line 1: U+0085 is not in the font (any glyph code cc as \\ue0cc)"},
        {R"({"caption1_meaning": "Über den Wolken"})",
         {},
         "caption1_meaning: \"\u00dc\" (U+00DC) cannot be shown in a subtitle; write U in its "
         "place"},
        {R"({"caption1_meaning": "one\nline"})",
         {},
         "caption1_meaning: holds a control character; a meaning is one line of printable "
         "ASCII"},
        {R"({"caption2_meaning": "The meaning of this caption, told at length"})",
         {},
         "caption2_meaning: 43 characters, a subtitle holds at most 40"},
        {R"({"caption4_meaning": "x"})",
         {},
         "there is no text \"caption4_meaning\"; the texts are dedication_text, title_text, "
         "caption1_text, caption2_text, caption3_text, story_credit_text, scenario_credit_text, "
         "program_credit_text"},
    };
    for (const ParseCase& c : cases) {
        std::vector<std::string> faults;
        auto translation = host::parse_texts_json(c.json, faults);
        if (c.fault.empty()) {
            ASSERT_TRUE(translation) << c.json << ": " << (faults.empty() ? "" : faults[0]);
            ASSERT_EQ(translation->texts.size(), 1u) << c.json;
            EXPECT_EQ(translation->texts[0].codes, c.codes) << c.json;
        } else {
            EXPECT_FALSE(translation) << c.json;
            EXPECT_EQ(faults, std::vector<std::string>{c.fault}) << c.json;
        }
    }
}

// What is not an object of texts, and texts that break the layout of the one they
// replace: every fault is said, and nothing is taken.
TEST(TextsFile, RefusesWhatIsNoObjectOfTextsAndTextsThatBreakTheirLayout) {
    const std::string captions_line(33, 'W');
    auto repeated = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    struct Case {
        std::string json;
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {R"({"title_text": })",
         {"is not JSON (at byte 16): a JSON object of text name -> text is expected"}},
        {R"({"title_text": 1e999})",
         {"is not JSON that can be read: a JSON object of text name -> text is expected"}},
        {R"(["title_text"])", {"is not a JSON object of text name -> text"}},
        {R"({"title_text": 3, "caption1_meaning": null})",
         {"title_text: is not a string", "caption1_meaning: is not a string"}},
        {R"({"caption1_text": ")" + captions_line + R"("})",
         {"caption1_text, line 1: 33 columns, a caption's line holds at most 32"}},
        {R"({"caption2_text": "A\nB\nC"})",
         {"caption2_text, line 3: 3 lines, a caption holds at most 2"}},
        {R"({"dedication_text": ")" + std::string(41, 'A') + repeated(R"(\nA)", 16) + R"("})",
         {"dedication_text, line 1: 41 columns, a card's line holds at most 40",
          "dedication_text, line 17: 17 lines, a card holds at most 15"}},
        // The voiced mark draws over the glyph before it; the mark itself takes no column.
        {R"({"caption3_text": "ﾞｶ"})",
         {"caption3_text, line 1: the mark 0xde at column 1 follows no glyph to mark"}},
        {R"({"caption3_text": ")" + std::string(32, 'A') + R"(ﾞ"})", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> faults;
        auto translation = host::parse_texts_json(c.json, faults);
        EXPECT_EQ(faults, c.faults) << c.json;
        EXPECT_EQ(translation.has_value(), c.faults.empty()) << c.json;
    }
}

// Each caption's subtitle as the translation in place gives it.
std::vector<std::string> subtitles_shown() {
    std::vector<std::string> shown;
    for (int caption = 0; caption < 3; ++caption)
        shown.emplace_back(host::caption_meaning(caption));
    return shown;
}

struct MeaningCase {
    const char* json;
    std::vector<std::string> shown;  // each caption's subtitle
};

TEST(TextsFile, ACaptionTranslatedWithoutItsOwnMeaningShowsNoSubtitle) {
    const std::string built_in_first(caption_english[0]);
    const std::string second(caption_english[1]), third(caption_english[2]);
    const std::vector<MeaningCase> cases = {
        {"{}", {built_in_first, second, third}},
        // The built-in words, as `texts` prints them, keep their meaning.
        {R"({"caption1_text": "ﾅｶﾞｲ ﾖﾙｶﾞ ｵﾜﾘｶｹﾃｲﾀ"})", {built_in_first, second, third}},
        {R"({"caption1_text": "LA LONGUE NUIT"})", {"", second, third}},
        {R"({"caption1_text": "LA LONGUE NUIT", "caption1_meaning": "The long night"})",
         {"The long night", second, third}},
        {R"({"caption3_meaning": ""})", {built_in_first, second, ""}},
    };
    for (const MeaningCase& c : cases) {
        std::vector<std::string> faults;
        auto translation = host::parse_texts_json(c.json, faults);
        ASSERT_TRUE(translation) << c.json;
        host::use_translation(*translation);
        EXPECT_EQ(subtitles_shown(), c.shown) << c.json;
        // What is written of it reads back as the same translation.
        auto again = host::parse_texts_json(host::texts_json(), faults);
        ASSERT_TRUE(again) << c.json;
        host::use_translation(*again);
        EXPECT_EQ(subtitles_shown(), c.shown) << c.json;
    }
    host::use_translation({});
}

struct ShownCase {
    const char* what;
    std::string bytes;  // of the file; none for no file
    std::string faults;
};

// The page reads a translation from a folder of its own and names it as the person
// gave it: every fault names the file as it is shown, never the path it was read at.
TEST(TextsFile, NamesTheFileAsItIsShown) {
    const std::vector<ShownCase> cases = {
        {"no file", "", "texts.json: cannot be read: No such file or directory\n"},
        {"past the limit", std::string(host::TEXTS_FILE_MAX_BYTES + 1, ' '),
         "texts.json: cannot be read: is larger than 1 MiB\n"},
        {"two faults", R"({"dedication_text": 1, "x": ""})",
         "texts.json: dedication_text: is not a string\n"
         "texts.json: there is no text \"x\"; the texts are dedication_text, title_text, "
         "caption1_text, caption2_text, caption3_text, story_credit_text, scenario_credit_text, "
         "program_credit_text\n"},
    };
    for (const ShownCase& c : cases) {
        testing_support::ScratchDirectory scratch;
        const std::string path = (scratch / "texts.json").string();
        if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
        auto loaded = host::load_texts_file(path, "texts.json");
        ASSERT_FALSE(loaded) << c.what;
        EXPECT_EQ(host::fault_lines(loaded.fault()), c.faults) << c.what;
        if (c.bytes.empty()) continue;
        // The page hands over the same bytes without a file: the same lines.
        const std::span bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        auto read = host::read_texts_bytes(bytes, "texts.json");
        ASSERT_FALSE(read) << c.what;
        EXPECT_EQ(host::fault_lines(read.fault()), c.faults) << c.what;
    }
    // Without a name to show, the path itself is named.
    testing_support::ScratchDirectory scratch;
    const std::string path = (scratch / "texts.json").string();
    std::ofstream(path) << "[]";
    auto loaded = host::load_texts_file(path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(host::fault_lines(loaded.fault()),
              path + ": is not a JSON object of text name -> text\n");
}

}  // namespace
