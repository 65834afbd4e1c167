#include "host/record/ffmpeg_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/formats/output_file.h"

namespace host {

namespace {

// Both ends closed on exec: the child keeps only what it is given.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() = default;
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        close_fd(read);
        close_fd(write);
    }
    Result<void> open() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return Fault{{}, std::string("record: cannot start ffmpeg: ") + std::strerror(errno)};
        read = ends[0];
        write = ends[1];
        return done();
    }
    int take_read() { return std::exchange(read, -1); }
    int take_write() { return std::exchange(write, -1); }
    static void close_fd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// In the child, between fork and exec: `input` becomes its standard input, `side`
// (if any) descriptor 3 and `report` (if any) descriptor 4.
[[noreturn]] void become_ffmpeg(char* const* argv, int input, int side, int report) {
    // A recording that is ended by a signal takes its encoder with it, so that
    // nothing writes its output after it is gone.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Out of the way of 0, 3 and 4 first, so that no move overwrites another; the
    // copies close on exec, what dup2 makes of them stays open.
    const int moved_input = ::fcntl(input, F_DUPFD_CLOEXEC, 10);
    const int moved_side = side >= 0 ? ::fcntl(side, F_DUPFD_CLOEXEC, 10) : -1;
    const int moved_report = report >= 0 ? ::fcntl(report, F_DUPFD_CLOEXEC, 10) : -1;
    ::dup2(moved_input, STDIN_FILENO);
    if (moved_side >= 0) ::dup2(moved_side, 3);
    if (moved_report >= 0) ::dup2(moved_report, 4);
    ::execv(argv[0], argv);
    ::_exit(127);
}

// Reads ffmpeg's progress reports ("frame=N" among other lines) until it closes `fd`.
void read_progress(int fd, const FfmpegChild::Progress& progress) {
    std::string pending;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        pending.append(buffer, static_cast<size_t>(got));
        size_t line_end;
        while ((line_end = pending.find('\n')) != std::string::npos) {
            if (pending.compare(0, 6, "frame=") == 0)
                progress(std::strtol(pending.c_str() + 6, nullptr, 10));
            pending.erase(0, line_end + 1);
        }
    }
    ::close(fd);
}

}  // namespace

std::string find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    std::string directories = path;
    size_t from = 0;
    while (from <= directories.size()) {
        size_t to = directories.find(':', from);
        if (to == std::string::npos) to = directories.size();
        std::string directory = directories.substr(from, to - from);
        std::string candidate = (directory.empty() ? "." : directory) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
            return candidate;
        from = to + 1;
    }
    return {};
}

FfmpegChild::~FfmpegChild() {
    if (child_ > 0) finish();
}

Result<void> FfmpegChild::start(const std::string& ffmpeg, std::vector<std::string> args,
                                const std::string& side_input, Progress progress) {
    Pipe input, side, report;
    HOST_TRY(input.open());
    if (!side_input.empty()) HOST_TRY(side.open());
    if (progress) HOST_TRY(report.open());
    std::vector<std::string> command = {ffmpeg};
    if (progress) command.insert(command.end(), {"-nostats", "-progress", "pipe:4"});
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) become_ffmpeg(argv.data(), input.read, side.read, report.write);
    if (child < 0)
        return Fault{{}, std::string("record: cannot start ffmpeg: ") + std::strerror(errno)};
    child_ = child;
    input_ = input.take_write();
    // A child that ends early must show as a failed write, not end this process.
    previous_pipe_handler_ = ::signal(SIGPIPE, SIG_IGN);
    if (side.write >= 0) {
        // Small enough for the pipe to hold it all, so this never waits for ffmpeg.
        if (!write_all(side.write, side_input.data(), side_input.size())) stopped_ = true;
    }
    if (report.read >= 0) {
        progress_reader_ = std::thread([fd = report.take_read(), progress = std::move(progress)] {
            read_progress(fd, progress);
        });
    }
    return done();
}

bool FfmpegChild::write(const void* data, size_t size) {
    if (!stopped_ && !write_all(input_, data, size)) stopped_ = true;
    return !stopped_;
}

int FfmpegChild::finish() {
    Pipe::close_fd(input_);
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    ::signal(SIGPIPE, previous_pipe_handler_);
    if (progress_reader_.joinable()) progress_reader_.join();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace host
