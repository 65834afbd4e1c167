// Standard output as a command's result: what it printed is only a success once it
// has all reached where standard output goes.
#pragma once

namespace host {

// Gives any of descriptors 0 to 2 that is closed a stand-in that refuses to be used,
// so that a file the program opens never takes its number: printing to a closed
// standard output then fails, as it should, instead of landing in that file.
void hold_standard_descriptors();

// Flushes and closes standard output. `status` when everything arrived; otherwise
// says so on standard error and gives 1 (or `status`, if that was already a failure).
int finish_standard_output(int status);

}  // namespace host
