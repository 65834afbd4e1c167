#include "tool_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace bench {

ToolCost run_tool(const std::vector<std::string>& args, int expected_status) {
    std::vector<const char*> argv = {INTRO_TOOL_PATH};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(INTRO_TOOL_PATH, const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ToolCost cost;
    if (child < 0) return cost;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) return cost;
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == expected_status) cost.peak_kb = usage.ru_maxrss;
    return cost;
}

}  // namespace bench
