// What the tool's commands share: the --data option, a virtual machine bound to the
// platform operations, a capture of the screen at one moment, PNG output.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>

#include "machine/machine.h"
#include "machine/render.h"

namespace host {

// Ends a command with that exit status.
[[noreturn]] inline void exit_with(int status) {
    if (status != 0) throw CLI::RuntimeError(status);
    throw CLI::Success();
}

inline void add_data_option(CLI::App& command, std::string& directory) {
    command.add_option("--data", directory, "directory holding opfont.fnt and the twelve pictures")
        ->capture_default_str();
}

// A virtual machine on the data directory, bound to the platform operations.
struct Session {
    explicit Session(const std::string& directory) : machine(machine::Machine::virtual_machine()) {
        machine->set_data_directory(directory);
        bound.emplace(*machine);
    }
    std::unique_ptr<machine::Machine> machine;
    std::optional<machine::BoundMachine> bound;
};

// Keeps the screen as it is at one moment of the virtual clock.
class MomentCapture final : public machine::Host {
  public:
    explicit MomentCapture(machine::Cycles at) : at_(at) {}
    void idle(machine::Machine& machine, machine::Cycles deadline) override {
        if (!frame_ && machine.now() <= at_ && at_ < deadline) capture(machine);
        machine.clock().idle_until(deadline);
    }
    void capture(const machine::Machine& machine) {
        frame_ = std::make_unique<machine::Frame>();
        machine::render_screen(machine.vga(), *frame_);
    }
    const machine::Frame* frame() const { return frame_.get(); }

  private:
    machine::Cycles at_;
    std::unique_ptr<machine::Frame> frame_;
};

// Writes a 320x200 screen; false after printing why it could not.
bool save_screen_png(const machine::Frame& frame, const std::string& path);

void add_trace_command(CLI::App& app);
void add_snapshot_command(CLI::App& app);
void add_texts_command(CLI::App& app);
void add_check_command(CLI::App& app);
void add_asset_commands(CLI::App& app);
void add_contact_sheet_command(CLI::App& app);
void add_play_command(CLI::App& app);
void add_record_command(CLI::App& app);

}  // namespace host
