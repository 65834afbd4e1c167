/*
 * Runs a shell line through popen, gathers its output to the end, then decodes the wait status.
 */
#include "support/run_command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testing_support {

CommandResult run_command(const std::string& command) {
    CommandResult result{-1, {}};
    // An exec with only a redirection changes the shell itself, so every command after it inherits
    // /dev/null.
    FILE* pipe = popen(("exec </dev/null; " + command).c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), got);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace testing_support
