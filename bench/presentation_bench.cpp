// The whole presentation on the virtual clock, against its own length: with every
// 1/60 s frame rendered to RGBA as a recorder would, with nothing rendered, and as the
// step trace with its digest of the screen after every step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_data.h"
#include "host/common/step_trace.h"
#include "machine/render.h"
#include "system/intro/run_intro.h"

namespace {

inline constexpr int FRAMES_PER_SECOND = 60;

// Renders the screen once for each 1/60 s frame boundary the clock passes.
class FrameRenderingHost final : public machine::Host {
  public:
    // Draws the frames that fall inside an idle stretch, then lets the clock run to its end. A
    // boundary equal to the deadline is drawn in this call, and next_frame_ then moves past it, so
    // it is not drawn twice.
    void idle(machine::Machine& machine, machine::Cycles deadline) override {
        while (boundary(next_frame_) <= deadline) {
            // Boundaries the clock has already passed are skipped, not drawn late. With
            // next_frame_ at 5, the clock at boundary 7 and the deadline at boundary 8, frames 5
            // to 7 are dropped, 8 is drawn, and frames_ grows by one.
            if (boundary(next_frame_) > machine.now()) {
                machine::render_screen(machine.vga(), *frame_);
                ++frames_;
            }
            ++next_frame_;
        }
        // Must come after the loop, which compares boundaries with the time at which the idling
        // began.
        machine.clock().idle_until(deadline);
    }
    long frames() const { return frames_; }

  private:
    // Multiplying before dividing keeps any rounding from adding up over the run: frame 60 falls
    // on exactly PIT_HZ.
    static machine::Cycles boundary(long frame) {
        return frame * machine::PIT_HZ / FRAMES_PER_SECOND;
    }
    std::unique_ptr<machine::Frame> frame_ = std::make_unique<machine::Frame>();
    long next_frame_ = 1;
    long frames_ = 0;
};

void presentation_rendered(benchmark::State& state) {
    // Writes the data set now; otherwise the first BoundSession would do it inside the timed loop.
    bench::data_directory();
    double length_seconds = 0;
    long frames = 0;
    for (auto _ : state) {
        // A new machine for each iteration, so that now() after the run is the length of one
        // presentation. Building it is part of the measured time.
        bench::BoundSession session;
        FrameRenderingHost host;
        session.machine->set_host(&host);
        if (run_intro() != 0) {
            state.SkipWithError("the synthetic data set did not load");
            break;
        }
        length_seconds = machine::cycles_to_seconds(session.machine->now());
        frames = host.frames();
    }
    // The ratio table looks this counter up by name; under another name the speed-up would show as
    // not measured.
    state.counters["virtual_seconds"] = length_seconds;
    state.counters["frames"] = static_cast<double>(frames);
}

void presentation_unrendered(benchmark::State& state) {
    bench::data_directory();
    double length_seconds = 0;
    for (auto _ : state) {
        bench::BoundSession session;
        if (run_intro() != 0) {
            state.SkipWithError("the synthetic data set did not load");
            break;
        }
        length_seconds = machine::cycles_to_seconds(session.machine->now());
    }
    state.counters["virtual_seconds"] = length_seconds;
}

void presentation_trace(benchmark::State& state) {
    bench::data_directory();
    double length_seconds = 0;
    std::string trace;
    for (auto _ : state) {
        bench::BoundSession session;
        // Emptied for each iteration, so that trace_bytes counts the text of a single run.
        trace.clear();
        host::StepTracer tracer(session.machine->vga(), [&trace](const host::TraceStep& step) {
            trace += step.line();
            trace += '\n';
        });
        // Has to stay a named object, alive until run_intro() returns. Being declared after the
        // tracer, it is destroyed before it.
        host::WatchSteps watch(tracer);
        if (run_intro() != 0) {
            state.SkipWithError("the synthetic data set did not load");
            break;
        }
        length_seconds = machine::cycles_to_seconds(session.machine->now());
        benchmark::DoNotOptimize(trace.data());
    }
    state.counters["virtual_seconds"] = length_seconds;
    state.counters["trace_bytes"] = static_cast<double>(trace.size());
}

BENCHMARK(presentation_rendered)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(presentation_unrendered)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(presentation_trace)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
