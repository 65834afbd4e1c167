#include "tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace bench {

// Through the small launcher, which runs the tool and reports its exit status and peak
// resident memory: forked from this grown process, the tool would start with these
// pages counted as its own.
ToolCost run_tool(const std::vector<std::string>& args, int expected_status) {
    std::vector<const char*> argv = {INTRO_PEAK_MEMORY_PATH, INTRO_TOOL_PATH};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    ToolCost cost;
    int report[2];
    if (::pipe(report) != 0) return cost;
    const auto start = std::chrono::steady_clock::now();
    const pid_t launcher = ::fork();
    if (launcher == 0) {
        ::dup2(report[1], STDOUT_FILENO);
        ::execv(INTRO_PEAK_MEMORY_PATH, const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ::close(report[1]);
    std::string text;
    char buffer[64];
    ssize_t got;
    while ((got = ::read(report[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    ::close(report[0]);
    int status = 0;
    if (launcher < 0 || ::waitpid(launcher, &status, 0) != launcher || status != 0) return cost;
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int tool_status = -1;
    long peak_kb = -1;
    if (std::sscanf(text.c_str(), "%d %ld", &tool_status, &peak_kb) == 2 &&
        tool_status == expected_status)
        cost.peak_kb = peak_kb;
    return cost;
}

}  // namespace bench
