// Running the presentation on a machine, for the programs and tools that show it.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "machine/machine.h"
#include "system/intro/run_intro.h"  // play_to_last_frame, after load_presentation

namespace host {

// One line per load fault on `err`, each naming its file in `directory`.
void print_load_faults(std::ostream& err, const std::filesystem::path& directory);
// The same, each file named in the directory of `machine` it was read from.
void print_load_faults(std::ostream& err, const machine::Machine& machine);
// One line per data file on `err`: where `machine` reads it from.
void print_data_sources(std::ostream& err, const machine::Machine& machine);

// Loads the data of the bound machine's directory; prints the faults when it fails.
// Then the system's play_to_last_frame() plays it.
[[nodiscard]] bool load_presentation(std::ostream& err);

// How long the presentation runs on the virtual clock, to its last frame. The timeline's
// waits do not depend on the data, so this plays it once, on a machine and tables of its
// own (no data, no watcher), and remembers the answer.
machine::Cycles presentation_length();

}  // namespace host
