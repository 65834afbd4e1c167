// trace: every step of the presentation on the virtual clock, one line each.
#include <cstdio>
#include <iostream>

#include "host/common/presentation.h"
#include "host/common/step_trace.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"

namespace host {

namespace {

// Texts are put in place first and the presentation is loaded only once the session has bound its
// machine; playing comes last because it needs both.
Result<void, Faults> run_trace(const DataOptions& data) {
    HOST_TRY(use_texts(data));
    Session session(data);
    HOST_TRY(load_presentation());
    // Each line is written as its step is traced, so the trace is not gathered in memory first.
    StepTracer tracer(session.machine->vga(), [](const TraceStep& step) {
        const std::string line = step.line();
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
    // Must exist before playing starts and stay until it ends, since steps reach the tracer
    // through it.
    WatchSteps watch(tracer);
    play_to_last_frame();
    return {};
}

}  // namespace

void add_trace_command(CLI::App& app) {
    // Shared with the callback, which runs after this function has returned and reads what parsing
    // stored here.
    auto data = std::make_shared<DataOptions>();
    auto* command = app.add_subcommand(
        "trace",
        "Play the whole timeline on the virtual clock and print one line per step:\n"
        "<ticks> <op>(<args>) <digest>, the digest being FNV-1a 64 of the screen's planes\n"
        "and colours 0 to 15 after the step");
    add_data_option(*command, *data);
    add_texts_option(*command, *data);
    command->callback([data] { exit_with(run_trace(*data)); });
}

}  // namespace host
