// snapshot: the screen after one step or at one moment, as a PNG.
#include <cmath>
#include <iostream>

#include "host/common/presentation.h"
#include "host/common/step_trace.h"
#include "host/formats/png_file.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"
#include "host/tool/moment_capture.h"
#include "host/tool/size_options.h"

namespace host {

namespace {

// Plays the whole presentation once, whichever way the moment is named. With `step` the tracer's
// callback keeps the frame; with `at` the machine's host does, as the clock passes that time. The
// caller sees to it that one of the two is set.
Result<void, Faults> run_snapshot(const DataOptions& data, std::optional<long> step,
                                  std::optional<double> at, const std::string& out, OutputSize size,
                                  std::optional<OutputSize> field) {
    // Checked before anything is loaded or played, so a bad output path does not cost a full run.
    HOST_TRY(output_allowed(out));
    HOST_TRY(use_texts(data));
    Session session(data);
    // Made for --step as well, with a moment of 0 that goes unused: it becomes the machine's host
    // only when `at` is set.
    MomentCapture capture({at ? machine::seconds_to_cycles(*at) : 0});
    if (at) session.machine->set_host(&capture);
    HOST_TRY(load_presentation());
    std::unique_ptr<machine::Frame> step_frame;
    // The screen must be rendered inside the callback, while it still shows this step; by the end
    // of the run later steps have drawn over it.
    StepTracer tracer(session.machine->vga(), [&](const TraceStep& traced) {
        if (step && traced.number == *step) {
            step_frame = std::make_unique<machine::Frame>();
            machine::render_screen(session.machine->vga(), *step_frame);
        }
    });
    // The watch has to be in place before playing starts, or steps would go by uncounted and the
    // trace numbers would be wrong.
    WatchSteps watch(tracer);
    play_to_last_frame();
    if (step) {
        // An empty frame means that the trace ended before reaching that number, which is known
        // only after playing, when the tracer can say how many steps there were.
        if (!step_frame) no_such_step(tracer.steps(), *step);
        return save_screen_png(*step_frame, out, size, field);
    }
    // A moment at or past the end is never reached while playing, so the last screen is taken for
    // it here. This must come before frame(), which dereferences the kept frame without a test.
    capture.capture_rest(*session.machine);
    return save_screen_png(capture.frame(), out, size, field);
}

}  // namespace

void add_snapshot_command(CLI::App& app) {
    struct Options {
        DataOptions data;
        std::optional<long> step;
        std::optional<double> at;
        std::string out;
        SizeOptions size;
        std::optional<std::string> pad;
    };
    auto options = std::make_shared<Options>();
    auto* command =
        app.add_subcommand("snapshot",
                           "Write the screen at one moment as a PNG: the stored 320x200 screen\n"
                           "by default, which tests and mods compare, or with --aspect 4:3 at\n"
                           "the shape a monitor showed (1440x1080 unless --size says)");
    add_data_option(*command, options->data);
    add_texts_option(*command, options->data);
    auto* step = add_step_option(*command, options->step, "the screen after trace line N (from 0)");
    auto* at = add_moment_option(*command, "--at", options->at,
                                 "the screen at this many seconds of the virtual clock")
                   ->excludes(step);
    step->excludes(at);
    add_output_argument(*command, "out", options->out, "the PNG file to write", {".png"});
    add_size_options(*command, options->size);
    command
        ->add_option("--pad", options->pad,
                     "centre the picture on a black field this many pixels across and\n"
                     "down, such as a link preview's 1200x630 with --aspect 4:3 --size 840x630")
        ->type_name("WxH");
    command->callback([options] {
        // The exclusions above rule out giving both options, but not leaving both out.
        if (!options->step && !options->at)
            usage_error("say which moment, with --step N or --at SECONDS");
        // The 1440x1080 is used only with --aspect 4:3 and neither --size nor --scale; with no
        // size options at all the result is the stored 320x200. Sizes are settled before the run,
        // so a wrong one is reported without playing anything.
        const OutputSize size = resolve_size(options->size, Aspect::Stored, {1440, 1080});
        const std::optional<OutputSize> field = resolve_field(options->pad, size);
        exit_with(
            run_snapshot(options->data, options->step, options->at, options->out, size, field));
    });
}

}  // namespace host
