#include "host/record/frame_recorder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>

#include "host/common/presentation.h"
#include "host/formats/output_file.h"
#include "host/formats/png_file.h"
#include "host/record/gif_recorder.h"

namespace host {

namespace {

using machine::Cycles;

Cycles window_end(const FrameWindow& window) {
    return window.to_seconds ? machine::seconds_to_cycles(*window.to_seconds)
                             : std::numeric_limits<Cycles>::max();
}

// Plays the loaded presentation with `sampler` as the machine's host; false after
// printing why it could not.
bool play_sampled(machine::Machine& machine, FrameSampler& sampler, double from_seconds,
                  std::ostream& err) {
    machine.set_host(&sampler);
    play_to_last_frame();
    if (machine::seconds_to_cycles(from_seconds) >= machine.now()) {
        print_window_past_end(err, from_seconds, machine.now());
        return false;
    }
    sampler.finish(machine);
    return true;
}

}  // namespace

FrameSampler::FrameSampler(Cycles from, Cycles to, int scale, Sink sink)
    : from_(from), to_(to), scale_(scale), sink_(std::move(sink)) {}

Cycles FrameSampler::moment(long frame) const {
    return from_ + frame * machine::PIT_HZ / RECORD_FRAMES_PER_SECOND;
}

void FrameSampler::hand_over(const machine::Machine& machine) {
    if (!stopped_) {
        machine::render_screen(machine.vga(), *frame_);
        if (scale_ == 1) {
            stopped_ = !sink_(*frame_);
        } else {
            scale_frame(*frame_, scale_, scaled_);
            stopped_ = !sink_(scaled_);
        }
    }
    ++frames_;
}

void FrameSampler::idle(machine::Machine& machine, Cycles deadline) {
    while (!stopped_ && moment(frames_) < std::min(deadline, to_)) hand_over(machine);
    machine.clock().idle_until(deadline);
}

void FrameSampler::finish(const machine::Machine& machine) {
    if (to_ >= machine.now() && moment(frames_) >= machine.now()) hand_over(machine);
}

void scale_frame(std::span<const uint32_t> frame, int scale, std::vector<uint32_t>& out) {
    const int width = machine::SCREEN_WIDTH * scale;
    out.resize(static_cast<size_t>(width) * machine::SCREEN_HEIGHT * scale);
    uint32_t* to = out.data();
    for (int y = 0; y < machine::SCREEN_HEIGHT; ++y) {
        uint32_t* first = to;
        for (int x = 0; x < machine::SCREEN_WIDTH; ++x)
            to = std::fill_n(to, scale, frame[static_cast<size_t>(y) * machine::SCREEN_WIDTH + x]);
        for (int copy = 1; copy < scale; ++copy) to = std::copy_n(first, width, to);
    }
}

std::optional<long> record_png_frames(machine::Machine& machine, const std::string& directory,
                                      const std::string& stem, const FrameWindow& window,
                                      std::ostream& err) {
    // Bad data must leave the file system as it was.
    if (!load_presentation(err)) return std::nullopt;
    std::error_code failure;
    std::filesystem::create_directories(directory, failure);
    if (failure) {
        err << directory << ": cannot be made: " << failure.message() << "\n";
        return std::nullopt;
    }
    const int width = machine::SCREEN_WIDTH * window.scale;
    const int height = machine::SCREEN_HEIGHT * window.scale;
    long number = 0;
    std::string error;
    std::string failed_path;
    FrameSampler sampler(machine::seconds_to_cycles(window.from_seconds), window_end(window),
                         window.scale, [&](std::span<const uint32_t> pixels) {
                             char name[32];
                             std::snprintf(name, sizeof name, "-%05ld.png", number++);
                             std::string path =
                                 (std::filesystem::path(directory) / (stem + name)).string();
                             if (write_rgba_png(path, width, height, pixels, error,
                                                {Existing::Replace, Durability::Unsynced}))
                                 return true;
                             failed_path = path;
                             return false;
                         });
    if (!play_sampled(machine, sampler, window.from_seconds, err)) return std::nullopt;
    if (sampler.stopped()) {
        err << failed_path << ": cannot be written: " << error << "\n";
        return std::nullopt;
    }
    return sampler.frames();
}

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

std::optional<long> record_video(machine::Machine& machine, const std::string& ffmpeg,
                                 const std::string& path, const FrameWindow& window,
                                 std::ostream& err) {
    // ffmpeg writes the temporary, which keeps the target's extension so that it picks
    // the container; the target is replaced only by a complete video.
    std::string error;
    auto file = OutputFile::create(path, error);
    if (!file) {
        err << path << ": cannot be written: " << error << "\n";
        return std::nullopt;
    }
    if (!load_presentation(err)) return std::nullopt;
    const std::string size = std::to_string(machine::SCREEN_WIDTH * window.scale) + "x" +
                             std::to_string(machine::SCREEN_HEIGHT * window.scale);
    const std::string rate = std::to_string(RECORD_FRAMES_PER_SECOND);
    // A file all the same when its name starts with '-' or names a protocol, such as
    // pipe:1 or http://.
    const std::string output = "file:" + file->temporary();
    std::vector<std::string> args = {ffmpeg, "-loglevel", "error", "-y"};
    // Raw frames on standard input,
    args.insert(args.end(), {"-f", "rawvideo", "-pix_fmt", "rgba", "-video_size", size,
                             "-framerate", rate, "-i", "-"});
    // each pixel 5/6 as wide as high, so that players show the screen at 4:3.
    args.insert(args.end(), {"-vf", "setsar=5/6", "-pix_fmt", "yuv420p", output});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
        err << "record: cannot start ffmpeg: " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe_ends[0], STDIN_FILENO);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe_ends[0]);
    if (child < 0) {
        ::close(pipe_ends[1]);
        err << "record: cannot start ffmpeg: " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    // A child that ends early must show as a failed write, not end this process.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    const int fd = pipe_ends[1];
    FrameSampler sampler(machine::seconds_to_cycles(window.from_seconds), window_end(window),
                         window.scale, [fd](std::span<const uint32_t> pixels) {
                             return write_all(fd, pixels.data(), pixels.size_bytes());
                         });
    const bool played = play_sampled(machine, sampler, window.from_seconds, err);
    ::close(fd);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
    if (!played) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        err << "record: ffmpeg could not write " << path << " (exit status "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) << ")\n";
        return std::nullopt;
    }
    if (sampler.stopped()) {
        err << "record: ffmpeg stopped reading the frames for " << path << "\n";
        return std::nullopt;
    }
    if (!file->commit(error)) {
        err << path << ": cannot be written: " << error << "\n";
        return std::nullopt;
    }
    return sampler.frames();
}

}  // namespace host
