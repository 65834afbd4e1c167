// The whole presentation on the virtual clock, on a data set of random pixels, seen
// through its step trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "host/common/presentation.h"
#include "host/common/step_trace.h"
#include "support/golden_trace.h"
#include "support/scratch_directory.h"
#include "support/test_machine.h"
#include "synthetic_data.h"
#include "system/clock/tick_clock.h"
#include "system/intro/run_intro.h"
#include "system/intro/timeline.h"
#include "system/system_state.h"

namespace {

namespace fs = std::filesystem;

using host::TraceStep;

class TimelineTest : public MachineTest {
  protected:
    TimelineTest() {
        synthetic::write_data_set(directory_, testing_support::GOLDEN_TRACE_SEED);
        machine().vga().set_mode(machine::MODE_TEXT_80X25);
        machine().set_data_directory(directory_);
    }

    std::vector<TraceStep> trace() {
        std::vector<TraceStep> steps;
        host::StepTracer tracer(vga(), [&](const TraceStep& step) { steps.push_back(step); });
        host::WatchSteps watch(tracer);
        EXPECT_TRUE(load_data());
        play_to_last_frame();
        return steps;
    }

    testing_support::ScratchDirectory scratch_;
    const fs::path& directory_ = scratch_.path();
};

// Every step of the whole presentation, its ticks and the screen after it, as the
// golden trace has them.
TEST_F(TimelineTest, TheTraceIsTheGoldenTrace) {
    std::vector<std::string> lines;
    for (const TraceStep& step : trace()) lines.push_back(step.line());
    testing_support::expect_golden_trace(lines);
    EXPECT_EQ(vga().dropped_writes(), 0u) << "the presentation wrote registers not modelled";
}

// The areas the loader holds frame pictures to are the ones the timeline cuts its
// frames from, so that a change to either alone fails here.
TEST_F(TimelineTest, FrameAreasAreWhereTheTimelineCutsItsFrames) {
    struct Cuts final : StepWatcher {
        std::map<int, std::pair<int, int>> ends;  // picture: x end, y end
        int lowest = 0;
        void step_begin(const Step& step) override {
            const auto* blit = std::get_if<steps::BlitPicture>(&step);
            if (blit == nullptr) return;
            const int x = blit->src_x, y = blit->src_y, width = blit->width, height = blit->height;
            auto& [x_end, y_end] = ends[blit->picture];
            x_end = std::max(x_end, x + width);
            y_end = std::max(y_end, y + height);
            lowest = std::min({lowest, x, y});
        }
        void step_end() override {}
        void ticks_waited(uint16_t) override {}
    } cuts;
    host::WatchSteps watch(cuts);
    ASSERT_TRUE(load_data());
    play_to_last_frame();
    std::map<int, std::pair<int, int>> listed;
    for (const FrameArea& area : frame_areas) listed[area.picture] = {area.x_end, area.y_end};
    EXPECT_EQ(cuts.ends, listed);
    EXPECT_EQ(cuts.lowest, 0) << "frames are cut from the picture's origin on";
}

// Presses a key at the first idle after `at`, and notes when the final wait began.
class KeyAt final : public machine::Host {
  public:
    explicit KeyAt(machine::Cycles at) : at_(at) {}
    void idle(machine::Machine& machine, machine::Cycles deadline) override {
        if (!pressed_ && machine.now() >= at_) {
            machine.keyboard().press_character('x');
            pressed_ = true;
        }
        machine.clock().idle_until(deadline);
    }
    void await_key(machine::Machine& machine) override {
        awaited_ = true;
        machine.keyboard().end_input();
    }
    bool awaited_ = false;

  private:
    machine::Cycles at_;
    bool pressed_ = false;
};

TEST_F(TimelineTest, AKeyPressedDuringThePresentationEndsTheFinalWaitAtOnce) {
    KeyAt host(machine::seconds_to_cycles(10));
    machine().set_host(&host);
    EXPECT_EQ(run_intro(), 0);
    EXPECT_FALSE(host.awaited_) << "the buffered key ended the wait";
    EXPECT_EQ(vga().mode(), machine::MODE_TEXT_80X25);
    EXPECT_EQ(machine().pit().divisor(), 0);
    // The presentation played to its end: 3,273 ticks of waits and five cards of 128
    // fade steps; a wait that begins between ticks lasts less than its last tick.
    double seconds = machine::cycles_to_seconds(machine().now());
    EXPECT_GT(seconds, (3273 - 10) / 60.001 + 5 * 127 / 70.0863);
    EXPECT_LT(seconds, 3273 / 60.001 + 5 * 128 / 70.0863);
}

// The data watch's probe and the length query play on tables of their own: what they
// load, replace or watch stays theirs, and what was there before is there after.
TEST_F(TimelineTest, AScopeOfItsOwnLeavesTheSystemStateAsItWas) {
    struct CountSteps final : StepWatcher {
        int steps = 0;
        void step_begin(const Step&) override { ++steps; }
        void step_end() override {}
        void ticks_waited(uint16_t) override {}
    } counted;
    ASSERT_TRUE(load_data());
    replaced_texts[2] = {'A', TEXT_END};
    step_watcher = &counted;
    const SystemState before = system_state;
    {
        SystemStateScope own_tables;
        EXPECT_EQ(system_state, SystemState{});
        fs::remove(directory_ / "op3002.scr");
        EXPECT_FALSE(load_data());
        replaced_texts[0] = {'B', TEXT_END};
        step_watcher = nullptr;
    }
    EXPECT_EQ(system_state, before);
    host::presentation_length();
    EXPECT_EQ(system_state, before);
    EXPECT_EQ(counted.steps, 0) << "the watcher saw the length query play";
}

TEST_F(TimelineTest, UnusableDataStopsBeforeTheTimerAndTheDisplayAreTouched) {
    fs::remove(directory_ / "op3002.scr");
    EXPECT_EQ(run_intro(), 1);
    ASSERT_EQ(load_faults.size(), 1u);
    EXPECT_EQ(load_faults[0].file, "op3002.scr");
    EXPECT_EQ(vga().mode(), machine::MODE_TEXT_80X25);
    EXPECT_EQ(machine().pit().divisor(), 0);
    EXPECT_EQ(machine().now(), 0);
}

TEST_F(TimelineTest, AFramePictureSmallerThanItsFramesIsRefused) {
    synthetic::write_file(directory_ / "op3002.scr",
                          synthetic::picture_file(0, 0, 25, 71, std::vector<uint8_t>(25 * 71 * 4)));
    EXPECT_FALSE(load_data());
    ASSERT_EQ(load_faults.size(), 1u);
    EXPECT_EQ(load_faults[0].message,
              "covers x 0 to 200, y 0 to 71, but frames are cut from x 0 to 200, y 0 to 72");
}

}  // namespace
