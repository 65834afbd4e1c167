// Running the presentation on a machine, for the programs and tools that show it.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "host/formats/result.h"
#include "machine/machine.h"
#include "system/intro/run_intro.h"  // play_to_last_frame, after load_presentation

namespace host {

// The load faults, each naming its file in `directory`.
Faults load_faults_in(const std::filesystem::path& directory);
// The same, each file named in the directory of `machine` it was read from.
Faults load_faults_of(const machine::Machine& machine);
// One line per data file on `err`: where `machine` reads it from.
void print_data_sources(std::ostream& err, const machine::Machine& machine);

// Loads the data of the bound machine's directory: done, or the faults that stop it.
// Then the system's play_to_last_frame() plays it.
[[nodiscard]] Result<void, Faults> load_presentation();

// The data files of `directories`, read once and checked on a machine and system state
// of its own (the tables the presentation plays from are left as they were): what was
// read, for a machine to hold, when it is sound; else every fault.
[[nodiscard]] Result<std::shared_ptr<const machine::HeldFiles>, Faults> read_sound_data(
    const std::vector<std::filesystem::path>& directories);

// How long the presentation runs on the virtual clock, to its last frame. The timeline's
// waits do not depend on the data, so this plays it once, on a machine and tables of its
// own (no data, no watcher), and remembers the answer.
machine::Cycles presentation_length();

// Seconds as every command prints a length or a moment: to the millisecond, "63.545".
// A moment given as the presentation's length printed so is its end.
std::string seconds_text(machine::Cycles at);

// How many times real time something ran, as a summary prints it: to two figures
// below ten ("0.58", "3.0"), whole above ("12").
std::string speed_text(double times);

}  // namespace host
