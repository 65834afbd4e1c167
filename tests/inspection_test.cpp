// The inspector's record of a whole run, on a data set of random pixels: seeking,
// pixel histories and step areas against a plain replay of the presentation.
#include <gtest/gtest.h>

#include <random>

#include "host/common/presentation.h"
#include "host/inspect/inspection.h"
#include "support/golden_trace.h"
#include "support/scratch_directory.h"
#include "support/test_machine.h"
#include "synthetic_data.h"
#include "system/assets/pictures.h"
#include "system/display/primitives.h"
#include "system/intro/run_intro.h"
#include "system/text/cards.h"

namespace {

using host::Inspection;
using host::PixelEvent;

// Loads a data set of random pixels once per test, in the constructor. A replay after restart()
// goes on using the pictures loaded here, as no test loads them again.
class InspectionTest : public MachineTest {
  protected:
    InspectionTest() {
        synthetic::write_data_set(scratch_.path(), testing_support::GOLDEN_TRACE_SEED);
        machine().vga().set_mode(machine::MODE_TEXT_80X25);
        machine().set_data_directory(scratch_.path());
        EXPECT_TRUE(load_data());
    }

    // Recording plays the presentation on the fixture's own machine, so a test that wants to
    // replay it calls restart() first.
    Inspection record() { return Inspection::record(machine()); }
    // The same machine as just switched on, to play again.
    void restart() { machine().restart(std::make_unique<machine::VirtualClock>()); }

    // As a member it is ready before the constructor's body writes into it, and it lasts until the
    // test is over.
    testing_support::ScratchDirectory scratch_;
};

TEST_F(InspectionTest, SeekingToEveryTenthStepGivesTheScreenPlayedToIt) {
    const Inspection inspection = record();
    restart();
    std::vector<std::pair<long, std::unique_ptr<machine::Frame>>> played;
    host::StepTracer tracer(vga(), [&](const host::TraceStep& step) {
        // Keeps steps 0, 10, 20 and so on, and the last one whatever its number.
        if (step.number % 10 != 0 && step.number != inspection.step_count() - 1) return;
        played.emplace_back(step.number, std::make_unique<machine::Frame>());
        machine::render_screen(vga(), *played.back().second);
    });
    {
        host::WatchSteps watch(tracer);
        play_to_last_frame();
    }
    // Step numbers can be compared only if both runs took the same number of steps, so a
    // difference ends the test here.
    ASSERT_EQ(tracer.steps(), inspection.step_count());
    // One frame is reused for all the seeks, so each seek has to overwrite the whole of what the
    // one before left.
    auto seeked = std::make_unique<machine::Frame>();
    for (const auto& [number, frame] : played) {
        inspection.frame_after(number, *seeked);
        // Compared inside EXPECT_TRUE so that a failure names the step and does not print pixel
        // values.
        EXPECT_TRUE(*seeked == *frame) << "step " << number;
    }
}

// What a replay sees at one pixel: its value and that value's colour after every
// step, and whether the colour moved during it.
class PixelReplay final : public StepWatcher, public machine::Host {
  public:
    PixelReplay(const machine::Vga& vga, int x, int y) : vga_(vga), x_(x), y_(y) {}
    // Notes the pixel as the step finds it; idle() and step_end() measure against these values.
    void step_begin(const Step&) override {
        value_before_ = vga_.pixel(x_, y_);
        colour_before_ = colour(value_before_);
        moved_ = false;
    }
    // Turns what happened during the step into at most one event. A changed value counts as drawn
    // even if the colours moved as well; with the value unchanged, a moved colour counts as
    // recoloured. The step number goes up even when there is no event, so that it keeps pace with
    // the record's numbering.
    void step_end() override {
        const uint8_t value = vga_.pixel(x_, y_);
        const machine::Rgb6 now = colour(value);
        if (value != value_before_) {
            // The old colour is looked up in the tables saved when the previous step ended, not in
            // the present ones, which this step may have changed.
            events.push_back({number_, PixelEvent::Kind::Drawn, value_before_, value,
                              colour(value_before_, before_table_), now});
        } else if (moved_ || now != colour_before_) {
            events.push_back(
                {number_, PixelEvent::Kind::Recoloured, value, value, colour_before_, now});
        }
        before_table_ = vga_.colour_table();
        before_registers_ = vga_.palette_registers();
        ++number_;
    }
    void ticks_waited(uint16_t) override {}
    // Waits are where colours can be sampled in the middle of a step. The flag stays set once the
    // colour has differed, and the clock has to be moved on here because the host is what lets the
    // time pass.
    void idle(machine::Machine& machine, machine::Cycles deadline) override {
        moved_ = moved_ || colour(value_before_) != colour_before_;
        machine.clock().idle_until(deadline);
    }
    // Has to be called after the restart and before the first step. Otherwise the first step would
    // take its old colours from tables of zeros.
    void start() {
        before_table_ = vga_.colour_table();
        before_registers_ = vga_.palette_registers();
    }
    std::vector<PixelEvent> events;

  private:
    // Two lookups: the pixel's value selects a palette register, and the register's content
    // selects an entry of the colour table.
    machine::Rgb6 colour(uint8_t value) const {
        return vga_.colour_table()[vga_.palette_registers()[value]];
    }
    // Uses the saved registers, so the table passed in must come from the same moment as they do.
    machine::Rgb6 colour(uint8_t value, const std::array<machine::Rgb6, 256>& table) const {
        return table[before_registers_[value]];
    }
    const machine::Vga& vga_;
    int x_, y_;
    long number_ = 0;
    uint8_t value_before_ = 0;
    machine::Rgb6 colour_before_;
    bool moved_ = false;
    std::array<machine::Rgb6, 256> before_table_{};
    std::array<uint8_t, 16> before_registers_{};
};

TEST_F(InspectionTest, TheHistoryOfRandomPixelsIsWhatAReplaySees) {
    const Inspection inspection = record();
    // A fixed seed gives the same pixels on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(20);
    std::uniform_int_distribution<int> any_x(0, machine::SCREEN_WIDTH - 1);
    std::uniform_int_distribution<int> any_y(0, machine::SCREEN_HEIGHT - 1);
    for (int pixel = 0; pixel < 20; ++pixel) {
        const int x = any_x(random), y = any_y(random);
        restart();
        PixelReplay replay(vga(), x, y);
        replay.start();
        machine().set_host(&replay);
        {
            host::WatchSteps watch(replay);
            play_to_last_frame();
        }
        // The replay ends with this pass of the loop, so the machine must not be left pointing at
        // it.
        machine().set_host(nullptr);
        // The replay collects events oldest first, while the history lists the newest first.
        std::vector<PixelEvent> expected(replay.events.rbegin(), replay.events.rend());
        EXPECT_EQ(inspection.history(x, y, inspection.step_count() - 1), expected)
            << "pixel " << x << "," << y;
        // Up to a step, the history is the part of the whole one up to it.
        const long through = inspection.step_count() / 2;
        // The limit is inclusive: with 101 steps it is 50, and an event of step 50 stays while one
        // of step 51 goes.
        std::erase_if(expected, [&](const PixelEvent& event) { return event.step > through; });
        EXPECT_EQ(inspection.history(x, y, through), expected) << "pixel " << x << "," << y;
    }
}

TEST_F(InspectionTest, EveryChangedPixelLiesInTheAreaItsStepWrote) {
    const Inspection inspection = record();
    long drawing_steps = 0;
    for (long n = 0; n < inspection.step_count(); ++n) {
        const host::InspectedStep& step = inspection.step(n);
        if (inspection.changes(n).empty()) continue;
        ++drawing_steps;
        // Fatal, because the area is dereferenced for each change below. The check runs one way
        // only: a step may write more than it changes.
        ASSERT_TRUE(step.areas.wrote) << step.trace.call;
        for (const host::PixelChange& change : inspection.changes(n)) {
            // Pixels are numbered row by row: on a screen 320 wide, 650 is x 10, y 2.
            const int x = change.pixel % machine::SCREEN_WIDTH,
                      y = change.pixel / machine::SCREEN_WIDTH;
            ASSERT_TRUE(step.areas.wrote->contains(x, y))
                << step.trace.call << " at " << x << "," << y;
            ASSERT_NE(change.before, change.after);
        }
    }
    // Guards the loop itself, which would pass without checking anything if the record held no
    // changes.
    EXPECT_GT(drawing_steps, 100) << "the run draws in many steps";
}

TEST_F(InspectionTest, AStepsAreasAreItsArguments) {
    // Gives the loaded entry a known place and size, 48 by 40 pixels at 16,10, so the expected
    // areas can be worked out by hand.
    Picture& picture = picture_table[3];
    picture.origin_x = 16;
    picture.origin_y = 10;
    picture.row_bytes = 6;
    picture.rows = 40;
    using host::PixelRect;
    struct Case {
        Step step;
        std::optional<int> picture;
        std::optional<PixelRect> read, wrote;
    };
    const PixelRect screen{0, 0, 320, 200};
    // Screen columns come out 32 to the right of the arguments, and picture areas are relative to
    // the picture's origin. The first blit reads at 24 - 16 = 8 and 20 - 10 = 10, and writes at 40
    // + 32 = 72. Positions are rounded down to a byte: 3 + 32 = 35 becomes 32. A box 20 wide
    // clears 16 pixels and one 2 wide clears none, so it has no area. Picture 12 is past the last
    // of the twelve, numbered from 0, and gives no areas either.
    const Case cases[] = {
        {steps::BlitPicture{24, 20, 40, 100, 16, 8, 3}, 3, PixelRect{8, 10, 16, 8},
         PixelRect{72, 100, 16, 8}},
        // Whole bytes: a width of 12 moves one byte.
        {steps::BlitPicture{16, 10, 3, 0, 12, 2, 3}, 3, PixelRect{0, 0, 8, 2},
         PixelRect{32, 0, 8, 2}},
        {steps::BlitPicture{0, 0, 0, 0, 8, 8, 12}, {}, {}, {}},
        {steps::CopyScreenBox{8, 1, 64, 2, 24, 3},
         {},
         PixelRect{40, 1, 24, 3},
         PixelRect{96, 2, 24, 3}},
        {steps::ClearBox{3, 10, 20, 5}, {}, {}, PixelRect{32, 10, 16, 5}},
        {steps::ClearBox{3, 10, 2, 5}, {}, {}, {}},
        {steps::BlitWholePicture{3}, 3, PixelRect{0, 0, 48, 40}, PixelRect{48, 10, 48, 40}},
        {steps::ShowPicture{3}, 3, PixelRect{0, 0, 48, 40}, screen},
        {steps::ClearScreen{}, {}, {}, screen},
        {steps::DrawCaption{}, {}, {}, PixelRect{32, CAPTION_BAND_TOP, 256, CAPTION_BAND_HEIGHT}},
        {steps::WaitTicks{5}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const host::StepAreas areas = host::step_areas(c.step);
        const std::string call = host::step_call(c.step);
        EXPECT_EQ(areas.picture, c.picture) << call;
        EXPECT_EQ(areas.read, c.read) << call;
        EXPECT_EQ(areas.wrote, c.wrote) << call;
    }
}

TEST_F(InspectionTest, AMomentIsInTheLastStepBegunByThen) {
    const Inspection inspection = record();
    const long last = inspection.step_count() - 1;
    for (long n = 0; n <= last; ++n) {
        const machine::Cycles start = inspection.step(n).start;
        // Several steps can begin on the same cycle, and the last of them is the one found. With
        // starts at 0, 0 and 500, cycle 0 is in step 1, and so is cycle 499.
        const long found = inspection.step_at(start);
        EXPECT_GE(found, n);
        EXPECT_EQ(inspection.step(found).start, start) << "step " << n;
        if (found < last) {
            EXPECT_GT(inspection.step(found + 1).start, start) << "step " << n;
        }
        // Checked only where the step before began earlier. If both share a start, the cycle
        // before it belongs to a still earlier step.
        if (n > 0 && inspection.step(n - 1).start < start) {
            EXPECT_EQ(inspection.step_at(start - 1), n - 1) << "just before step " << n;
        }
    }
    // Moments outside the run are clamped: before it to the first step, after it to the last.
    EXPECT_EQ(inspection.step_at(-5), 0);
    EXPECT_EQ(inspection.step_at(inspection.step(last).end + 1000), last);
}

TEST_F(InspectionTest, ACardsFadeIsSeenThoughItEndsWhereItBegan) {
    const Inspection inspection = record();
    long card = -1;
    // Stops at the first card, as the condition fails once its number is known.
    for (long n = 0; n < inspection.step_count() && card < 0; ++n) {
        if (std::holds_alternative<steps::ShowTextCard>(inspection.step(n).trace.step)) card = n;
    }
    ASSERT_GE(card, 0);
    // One bit for each colour number, set if that colour moved at some time during the step.
    EXPECT_TRUE(inspection.step(card).recoloured & (1 << TEXT_COLOUR));
    int brightest = 0;
    for (const host::ColourSample& sample : inspection.colour_samples()) {
        if (sample.step == card)
            brightest = std::max<int>(brightest, sample.colours[TEXT_COLOUR].red);
    }
    // The brightest a six-bit component can be. Only the samples taken within the step show it,
    // since the colour is black again by the step's end.
    EXPECT_EQ(brightest, 63);
    EXPECT_EQ(inspection.step(card).colours[TEXT_COLOUR], machine::Rgb6{});
}

}  // namespace
