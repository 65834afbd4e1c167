// Glyph strings: measuring, laying out, drawing with marks; cards and captions; the
// built-in texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_machine.h"
#include "system/clock/tick_clock.h"
#include "system/display/adapter.h"
#include "system/intro/palettes.h"
#include "system/text/cards.h"
#include "system/text/glyph_text.h"
#include "system/text/text_limits.h"
#include "system/text/texts.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& s) {
    return {s.begin(), s.end()};
}

void set_glyph(int code, std::array<uint8_t, 8> rows) {
    font_glyphs[code] = {};
    for (int r = 0; r < GLYPH_ROWS; ++r) font_glyphs[code][glyph_row_offset(0, r)] = rows[r];
}

constexpr std::array<uint8_t, 8> SOLID = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(MeasureText, CountsTheWidestLineAndEveryLine) {
    struct Case {
        std::string text;
        int16_t columns, lines;
    };
    const std::vector<Case> cases = {
        {"\xff", 0, 1},
        {"\n\n\xff", 0, 3},
        {"ABCDEFGH\xde"
         "IJKLMNOP\xdf\xff",
         16, 1},
        {"   ABCDEFGHIJKL\xff", 15, 1},
        {"AB\nABCDE\nABC\xff", 5, 3},
        {"ABC\n\xff", 3, 2},
        {std::string("A\0B", 3) + "\xff", 3, 1},
        {"AB\xff"
         "CDEFG",
         2, 1},
        {"ABCD", 4, 1},  // no end code: the text ends with its bytes
    };
    for (const Case& c : cases) {
        auto bytes = bytes_of(c.text);
        int16_t columns = -1, lines = -1;
        measure_text(bytes, columns, lines);
        EXPECT_EQ(columns, c.columns) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(MeasureText, CentringDropsTheHalfColumn) {
    EXPECT_EQ(centred_x0(0), 160);
    EXPECT_EQ(centred_x0(20), 80);
    EXPECT_EQ(centred_x0(21), 80);
    EXPECT_EQ(centred_x0(40), 0);
    EXPECT_EQ(card_y0(1), 88);
    EXPECT_EQ(card_y0(2), 76);
    EXPECT_EQ(card_y0(3), 76);
    EXPECT_EQ(card_y0(4), 64);
    EXPECT_EQ(card_y0(15), 4);
}

class DrawTextTest : public MachineTest {
  protected:
    DrawTextTest() {
        set_glyph('A', SOLID);
        set_glyph(' ', {});
        set_glyph(0, {0x81, 0, 0, 0, 0, 0, 0, 0x81});
        set_glyph(VOICED_MARK, SOLID);
    }
    // Fills a rectangle of screen pixels with one value.
    void fill(int x0, int y0, int x1, int y1, uint8_t value) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) vga().write_pixel(uint16_t(x), uint16_t(y), value);
        }
    }
    bool box_is(int x0, int y0, int x1, int y1, uint8_t value) {
        for (int y = y0; y < y1; ++y) {
            if (!row_is(y, x0, x1, value)) return false;
        }
        return true;
    }
};

TEST_F(DrawTextTest, LinesStartAtX0TwelvePixelsApart) {
    auto text = bytes_of("A\n   A\nAA\xff");
    draw_text(text, 80, 76);
    EXPECT_TRUE(box_is(80, 76, 88, 84, 2));
    EXPECT_TRUE(box_is(88, 76, 200, 84, 0));
    EXPECT_TRUE(box_is(80, 84, 200, 88, 0)) << "four empty rows between lines";
    EXPECT_TRUE(box_is(80, 88, 104, 96, 0));
    EXPECT_TRUE(box_is(104, 88, 112, 96, 2)) << "the fourth glyph is 24 pixels right of x0";
    EXPECT_TRUE(box_is(80, 100, 96, 108, 2));
}

TEST_F(DrawTextTest, AZeroByteDrawsGlyphZeroAndTheTextGoesOn) {
    auto text = std::vector<uint8_t>{'A', 0, 'A', 0xFF};
    draw_text(text, 0, 0);
    EXPECT_EQ(vga().pixel(8, 0), 2);
    EXPECT_EQ(vga().pixel(9, 0), 0);
    EXPECT_EQ(vga().pixel(15, 7), 2);
    EXPECT_TRUE(box_is(16, 0, 24, 8, 2));
}

TEST_F(DrawTextTest, ByteModeChangesOnlyBitOneOfThePixels) {
    fill(0, 0, 16, 8, 5);
    fill(16, 0, 24, 8, 3);
    auto text = bytes_of("A  \xff");
    draw_text(text, 0, 0);
    EXPECT_TRUE(box_is(0, 0, 8, 8, 7)) << "ink over colour 5";
    EXPECT_TRUE(box_is(8, 0, 16, 8, 5)) << "ground over colour 5";
    EXPECT_TRUE(box_is(16, 0, 24, 8, 1)) << "ground over colour 3";
}

TEST_F(DrawTextTest, AMarkKeepsOnlyItsTopRowsAndLeftColumnsUnderTheNextGlyph) {
    fill(70, 80, 110, 100, 0);
    auto text = bytes_of("A\xde \xff");
    draw_text(text, 80, 88);
    // Mark cell: (86..93, 86..93); the blank glyph at x = 88 replaces (88..95, 88..95).
    EXPECT_TRUE(box_is(86, 86, 94, 88, 2)) << "its top two rows survive";
    EXPECT_TRUE(box_is(86, 88, 88, 94, 2)) << "its left two columns survive";
    EXPECT_TRUE(box_is(88, 88, 96, 96, 0));
    EXPECT_EQ(vga().pixel(85, 85), 0);
    EXPECT_EQ(vga().pixel(94, 86), 0);
}

TEST_F(DrawTextTest, AMarkWithNoGlyphAfterItKeepsAllItsPixels) {
    for (const char* s : {"A\xde\xff", "A\xde\nA\xff"}) {
        vga().set_mode(0x0D);
        auto text = bytes_of(s);
        draw_text(text, 80, 88);
        EXPECT_TRUE(box_is(86, 86, 94, 94, 2)) << s;
    }
}

TEST_F(DrawTextTest, AMarkFirstOnALineIsReplacedInsideTheFirstCell) {
    set_glyph('B', {});
    auto text = bytes_of(
        "\xde"
        "B\xff");
    draw_text(text, 80, 88);
    EXPECT_TRUE(box_is(78, 86, 86, 88, 2));
    EXPECT_TRUE(box_is(78, 88, 80, 94, 2));
    EXPECT_TRUE(box_is(80, 88, 86, 94, 0));
}

TEST_F(DrawTextTest, AFortyColumnBlockFillsTheWidth) {
    auto text = bytes_of(std::string(40, 'A') + "\xff");
    int16_t columns, lines;
    measure_text(text, columns, lines);
    draw_text(text, centred_x0(columns), 0);
    EXPECT_TRUE(box_is(0, 0, 320, 8, 2));
}

// Records every value colour-table entry 2 is given, through the retrace that each
// single colour write waits for.
class ColourLog final : public machine::Host {
  public:
    void idle(machine::Machine& machine, machine::Cycles deadline) override {
        note(machine);
        machine.clock().idle_until(deadline);
    }
    void note(machine::Machine& machine) {
        const auto& vga = machine.vga();
        if (vga.version().colours != colours_) {
            colours_ = vga.version().colours;
            levels.push_back(vga.colour_table()[2].red);
            others_changed |= !std::equal(vga.colour_table().begin() + 3, vga.colour_table().end(),
                                          snapshot.begin() + 3) ||
                              vga.colour_table()[0] != snapshot[0] ||
                              vga.colour_table()[1] != snapshot[1];
        }
    }
    void start(machine::Machine& machine) {
        colours_ = machine.vga().version().colours;
        snapshot = machine.vga().colour_table();
    }
    std::vector<int> levels;
    bool others_changed = false;
    std::array<machine::Rgb6, 256> snapshot{};

  private:
    uint64_t colours_ = 0;
};

class CardTest : public DrawTextTest {
  protected:
    CardTest() {
        set_tick_rate(TICK_DIVISOR);
        set_dac_block(0, 16, scene3_palettes[4]);
        machine().set_host(&log_);
    }
    ColourLog log_;
};

TEST_F(CardTest, ACardFadesColourTwoInHoldsAndFadesOutAndTouchesNoOtherColour) {
    log_.start(machine());
    auto text = bytes_of("A\xff");
    machine::Cycles start = machine().now();
    show_text_card(text);
    log_.note(machine());
    std::vector<int> expected = {0};
    for (int v = 0; v <= 62; ++v) expected.push_back(v);
    for (int v = 63; v >= 0; --v) expected.push_back(v);
    EXPECT_EQ(log_.levels, expected);
    EXPECT_FALSE(log_.others_changed);
    EXPECT_EQ(vga().colour_table()[2], machine::Rgb6{});
    EXPECT_EQ(vga().pixel(160, 88), 2) << "the text stays in video memory";
    // 128 refreshes of fading and the 168-tick hold, which begins and ends between
    // refreshes and between ticks.
    double seconds = machine::cycles_to_seconds(machine().now() - start);
    EXPECT_GT(seconds, 127 / 70.0863 + 167 / 60.001);
    EXPECT_LT(seconds, 129 / 70.0863 + 168 / 60.001);
}

TEST_F(CardTest, AnEmptyCardClearsTheScreenAndStillFadesAndHolds) {
    fill(0, 0, 320, 200, 9);
    log_.start(machine());
    auto text = bytes_of("\xff");
    show_text_card(text);
    log_.note(machine());
    EXPECT_EQ(log_.levels.size(), 128u);
    EXPECT_TRUE(box_is(0, 0, 320, 200, 0));
}

TEST_F(CardTest, ACaptionDrawsAtTheFootAtOnceWithoutTouchingColours) {
    log_.start(machine());
    machine::Cycles start = machine().now();
    auto text = bytes_of(std::string(28, 'A') + "\xff");
    draw_caption(text);
    EXPECT_EQ(machine().now(), start);
    EXPECT_TRUE(log_.levels.empty());
    EXPECT_TRUE(box_is(48, 168, 272, 176, 2));
    EXPECT_TRUE(box_is(0, 168, 48, 176, 0));
    EXPECT_TRUE(box_is(272, 168, 320, 176, 0));
}

TEST(BuiltInTexts, EachFitsItsPlace) {
    struct Row {
        const char* name;
        bool card;
        std::vector<int> columns;
        std::vector<int> leading_spaces;
        size_t bytes;
        int marks;
        int16_t x0, y0;
    };
    const std::vector<Row> rows = {
        {"dedication_text", true, {20}, {0}, 21, 0, 80, 88},
        {"title_text", true, {12, 21, 19}, {8, 0, 1}, 55, 0, 80, 76},
        {"caption1_text", false, {16}, {0}, 19, 2, 96, 168},
        {"caption2_text", false, {28}, {0}, 34, 5, 48, 168},
        {"caption3_text", false, {11}, {0}, 12, 0, 120, 168},
        {"story_credit_text", true, {17, 20, 18}, {1, 6, 6}, 58, 0, 80, 76},
        {"scenario_credit_text", true, {20, 25}, {1, 7}, 47, 0, 64, 76},
        {"program_credit_text", true, {14, 23}, {1, 7}, 39, 0, 72, 76},
    };
    ASSERT_EQ(rows.size(), built_in_texts.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const NamedText& text = built_in_texts[i];
        ASSERT_EQ(text.name, row.name);
        EXPECT_EQ(text.size, row.bytes) << row.name;
        EXPECT_EQ(text.bytes[text.size - 1], 0xFF) << row.name;
        std::vector<int> columns(1, 0), spaces(1, 0);
        bool leading = true;
        int marks = 0;
        for (size_t b = 0; b + 1 < text.size; ++b) {
            uint8_t code = text.bytes[b];
            EXPECT_NE(code, 0xFF) << row.name;
            if (code == LINE_BREAK) {
                columns.push_back(0);
                spaces.push_back(0);
                leading = true;
            } else if (is_mark(code)) {
                ++marks;
            } else {
                ++columns.back();
                if (code == ' ' && leading) ++spaces.back();
                if (code != ' ') leading = false;
            }
        }
        EXPECT_EQ(columns, row.columns) << row.name;
        if (row.card) {
            EXPECT_EQ(spaces, row.leading_spaces) << row.name;
        }
        EXPECT_EQ(marks, row.marks) << row.name;
        int16_t measured_columns, lines;
        measure_text(GlyphText(text.bytes, text.size), measured_columns, lines);
        EXPECT_EQ(centred_x0(measured_columns), row.x0) << row.name;
        EXPECT_EQ(row.card ? card_y0(lines) : CAPTION_TOP, row.y0) << row.name;
    }
}

TEST(BuiltInTexts, CardsUseOnlyCapitalsDigitsSpacesFullStopsAndTheEmblem) {
    for (const NamedText& text : built_in_texts) {
        if (text.name.starts_with("caption")) continue;
        for (size_t b = 0; b + 1 < text.size; ++b) {
            uint8_t c = text.bytes[b];
            bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                           c == '.' || c == LINE_BREAK || c == 0x19 || c == 0x1A;
            EXPECT_TRUE(allowed) << text.name << " byte " << b;
        }
    }
}

}  // namespace

namespace {

TEST(TextLimits, RefuseWhatWouldLeaveTheScreenOrTheCaptionBand) {
    const std::string forty(40, 'A');
    std::string sixteen_lines;
    for (int i = 0; i < 15; ++i) sixteen_lines += "A\n";
    sixteen_lines += "A";
    struct Case {
        std::string text;
        TextUse use;
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {forty + "\n" + forty, TextUse::Card, {}},
        {"A\n" + forty + "B",
         TextUse::Card,
         {"line 2: 41 columns, a card's line holds at most 40"}},
        {sixteen_lines, TextUse::Card, {"line 16: 16 lines, a card holds at most 15"}},
        {std::string(32, 'A') + "\n\xb6\xde", TextUse::Caption, {}},
        {std::string(33, 'A'),
         TextUse::Caption,
         {"line 1: 33 columns, a caption's line holds at most 32"}},
        {"A\nB\nC", TextUse::Caption, {"line 3: 3 lines, a caption holds at most 2"}},
        {"A\n\xde"
         "B",
         TextUse::Card,
         {"line 2: the mark 0xde at column 1 follows no glyph to mark"}},
        {"\xb6\xde\xdf",
         TextUse::Caption,
         {"line 1: the mark 0xdf at column 2 follows no glyph to mark"}},
        {"A\xff"
         "B",
         TextUse::Card,
         {"line 1: code 0xff ends a text, so it cannot stand inside one"}},
        {"", TextUse::Card, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_layout_faults(bytes_of(c.text), c.use), c.faults) << c.text;
    for (size_t i = 0; i < built_in_texts.size(); ++i) {
        std::span<const uint8_t> text(built_in_texts[i].bytes, built_in_texts[i].size - 1);
        EXPECT_EQ(text_layout_faults(text, text_use(i)), std::vector<std::string>{})
            << built_in_texts[i].name;
    }
}

}  // namespace
