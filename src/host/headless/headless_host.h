// Plays the machine in real time without showing it: the clock sleeps through every
// wait, and bytes arriving on standard input become keys of the type-ahead buffer.
// The end of standard input ends the final wait as a key would.
#pragma once

#include "machine/machine.h"

namespace host {

class HeadlessHost final : public machine::Host {
  public:
    explicit HeadlessHost(int input_fd = 0) : input_fd_(input_fd) {}
    void idle(machine::Machine& machine, machine::Cycles deadline) override;
    void await_key(machine::Machine& machine) override;

  private:
    // Waits up to `timeout_ms` (-1: no limit) for input and buffers what came.
    void collect_input(machine::Machine& machine, int timeout_ms);
    int input_fd_;
};

}  // namespace host
