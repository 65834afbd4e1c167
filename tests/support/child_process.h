// Runs a program of the build as a child process, for tests of whole programs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class ChildProcess {
  public:
    // Starts `args` (args[0] a path) with `extra_environment` ("NAME=value") added and
    // standard input from /dev/null.
    ChildProcess(const std::vector<std::string>& args,
                 const std::vector<std::string>& extra_environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status (128 + signal for a signal), or nothing if it is still running
    // after `limit`. A child still running when the object goes is killed.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);

  private:
    pid_t pid_ = -1;
};

}  // namespace testing_support
