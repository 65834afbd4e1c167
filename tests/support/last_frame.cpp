/*
 * Plays the presentation on a fresh virtual machine for each question asked, then reads the answer
 * from the machine or from an observer. The shared player binds the machine, loads the data and
 * runs to the last frame. Observers have to be attached before it runs. The public functions do
 * not report a failed load to their caller: the frame then stays all zeros.
 */
#include "support/last_frame.h"

#include <iostream>
#include <optional>

#include "host/common/presentation.h"
#include "host/common/step_trace.h"
#include "machine/machine.h"

namespace testing_support {

namespace {

// Plays the presentation of `data` on `machine` to its last frame; false, with the
// faults on stderr, when the data does not load.
bool play_to_end(machine::Machine& machine, const std::filesystem::path& data) {
    machine.set_data_directory(data);
    // The calls below take no machine, so the binding must come before them. It ends on return,
    // while the caller still owns the machine and can read its screen and clock.
    machine::BoundMachine bound(machine);
    if (auto loaded = host::load_presentation(); !loaded) {
        std::cerr << host::fault_lines(loaded.fault());
        return false;
    }
    play_to_last_frame();
    return true;
}

}  // namespace

machine::Frame last_frame(const std::filesystem::path& data, uint32_t* border) {
    auto machine = machine::Machine::virtual_machine();
    machine::Frame frame{};
    if (play_to_end(*machine, data)) machine::render_screen(machine->vga(), frame);
    if (border != nullptr) *border = machine::border_colour(machine->vga());
    return frame;
}

machine::Frame screen_at(const std::filesystem::path& data, machine::Cycles at) {
    struct Capture final : machine::Host {
        machine::Cycles at = 0;
        std::optional<machine::Frame> frame;
        void idle(machine::Machine& m, machine::Cycles deadline) override {
            // The start of a wait is included and its end is not: a wait from 100 to 200 answers
            // for 100 to 199, and 200 belongs to what follows. `!frame` keeps the first match.
            if (!frame && m.now() <= at && at < deadline) {
                frame.emplace();
                machine::render_screen(m.vga(), *frame);
            }
            // This override does the waiting itself, so it has to move the clock on.
            m.clock().idle_until(deadline);
        }
    } capture;
    capture.at = at;
    auto machine = machine::Machine::virtual_machine();
    // The machine is given a pointer to `capture`, which is declared first and so outlives it.
    machine->set_host(&capture);
    machine::Frame frame{};
    if (play_to_end(*machine, data)) machine::render_screen(machine->vga(), frame);
    // If no wait contained `at`, the last frame stands in.
    return capture.frame.value_or(frame);
}

std::vector<host::CaptionCue> caption_cues(const std::filesystem::path& data) {
    auto machine = machine::Machine::virtual_machine();
    host::CaptionWatcher captions(*machine);
    host::WatchSteps watch(captions);
    play_to_end(*machine, data);
    return captions.cues();
}

double presentation_seconds(const std::filesystem::path& data) {
    auto machine = machine::Machine::virtual_machine();
    play_to_end(*machine, data);
    return machine::cycles_to_seconds(machine->now());
}

}  // namespace testing_support
