// Glyph strings: measuring, laying out, drawing with marks; cards and captions; the
// built-in texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_machine.h"
#include "system/clock/tick_clock.h"
#include "system/display/adapter.h"
#include "system/display/primitives.h"
#include "system/intro/palettes.h"
#include "system/system_state.h"
#include "system/text/cards.h"
#include "system/text/glyph_text.h"
#include "system/text/text_limits.h"
#include "system/text/texts.h"

namespace {

// Takes the string by its length, so an embedded zero byte survives, and an escape such as \xff
// arrives as the byte 0xFF whether or not char is signed.
std::vector<uint8_t> bytes_of(const std::string& s) {
    return {s.begin(), s.end()};
}

// Zeroes the glyph's whole entry before writing the eight rows, so nothing of an earlier shape
// stays in bytes the loop does not reach. It changes font_glyphs itself, so the new shape outlasts
// the call.
void set_glyph(int code, std::array<uint8_t, 8> rows) {
    font_glyphs[code] = {};
    for (int r = 0; r < GLYPH_ROWS; ++r) font_glyphs[code][glyph_row_offset(0, r)] = rows[r];
}

// With every bit set the glyph is a full 8 by 8 block, so a test can check its whole cell as one
// box of one value.
constexpr std::array<uint8_t, 8> SOLID = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(MeasureText, CountsTheWidestLineAndEveryLine) {
    struct Case {
        std::string text;
        int16_t columns, lines;
    };
    // Marks take no column: the third case has 18 codes before its end code and measures 16. A
    // line break opens a line even when nothing follows it, so "ABC\n" has two. The literal after
    // "AB\xff" is split because C++ would read the C of "CDEFG" as one more hex digit of the
    // escape.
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
        const TextSize size = measure_text(bytes);
        EXPECT_EQ(size.columns, c.columns) << c.text;
        EXPECT_EQ(size.lines, c.lines) << c.text;
    }
}

TEST(MeasureText, CentringDropsTheHalfColumn) {
    // The results follow 160 - (columns / 2) * 8 in whole numbers: 21 columns put 10 left of the
    // middle, 160 - 80 = 80, and the odd one falls to the right.
    EXPECT_EQ(centred_x0(0), 160);
    EXPECT_EQ(centred_x0(20), 80);
    EXPECT_EQ(centred_x0(21), 80);
    EXPECT_EQ(centred_x0(40), 0);
    // Lines halve the same way, 88 - (lines / 2) * 12: two and three lines both start at 76, and
    // fifteen at 88 - 84 = 4.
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
        // Ink in just the four corner pixels tells glyph 0 from both the solid and the blank cell.
        set_glyph(0, {0x81, 0, 0, 0, 0, 0, 0, 0x81});
        set_glyph(VOICED_MARK, SOLID);
    }
    // Fills a rectangle of screen pixels with one value.
    void fill(int x0, int y0, int x1, int y1, uint8_t value) {
        // x1 and y1 are one past the last pixel filled, the same convention as box_is.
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
    // The lines start at rows 76, 88 and 100, and three spaces put the second line's ink at 80 + 3
    // * 8 = 104.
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
    // The second bit of 0x81 is clear, so ground here shows that the cell holds glyph 0 and not
    // another solid A.
    EXPECT_EQ(vga().pixel(9, 0), 0);
    EXPECT_EQ(vga().pixel(15, 7), 2);
    EXPECT_TRUE(box_is(16, 0, 24, 8, 2));
}

TEST_F(DrawTextTest, ByteModeChangesOnlyBitOneOfThePixels) {
    // Ink sets bit one and ground clears it, leaving the other bits: 5 (101b) becomes 7 under ink
    // and stays 5 under ground, while 3 (011b) becomes 1 under ground. On a screen of zeros ink
    // therefore reads as 2, the value the other tests look for.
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
    // These two pixels lie just outside the mark's cell, one diagonally off its top left corner
    // and one to the right of its top row, so they catch a mark placed a pixel off.
    EXPECT_EQ(vga().pixel(85, 85), 0);
    EXPECT_EQ(vga().pixel(94, 86), 0);
}

TEST_F(DrawTextTest, AMarkWithNoGlyphAfterItKeepsAllItsPixels) {
    // A text's end and a line break both leave the mark without a following glyph. In the second
    // string the next A starts at row 100, clear of the mark's last row, 93.
    for (const char* s : {"A\xde\xff", "A\xde\nA\xff"}) {
        vga().set_mode(machine::MODE_PLANAR_320X200);
        auto text = bytes_of(s);
        draw_text(text, 80, 88);
        EXPECT_TRUE(box_is(86, 86, 94, 94, 2)) << s;
    }
}

TEST_F(DrawTextTest, AMarkFirstOnALineIsReplacedInsideTheFirstCell) {
    // B is made blank so that whatever ink is found comes from the mark. With no glyph before it,
    // the mark's cell starts two pixels left of and above the line's start, at (78, 86), and B
    // then replaces what lies from (80, 88) on.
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
    draw_text(text, centred_x0(measure_text(text).columns), 0);
    EXPECT_TRUE(box_is(0, 0, 320, 8, 2));
}

// Records every value colour-table entry 2 is given, through the retrace that each
// single colour write waits for.
class ColourLog final : public machine::Host {
  public:
    // Notes the colours before letting time pass, so a write made since the last wait is recorded
    // before the next one can follow it. The call to idle_until is what moves the clock on to the
    // deadline.
    void idle(machine::Machine& machine, machine::Cycles deadline) override {
        note(machine);
        machine.clock().idle_until(deadline);
    }
    // Goes by the version counter and not by the colour, so a write that repeats the old value
    // still adds a level. Several writes between two calls would add just one.
    void note(machine::Machine& machine) {
        const auto& vga = machine.vga();
        if (vga.version().colours != colours_) {
            colours_ = vga.version().colours;
            levels.push_back(vga.colour_table()[2].red);
            // Or-ing keeps the flag set once any entry but 2 has differed from the snapshot, even
            // if a later write restores it.
            others_changed |= !std::equal(vga.colour_table().begin() + 3, vga.colour_table().end(),
                                          snapshot.begin() + 3) ||
                              vga.colour_table()[0] != snapshot[0] ||
                              vga.colour_table()[1] != snapshot[1];
        }
    }
    // Call before the drawing under test. Otherwise the palette the fixture loaded would be
    // compared with a snapshot of zeros and be taken for a change.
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
        // The card's hold is counted in ticks, so the tick rate has to be set before a card is
        // shown.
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
    // Picks up a last colour write that no further wait follows, which idle alone would miss.
    log_.note(machine());
    // That makes 1 + 63 + 64 = 128 levels. The leading 0 and the first step of the rise are
    // separate writes of the same value, so zero appears twice at the start.
    std::vector<int> expected = {0};
    for (int v = 0; v <= 62; ++v) expected.push_back(v);
    for (int v = 63; v >= 0; --v) expected.push_back(v);
    EXPECT_EQ(log_.levels, expected);
    EXPECT_FALSE(log_.others_changed);
    EXPECT_EQ(vga().colour_table()[2], machine::Rgb6{});
    // One column gives centred_x0(1) = 160, since 1 / 2 is 0, and one line gives card_y0(1) = 88.
    // The pixel keeps value 2 although its colour is now black.
    EXPECT_EQ(vga().pixel(160, 88), 2) << "the text stays in video memory";
    // 128 refreshes of fading and the 168-tick hold, which begins and ends between
    // refreshes and between ticks.
    double seconds = machine::cycles_to_seconds(machine().now() - start);
    // The bounds are about 4.595 and 4.641 seconds. They allow for one refresh either way and for
    // a hold that loses up to a tick by beginning between two.
    EXPECT_GT(seconds, 127 / 70.0863 + 167 / 60.001);
    EXPECT_LT(seconds, 129 / 70.0863 + 168 / 60.001);
}

TEST_F(CardTest, AnEmptyCardClearsTheScreenAndStillFadesAndHolds) {
    // Value 9 over the whole screen shows that the card clears it, since an empty text draws
    // nothing that could.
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
    // Twenty-eight columns start at 160 - 14 * 8 = 48 and end at 48 + 224 = 272.
    auto text = bytes_of(std::string(28, 'A') + "\xff");
    draw_caption(text);
    EXPECT_EQ(machine().now(), start);
    EXPECT_TRUE(log_.levels.empty());
    EXPECT_TRUE(box_is(48, 168, 272, 176, 2));
    EXPECT_TRUE(box_is(0, 168, 48, 176, 0));
    EXPECT_TRUE(box_is(272, 168, 320, 176, 0));
}

// Every built-in text ends at its one FFh and fits where it is drawn: a card on the
// screen, a caption on one line inside the view. (What each draws is in the golden
// trace.)
TEST(BuiltInTexts, EachEndsOnceAndFitsItsPlace) {
    ASSERT_EQ(built_in_texts.size(), 8u);
    for (const NamedText& text : built_in_texts) {
        // The size counts the end code, so back() is that code. One occurrence, and that one last,
        // means drawing cannot stop early.
        const GlyphText bytes(text.bytes, text.size);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), TEXT_END), 1) << text.name;
        EXPECT_EQ(bytes.back(), TEXT_END) << text.name;
        const TextSize size = measure_text(bytes);
        const int x0 = centred_x0(size.columns);
        const int x1 = x0 + size.columns * GLYPH_ADVANCE;
        if (std::string_view(text.name).starts_with("caption")) {
            EXPECT_EQ(size.lines, 1) << text.name;
            EXPECT_GE(x0, VIEW_LEFT) << text.name;
            EXPECT_LE(x1, VIEW_LEFT + VIEW_WIDTH) << text.name;
        } else {
            EXPECT_GE(x0, 0) << text.name;
            EXPECT_LE(x1, machine::SCREEN_WIDTH) << text.name;
            // A mark on the first line reaches MARK_OFFSET rows above the line, so that margin has
            // to fit on the screen too.
            EXPECT_GE(card_y0(size.lines) - MARK_OFFSET, 0) << text.name;
            EXPECT_LE(card_y0(size.lines) + size.lines * LINE_PITCH, machine::SCREEN_HEIGHT)
                << text.name;
        }
    }
}

TEST(BuiltInTexts, CardsUseOnlyCapitalsDigitsSpacesFullStopsAndTheEmblem) {
    for (const NamedText& text : built_in_texts) {
        if (text.name.starts_with("caption")) continue;
        // Leaves out the end code. Adding to b, where subtracting from the unsigned size could
        // wrap round, keeps the loop from running on a size of 0.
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
    // Fifteen breaks and a final A make sixteen lines. By the rule for card_y0 they would start at
    // 88 - 96 = -8, above the screen, while fifteen start at 4.
    for (int i = 0; i < 15; ++i) sixteen_lines += "A\n";
    sixteen_lines += "A";
    struct Case {
        std::string text;
        TextUse use;
        std::vector<std::string> faults;
    };
    // These texts carry no end code. Lines and columns in the messages count from 1, and a mark's
    // column is the one the next glyph would take: after one glyph and its mark, the second mark
    // is at column 2. It is refused because a mark, not a glyph, stands before it.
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
        // Drops the end code, which text_layout_faults would report as standing inside the text.
        std::span<const uint8_t> text(built_in_texts[i].bytes, built_in_texts[i].size - 1);
        EXPECT_EQ(text_layout_faults(text, text_use(i)), std::vector<std::string>{})
            << built_in_texts[i].name;
    }
}

}  // namespace
