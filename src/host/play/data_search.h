// Where the programs look for their data when they are not told: the current
// directory when it holds any of the thirteen files, else the default data set
// installed beside the program, so that an installed intro plays from anywhere.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The directory of the running program, when the system says; what the installed
// files (bin/, share/, libexec/) are found from.
std::optional<std::filesystem::path> program_directory();

// The places looked in, in order: the current directory, then the installed default
// data (share/intro/data beside the program's bin/), whether or not it exists; for a
// program in its build tree, the data the build drew beside it instead.
std::vector<std::filesystem::path> data_search_places();

// The first place that holds any data file; else the current directory, whose missing
// files are then the faults reported.
std::vector<std::filesystem::path> default_data_directories();

// When no place holds any data file, what was looked in, for one message in place of a
// fault for each missing file: "the current directory and /usr/share/intro/data".
std::optional<std::string> places_without_data();

}  // namespace host
