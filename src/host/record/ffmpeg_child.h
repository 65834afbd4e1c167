// An ffmpeg child process that makes a file out of what it is fed: frames on its
// standard input, a small text (subtitles) on file descriptor 3 that it reads whole
// before the frames, and, on request, its progress back on descriptor 4.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/formats/result.h"

namespace host {

// The full path of `program` on $PATH, or empty.
std::string find_on_path(const std::string& program);

class FfmpegChild {
  public:
    // Called from another thread with the number of frames ffmpeg has written.
    using Progress = std::function<void(long frames)>;

    FfmpegChild() = default;
    ~FfmpegChild();
    FfmpegChild(const FfmpegChild&) = delete;
    FfmpegChild& operator=(const FfmpegChild&) = delete;

    // Runs `ffmpeg` (a path) with `args`; `side_input` goes to its descriptor 3 (none
    // when empty), which the arguments must name as "pipe:3". With `progress`, the
    // arguments get "-progress pipe:4". The fault when it cannot start.
    Result<void> start(const std::string& ffmpeg, std::vector<std::string> args,
                       const std::string& side_input, Progress progress);
    // All of the bytes to its standard input; false once it has stopped reading.
    bool write(const void* data, size_t size);
    // Ends its input and waits for it: its exit status, or 128 + the signal that
    // ended it.
    int finish();

  private:
    pid_t child_ = -1;
    int input_ = -1;
    std::thread progress_reader_;
    bool stopped_ = false;
    void (*previous_pipe_handler_)(int) = nullptr;
};

}  // namespace host
