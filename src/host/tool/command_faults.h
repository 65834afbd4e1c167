// How a command says what went wrong with a file: one line naming it, and exit status 1;
// and the words of faults several commands report.
#pragma once

#include <iostream>
#include <string>

#include "host/common/table_names.h"
#include "host/formats/output_file.h"
#include "host/formats/result.h"
#include "host/tool/command_line.h"

namespace host {

// Prints "PATH: MESSAGE" as the one line of a fault; returns the exit status 1.
inline int fail(const std::string& path, const std::string& message) {
    std::cerr << Fault{path, message} << "\n";
    return 1;
}
inline int fail(const Fault& fault) {
    std::cerr << fault << "\n";
    return 1;
}
// Prints each fault's line; returns the exit status 1.
inline int fail(const Faults& faults) {
    std::cerr << fault_lines(faults);
    return 1;
}

// A command's exit status when its work gave back no value: 0 when it was done, else 1
// after its faults' lines.
template <class Error>
int exit_status(const Result<void, Error>& result) {
    return result ? 0 : fail(result.fault());
}
template <class Error>
[[noreturn]] void exit_with(const Result<void, Error>& result) {
    exit_with(exit_status(result));
}

// Refuses, before any work, an output that is not a regular file.
inline Result<void> output_allowed(const std::string& path) {
    if (auto fault = output_target_fault(path)) return Fault{path, "cannot be written: " + *fault};
    return done();
}

// What to say of a palette name that names none.
inline std::string unknown_palette_message(const std::string& name) {
    return "there is no palette \"" + name +
           "\"; try scene1_palettes[0] to [7], scene2_palette, scene3_palettes[0] to [9], "
           "scene4_palette or scene5_palette";
}

// For a --palette option: what is wrong with the name, or nothing.
inline std::string palette_name_fault(const std::string& name) {
    return find_palette(name) == nullptr ? unknown_palette_message(name) : std::string();
}

}  // namespace host
