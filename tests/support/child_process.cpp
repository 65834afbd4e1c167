/*
 * Starts a program with posix_spawnp and follows it to its exit, with its output collected through
 * two pipes if asked. The constructor sets up the descriptors and keeps the read ends; after that
 * `wait_for_exit` polls for a limited time, or `finish` drains the pipes and waits. Whichever
 * reaps the child stores its status and sets `pid_` to -1, so that the process is neither waited
 * for nor signalled again.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

// An exit with 3 gives 3; a child ended by SIGKILL, signal 9, gives 137.
int status_of(int wait_status) {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const ProcessOptions& options) {
    // The argument array needs writable pointers, so the strings are copied first. The copies must
    // stay unchanged until the spawn, as the pointers lead into them.
    std::vector<std::string> strings = args;
    std::vector<char*> argv;
    for (std::string& arg : strings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The caller's entries go first, so a lookup that takes the first match finds them ahead of
    // inherited ones of the same name.
    std::vector<std::string> environment = options.environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.push_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the started program; the duplicates
    // made on 1 and 2 do not carry the flag and stay open. On failure `pid_` is still -1, so
    // `started` says false.
    if (options.capture && (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0))
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (options.capture) {
        posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    } else if (options.quiet) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    if (!options.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (options.capture) {
        // The parent must give up its write ends, or the reads in `finish` would never come to the
        // end of the data.
        close(out_pipe[1]);
        close(err_pipe[1]);
        out_ = out_pipe[0];
        err_ = err_pipe[0];
    }
}

ChildProcess::~ChildProcess() {
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
    // Stops here for a child that never started or is already reaped: kill with -1 would signal
    // every process it may reach.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

// Looks every 5 ms, and at least once even with a limit of zero. Once the child is reaped, later
// calls return the stored status.
std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds limit) {
    if (status_ || pid_ <= 0) return status_;
    auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            status_ = status_of(status);
            return status_;
        }
        if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

ProcessResult ChildProcess::finish() {
    ProcessResult result;
    // Both pipes at once, so that a child filling one while we wait on the other
    // cannot stall.
    std::array<pollfd, 2> reading{pollfd{out_, POLLIN, 0}, pollfd{err_, POLLIN, 0}};
    std::array<std::string*, 2> into{&result.out, &result.err};
    // Without capture both descriptors are -1 and the loop is skipped. When one pipe ends, its
    // entry becomes -1, which poll ignores while the other goes on.
    while (reading[0].fd >= 0 || reading[1].fd >= 0) {
        if (poll(reading.data(), reading.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t i = 0; i < reading.size(); ++i) {
            if (reading[i].fd < 0 || reading[i].revents == 0) continue;
            std::array<char, 4096> buffer;
            ssize_t got = read(reading[i].fd, buffer.data(), buffer.size());
            if (got > 0) {
                into[i]->append(buffer.data(), static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(reading[i].fd);
                reading[i].fd = -1;
            }
        }
    }
    // The loop has closed both ends, so the destructor must not close them again.
    out_ = err_ = -1;
    if (pid_ > 0) {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        status_ = status_of(status);
    }
    // Covers a child already reaped by `wait_for_exit`, whose status was kept, and one that never
    // started, which gives -1.
    result.status = status_.value_or(-1);
    return result;
}

ProcessResult run_program(const std::vector<std::string>& args, ProcessOptions options) {
    options.capture = true;
    ChildProcess child(args, options);
    return child.finish();
}

ProcessResult run_command(const std::string& command, ProcessOptions options) {
    return run_program({"/bin/sh", "-c", command}, std::move(options));
}

}  // namespace testing_support
