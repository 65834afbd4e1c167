// Runs programs as child processes, for tests of whole programs: the one way the tests
// start a process, whether they wait for it (`run_program`, `run_command`) or drive it
// while it runs (`ChildProcess`).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct ProcessOptions {
    ProcessOptions() = default;
    // In `directory`, as most tests of the programs run them.
    explicit ProcessOptions(std::filesystem::path in) : directory(std::move(in)) {}

    // "NAME=value" entries put before the test's own environment.
    std::vector<std::string> environment;
    // The child's working directory; empty for the test's own.
    std::filesystem::path directory;
    // Standard output and error into pipes that `finish` reads, rather than the test's.
    bool capture = false;
    // Standard error to /dev/null (when not captured).
    bool quiet = false;
};

struct ProcessResult {
    // The exit status, 128 + the signal for a child a signal ended, -1 when it did not
    // start.
    int status = -1;
    std::string out;
    std::string err;
};

class ChildProcess {
  public:
    // Starts `args` (args[0] a path, or a name looked up in PATH) with standard input
    // from /dev/null. Descriptors without close-on-exec are inherited.
    explicit ChildProcess(const std::vector<std::string>& args, const ProcessOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0 || status_; }
    pid_t pid() const { return pid_; }
    // The exit status, or nothing if it is still running after `limit`. A child still
    // running when the object goes is killed.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
    // Reads what was captured to its ends, then waits for the exit, however long.
    ProcessResult finish();

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    int out_ = -1;
    int err_ = -1;
};

// Runs `args` to its end, capturing its output.
ProcessResult run_program(const std::vector<std::string>& args, ProcessOptions options = {});
// Runs a shell command line of the test's own making to its end, capturing its output;
// add " 2>&1" to read its errors in `out`.
ProcessResult run_command(const std::string& command, ProcessOptions options = {});

}  // namespace testing_support
