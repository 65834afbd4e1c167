// Running the presentation on a machine, for the programs and tools that show it.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "machine/machine.h"

namespace host {

// `file` as the user should see it: inside `directory` unless that is ".".
std::string data_path(const std::filesystem::path& directory, const std::string& file);
// One line per load fault on `err`, each naming its file.
void print_load_faults(std::ostream& err, const std::filesystem::path& directory);

// Loads the data of the bound machine's directory; prints the faults when it fails.
bool load_presentation(std::ostream& err);
// After a successful load: the timer raised, the display started and the whole
// timeline played, up to the last frame of scene 5.
void play_to_last_frame();
// Seconds of the virtual clock from the start to the last frame, played on the data of
// `directory` (nothing when it cannot be loaded). It is the same for every usable data
// set: drawing takes no time on the virtual clock.
std::optional<double> presentation_length(const std::filesystem::path& directory);

}  // namespace host
