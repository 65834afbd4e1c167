#include "host/headless/headless_host.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/common/terminal_mode.h"
#include "host/formats/ending_signals.h"

namespace host {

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
    // While the final wait lasts, a terminal on standard input hands over each key as
    // it is typed; its settings come back afterwards, and when a signal ends the program
    // meanwhile.
    TerminalMode keys(input_fd_, TerminalMode::KeysOnly{ENDING_SIGNALS});
    keys.take_over();
    collect_input(machine, -1);
}

}  // namespace host
