// Runs a shell command line of the test's own making, for tests of whole programs.
#pragma once

#include <string>

namespace testing_support {

struct CommandResult {
    int status;       // the exit status, -1 when the command did not exit normally
    std::string out;  // its standard output
};

// Standard input comes from /dev/null; add " 2>&1" to the command to read its errors too.
CommandResult run_command(const std::string& command);

}  // namespace testing_support
