/*
 * Handlers write each signal's number as one byte to a non-blocking pipe, and take() reads the
 * bytes back in ordinary code. The write end is a global, so only one SignalPipe can be in use at
 * a time.
 */
#include "host/common/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

// One pipe for the whole process: signal handlers cannot be told which object they
// belong to.
volatile sig_atomic_t pipe_write_fd = -1;

void write_signal(int signal_number) {
    // write may change errno, which the interrupted code could be about to read.
    int saved_errno = errno;
    unsigned char byte = static_cast<unsigned char>(signal_number);
    if (pipe_write_fd >= 0) [[maybe_unused]]
        auto ignored = write(pipe_write_fd, &byte, 1);
    errno = saved_errno;
}

}  // namespace

SignalPipe::SignalPipe(std::span<const int> signals) {
    // Non-blocking at both ends: a full pipe cannot stall a handler, and take() returns at once on
    // an empty one. On failure no handler is installed.
    if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    pipe_write_fd = fds_[1];
    for (int signal_number : signals) {
        struct sigaction action {};
        action.sa_handler = write_signal;
        sigemptyset(&action.sa_mask);
        Saved saved{signal_number, {}};
        if (sigaction(signal_number, &action, &saved.action) == 0) saved_.push_back(saved);
    }
}

SignalPipe::~SignalPipe() {
    // Handlers go before the descriptors close, so none writes to a closed one.
    for (const Saved& saved : saved_) sigaction(saved.signal, &saved.action, nullptr);
    pipe_write_fd = -1;
    if (fds_[0] >= 0) close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
}

std::optional<int> SignalPipe::take() {
    unsigned char byte = 0;
    while (read(fds_[0], &byte, 1) == 1) {
        if (byte != 0) return byte;
    }
    return std::nullopt;
}

void SignalPipe::wake() {
    write_signal(0);
}

}  // namespace host
