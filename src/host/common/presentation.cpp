/*
 * Loads the presentation's data, reports which files failed and where each came from, and measures
 * how long the presentation runs. Loading works on the machine bound at the time, so the functions
 * that need a separate one make a virtual machine and bind it for the load or the play.
 */
#include "host/common/presentation.h"

#include <cstdio>

#include <ostream>

#include "system/assets/font.h"
#include "system/assets/load_faults.h"
#include "system/assets/pictures.h"
#include "system/clock/tick_clock.h"
#include "system/display/step_hook.h"
#include "system/intro/run_intro.h"
#include "system/intro/timeline.h"
#include "system/system_state.h"

namespace host {

namespace {

// The load faults, each file named as `name` gives it.
template <class Name>
Faults named_load_faults(Name&& name) {
    Faults faults;
    // The fault list is filled by loading, so it is to be read after a load and before the next.
    for (const LoadFault& fault : load_faults) faults.push_back({name(fault.file), fault.message});
    return faults;
}

}  // namespace

Faults load_faults_in(const std::filesystem::path& directory) {
    return named_load_faults(
        [&](const std::string& file) { return machine::shown_data_path(directory, file); });
}

Faults load_faults_of(const machine::Machine& machine) {
    return named_load_faults([&](const std::string& file) { return machine.data_file_path(file); });
}

void print_data_sources(std::ostream& err, const machine::Machine& machine) {
    auto print = [&](const char* name) {
        err << name << ": from " << machine.data_directory_of(name).string() << "\n";
    };
    print(FONT_NAME);
    for (const char* name : picture_names) print(name);
}

Result<void, Faults> load_presentation() {
    // A machine must be bound before this call, as the faults are named by its paths.
    if (load_data()) return {};
    return load_faults_of(machine::bound_machine());
}

Result<std::shared_ptr<const machine::HeldFiles>, Faults> read_sound_data(
    const std::vector<std::filesystem::path>& directories) {
    // The scope lasts to the end of the function, so the faults below are still read inside it.
    SystemStateScope own_tables;
    auto probe = machine::Machine::virtual_machine();
    probe->set_data_directories(directories);
    auto files = std::make_shared<machine::HeldFiles>();
    probe->record_files(files.get());
    bool sound;
    {
        // The probe is bound for the load alone; the block's end releases it before its files are
        // handed over.
        machine::BoundMachine bound(*probe);
        sound = load_data();
    }
    // The recorder was given as a plain pointer, so it is taken back before the files pass to the
    // caller.
    probe->record_files(nullptr);
    probe->hold_files(files);
    if (!sound) return load_faults_of(*probe);
    return std::shared_ptr<const machine::HeldFiles>(std::move(files));
}

machine::Cycles presentation_length() {
    // Played once, at the first call, and kept: later calls return the same length without playing
    // again.
    static const machine::Cycles length = [] {
        auto machine = machine::Machine::virtual_machine();
        machine::BoundMachine bound(*machine);
        SystemStateScope own_tables;
        play_to_last_frame();
        return machine->now();
    }();
    return length;
}

std::string seconds_text(machine::Cycles at) {
    // Half a second's worth of cycles is added before dividing, so milliseconds round to the
    // nearest: 1.2346 seconds give "1.235".
    const long long ms = (at * 1000 + machine::PIT_HZ / 2) / machine::PIT_HZ;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", ms / 1000, ms % 1000);
    return text;
}

std::string speed_text(double times) {
    char text[32];
    // Just under ten would round to "10." at two figures.
    std::snprintf(text, sizeof text, times >= 9.95 ? "%.0f" : "%#.2g", times);
    return text;
}

}  // namespace host
