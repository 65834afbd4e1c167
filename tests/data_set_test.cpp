// The default data set: usable, convertible both ways without loss, and drawn so that
// the timeline looks right with it.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/common/presentation.h"
#include "host/common/step_trace.h"
#include "host/formats/file_bytes.h"
#include "host/formats/picture_png.h"
#include "machine/render.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"
#include "support/test_machine.h"
#include "system/assets/font_art.h"
#include "system/assets/picture_file.h"
#include "system/intro/run_intro.h"
#include "system/system_state.h"
#include "system/text/glyph_text.h"
#include "system/text/texts.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> read_bytes(const fs::path& path) {
    auto bytes = host::read_file_bytes(path.string());
    EXPECT_TRUE(bytes) << (bytes ? "" : bytes.fault().text());
    // The result wraps an optional, and one that holds no bytes is returned as an empty vector.
    return std::move(bytes).value().value_or(std::vector<uint8_t>{});
}

// Points the machine at the data the build drew. Nothing is loaded yet: a test that needs the
// pictures or the font in memory calls load_data() first.
class DataSetTest : public MachineTest {
  protected:
    DataSetTest() { machine().set_data_directory(INTRO_DATA_DIR); }
};

TEST_F(DataSetTest, IsUsable) {
    EXPECT_TRUE(load_data());
    // Each fault is reported by file, so one run shows everything that is wrong with the set and
    // not just that loading failed.
    for (const LoadFault& fault : load_faults) ADD_FAILURE() << fault.file << ": " << fault.message;
    // A row is stored as bytes of eight pixels, so a picture has to start on a byte boundary.
    for (const Picture& picture : picture_table) EXPECT_EQ(picture.origin_x % 8, 0);
}

TEST_F(DataSetTest, PicturesSurviveARoundTripThroughPng) {
    testing_support::ScratchDirectory scratch;
    const fs::path png = scratch / "round-trip.png";
    for (const char* name : picture_names) {
        const fs::path scr = fs::path(INTRO_DATA_DIR) / name;
        std::vector<uint8_t> original = read_bytes(scr);
        testing_support::ProcessResult run =
            testing_support::run_program({INTRO_TOOL_PATH, "scr2png", scr, png});
        // Fatal because the same PNG path serves each picture in turn: after a failed run, the
        // picture before it would be read back instead.
        ASSERT_EQ(run.status, 0) << run.err;
        auto picture = host::picture_from_png(read_bytes(png), {});
        ASSERT_TRUE(picture) << name << ": " << picture.fault().message;
        // The way out goes through the tool and the way back through the library; the result must
        // equal the original file byte for byte.
        EXPECT_EQ(picture_file_bytes(*picture), original) << name;
    }
}

TEST_F(DataSetTest, TheFontSurvivesARoundTripThroughGlyphArt) {
    std::vector<uint8_t> font = read_bytes(fs::path(INTRO_DATA_DIR) / "opfont.fnt");
    auto rebuilt = compile_glyph_art(glyph_art(font));
    ASSERT_TRUE(rebuilt) << rebuilt.fault;
    EXPECT_EQ(*rebuilt.value, font);
}

// Renders the screen after every step of the timeline.
class RenderedSteps : public DataSetTest {
  protected:
    // The frame is held by pointer, so a growing vector moves pointers and not whole screens.
    struct Shot {
        std::string call;
        std::unique_ptr<machine::Frame> frame;
    };
    // Plays the whole timeline and returns one shot per traced step, in order. The tracer's
    // callback writes into the local vector, so tracer and watch live only as long as this call.
    std::vector<Shot> play() {
        std::vector<Shot> shots;
        host::StepTracer tracer(vga(), [&](const host::TraceStep& step) {
            shots.push_back({step.call, std::make_unique<machine::Frame>()});
            machine::render_screen(vga(), *shots.back().frame);
        });
        host::WatchSteps watch(tracer);
        EXPECT_TRUE(load_data());
        play_to_last_frame();
        return shots;
    }
    // Returns the first step whose call text matches exactly. When there is none it records a
    // failure and returns 0, so the caller can go on indexing as long as there are shots at all.
    static size_t find(const std::vector<Shot>& shots, const std::string& call) {
        for (size_t i = 0; i < shots.size(); ++i) {
            if (shots[i].call == call) return i;
        }
        ADD_FAILURE() << "no step " << call;
        return 0;
    }
};

// A frame that changes only a handful of pixels goes unseen at normal viewing distance.
TEST_F(RenderedSteps, EveryFrameChangesEnoughOfTheScreenToSee) {
    // That is 40 of the 64,000 pixels of the screen.
    constexpr long FLOOR = 40;
    auto shots = play();
    // Starts at 1 because each frame is compared with the one before it.
    for (size_t i = 1; i < shots.size(); ++i) {
        if (!shots[i].call.starts_with("blit_picture")) continue;
        const machine::Frame& now = *shots[i].frame;
        const machine::Frame& before = *shots[i - 1].frame;
        long changed = 0;
        for (size_t p = 0; p < now.size(); ++p) changed += now[p] != before[p];
        EXPECT_GE(changed, FLOOR) << "step " << i << " " << shots[i].call;
    }
}

TEST_F(RenderedSteps, TheClosingFramesOfScene1AreWipedWithoutASeam) {
    auto shots = play();
    // The call texts must be spelled exactly as the tracer writes them, arguments included.
    const machine::Frame& background =
        *shots[find(shots, "set_dac_block(0,16,scene1_palettes[0])")].frame;
    const machine::Frame& after = *shots[find(shots, "copy_screen_box(124,58,128,72,36,14)")].frame;
    // The three places the closing frames were drawn, in screen pixels.
    struct Box {
        int x, y, width, height;
    };
    // The last box is the area the closing copy writes: 128 + 32 = 160 across, 72 down, and its
    // width of 36 cut to 32, the whole bytes in it.
    for (Box box : {Box{152, 16, 48, 122}, Box{88, 64, 144, 29}, Box{160, 72, 32, 14}}) {
        for (int y = box.y; y < box.y + box.height; ++y) {
            for (int x = box.x; x < box.x + box.width; ++x) {
                // Fatal, so a seam is reported once, at its first pixel, and not for each pixel of
                // the box.
                ASSERT_EQ(after[y * 320 + x], background[y * 320 + x]) << "pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(DataSetTest, Scene1LeavesTheCaptionBandBlack) {
    ASSERT_TRUE(load_data());
    const Picture& picture = picture_table[0];
    std::vector<uint8_t> values = picture_values(picture);
    const int width = picture.row_bytes * 8;
    for (int y = 166; y < 198; ++y) {
        // Turns a screen row into a picture row: with an origin of 10, screen row 166 would be
        // picture row 156. Rows the picture does not cover are skipped.
        int row = y - picture.origin_y;
        if (row < 0 || row >= picture.rows) continue;
        for (int x = 0; x < width; ++x) ASSERT_EQ(values[row * width + x], 0) << x << "," << y;
    }
}

TEST_F(DataSetTest, MarksSurviveTheKanaAfterThem) {
    ASSERT_TRUE(load_data());
    for (uint8_t mark : {VOICED_MARK, SEMI_VOICED_MARK}) {
        const GlyphRecord& glyph = font_glyphs[mark];
        int surviving_ink = 0;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                // The leftmost pixel is the highest bit: column 0 tests 0x80, column 7 tests 0x01.
                bool ink = glyph_row(glyph, row) & (0x80 >> column);
                // In the line drawn below, the mark's cell starts at 86,86 and the next kana's at
                // 88,88. The kana therefore covers the mark from its third row and third column
                // on, and only the first two rows and the first two columns survive.
                if (ink && (row < 2 || column < 2)) ++surviving_ink;
                EXPECT_FALSE(ink && row >= 2 && column >= 2)
                    << "ink the next kana would erase, row " << row;
            }
        }
        // Without this an entirely blank mark would pass, as it has no ink to erase.
        EXPECT_GE(surviving_ink, 2) << int(mark);
        // ka + mark + i, as the captions have it: the mark's ink stays white.
        vga().set_mode(machine::MODE_PLANAR_320X200);
        const std::vector<uint8_t> text = {0xB6, mark, 0xB2, 0xFF};
        draw_text(text, 80, 88);
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                if ((glyph_row(glyph, row) & (0x80 >> column)) && (row < 2 || column < 2)) {
                    EXPECT_EQ(vga().pixel(86 + column, 86 + row), 2)
                        << int(mark) << " " << row << "," << column;
                }
            }
        }
    }
}

TEST_F(DataSetTest, EveryCodeTheTextsUseHasAGlyph) {
    ASSERT_TRUE(load_data());
    for (const NamedText& text : built_in_texts) {
        // The last byte of a text is not looked up as a glyph. Writing the bound as b + 1 also
        // keeps a size of 0 from wrapping round.
        for (size_t b = 0; b + 1 < text.size; ++b) {
            uint8_t code = text.bytes[b];
            if (code == LINE_BREAK || code == ' ') continue;
            bool ink = false;
            // One row with any bit set is enough for the glyph to count as drawn.
            for (int row = 0; row < 8; ++row) ink |= glyph_row(font_glyphs[code], row) != 0;
            EXPECT_TRUE(ink) << text.name << " uses blank glyph " << int(code);
        }
    }
}

}  // namespace
