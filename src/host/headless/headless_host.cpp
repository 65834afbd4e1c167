#include "host/headless/headless_host.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "host/formats/ending_signals.h"

namespace host {

namespace {

// While the final wait lasts, a terminal on standard input hands over each key as it is
// typed (no line to finish with Enter, no echo); its settings come back afterwards, and
// when a signal ends the program meanwhile.
class KeysAsTyped {
  public:
    explicit KeysAsTyped(int fd) {
        if (!isatty(fd) || tcgetattr(fd, &saved_) != 0) return;
        termios keys = saved_;
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        fd_ = fd;
        struct sigaction action {};
        action.sa_handler = give_back_and_end;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < ENDING_SIGNALS.size(); ++i)
            sigaction(ENDING_SIGNALS[i], &action, &old_[i]);
        tcsetattr(fd, TCSANOW, &keys);
    }
    ~KeysAsTyped() {
        if (fd_ < 0) return;
        tcsetattr(fd_, TCSANOW, &saved_);
        for (size_t i = 0; i < ENDING_SIGNALS.size(); ++i)
            sigaction(ENDING_SIGNALS[i], &old_[i], nullptr);
        fd_ = -1;
    }
    KeysAsTyped(const KeysAsTyped&) = delete;
    KeysAsTyped& operator=(const KeysAsTyped&) = delete;

  private:
    static void give_back_and_end(int signal_number) {
        tcsetattr(fd_, TCSANOW, &saved_);
        std::signal(signal_number, SIG_DFL);
        raise(signal_number);
    }

    static inline int fd_ = -1;
    static inline termios saved_{};
    std::array<struct sigaction, ENDING_SIGNALS.size()> old_{};
};

}  // namespace

void HeadlessHost::collect_input(machine::Machine& machine, int timeout_ms) {
    machine::Keyboard& keyboard = machine.keyboard();
    if (keyboard.input_ended()) {
        if (timeout_ms > 0) poll(nullptr, 0, timeout_ms);
        return;
    }
    pollfd fd{input_fd_, POLLIN, 0};
    int ready = poll(&fd, 1, timeout_ms);
    if (ready <= 0) return;
    uint8_t bytes[64];
    ssize_t got = read(input_fd_, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
        keyboard.end_input();
        return;
    }
    for (ssize_t i = 0; i < got; ++i) keyboard.press_character(bytes[i]);
}

void HeadlessHost::idle(machine::Machine& machine, machine::Cycles deadline) {
    if (machine.clock().is_virtual()) {
        // Keys typed so far are taken; time itself does not wait for them.
        collect_input(machine, 0);
        machine.clock().idle_until(deadline);
        return;
    }
    for (;;) {
        machine::Cycles left = deadline - machine.now();
        if (left <= 0) return;
        int timeout_ms = static_cast<int>(left * 1000 / machine::PIT_HZ);
        if (timeout_ms == 0) {
            machine.clock().idle_until(deadline);
            return;
        }
        collect_input(machine, timeout_ms);
        // Endless input (`yes |`) is read once a wait while the buffer is full, and
        // dropped, rather than read again and again.
        if (machine.keyboard().full()) {
            const machine::Cycles rest = deadline - machine.now();
            if (rest > 0) poll(nullptr, 0, static_cast<int>(rest * 1000 / machine::PIT_HZ));
            machine.clock().idle_until(deadline);
            return;
        }
    }
}

void HeadlessHost::await_key(machine::Machine& machine) {
    KeysAsTyped keys(input_fd_);
    collect_input(machine, -1);
}

}  // namespace host
