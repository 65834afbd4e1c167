// Turns signals into bytes on a pipe, so that a host can wait for them with its other
// input (poll) instead of acting inside a signal handler. The old dispositions come
// back when the object goes.
#pragma once

#include <csignal>
#include <optional>
#include <span>
#include <vector>

namespace host {

class SignalPipe {
  public:
    explicit SignalPipe(std::span<const int> signals);
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Readable when a signal has come.
    int read_fd() const { return fds_[0]; }
    // The next signal that came, if any; never blocks.
    std::optional<int> take();
    // Wakes a reader of `read_fd` with 0, which `take` reports as no signal.
    void wake();

  private:
    int fds_[2] = {-1, -1};
    struct Saved {
        int signal;
        struct sigaction action;
    };
    std::vector<Saved> saved_;
};

}  // namespace host
