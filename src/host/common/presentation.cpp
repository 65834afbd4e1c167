#include "host/common/presentation.h"

#include <ostream>
#include <utility>

#include "system/assets/load_faults.h"
#include "system/clock/tick_clock.h"
#include "system/display/step_hook.h"
#include "system/intro/run_intro.h"
#include "system/intro/timeline.h"

namespace host {

std::string data_path(const std::filesystem::path& directory, const std::string& file) {
    if (directory.empty() || directory == ".") return file;
    return (directory / file).string();
}

void print_load_faults(std::ostream& err, const std::filesystem::path& directory) {
    for (const LoadFault& fault : load_faults) {
        err << data_path(directory, fault.file) << ": " << fault.message << "\n";
    }
}

bool load_presentation(std::ostream& err) {
    if (load_data()) return true;
    print_load_faults(err, machine::bound_machine().data_directory());
    return false;
}

void play_to_last_frame() {
    set_tick_rate(TICK_DIVISOR);
    start_display();
    play_timeline();
}

machine::Cycles presentation_length() {
    static const machine::Cycles length = [] {
        auto machine = machine::Machine::virtual_machine();
        machine::BoundMachine bound(*machine);
        StepWatcher* watching = std::exchange(step_watcher, nullptr);
        play_to_last_frame();
        step_watcher = watching;
        return machine->now();
    }();
    return length;
}

}  // namespace host
