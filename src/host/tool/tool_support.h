// What the tool's commands share: the --data option, a virtual machine bound to the
// platform operations, a capture of the screen at one moment, PNG output.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/presentation.h"
#include "host/formats/output_file.h"
#include "machine/machine.h"
#include "machine/render.h"

namespace host {

// Prints "PATH: MESSAGE" as the one line of a fault; returns the exit status 1.
inline int fail(const std::string& path, const std::string& message) {
    std::cerr << path << ": " << message << "\n";
    return 1;
}

// Refuses, before any work, an output that is not a regular file; false after saying so.
inline bool output_allowed(const std::string& path) {
    if (auto fault = output_target_fault(path)) {
        fail(path, "cannot be written: " + *fault);
        return false;
    }
    return true;
}

// Ends a command with that exit status.
[[noreturn]] inline void exit_with(int status) {
    if (status != 0) throw CLI::RuntimeError(status);
    throw CLI::Success();
}

// Where a command reads the thirteen data files from.
struct DataOptions {
    // Each file from the first that has it; none means the current directory.
    std::vector<std::filesystem::path> directories;
    // Say on standard error which directory each file comes from.
    bool verbose = false;
};

enum class Verbose { Offered, NotOffered };

inline void add_data_option(CLI::App& command, DataOptions& data,
                            Verbose verbose = Verbose::Offered) {
    command
        .add_option("--data", data.directories,
                    "a directory of data files (default: the current one); given again, each\n"
                    "file is read from the first that has it, so a mod can sit over the defaults")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory);
    if (verbose == Verbose::Offered)
        command.add_flag("--verbose", data.verbose,
                         "say which directory each data file comes from");
}

// The directories as one name: "mod over data".
inline std::string describe_directories(const DataOptions& data) {
    if (data.directories.empty()) return ".";
    std::string text;
    for (const auto& directory : data.directories)
        text += (text.empty() ? "" : " over ") + directory.string();
    return text;
}

// A virtual machine on the data directories, bound to the platform operations.
struct Session {
    explicit Session(const DataOptions& data) : machine(machine::Machine::virtual_machine()) {
        machine->set_data_directories(data.directories);
        if (data.verbose) print_data_sources(std::cerr, *machine);
        bound.emplace(*machine);
    }
    explicit Session(const std::filesystem::path& directory)
        : Session(DataOptions{{directory}, false}) {}
    std::unique_ptr<machine::Machine> machine;
    std::optional<machine::BoundMachine> bound;
};

// Keeps the screen as it is at each of some moments of the virtual clock.
class MomentCapture final : public machine::Host {
  public:
    explicit MomentCapture(std::vector<machine::Cycles> moments)
        : moments_(std::move(moments)), frames_(moments_.size()) {}
    void idle(machine::Machine& machine, machine::Cycles deadline) override {
        for (size_t i = 0; i < moments_.size(); ++i) {
            if (!frames_[i] && machine.now() <= moments_[i] && moments_[i] < deadline)
                capture(machine, i);
        }
        machine.clock().idle_until(deadline);
    }
    // Moments after the presentation's end show its last frame.
    void capture_rest(const machine::Machine& machine) {
        for (size_t i = 0; i < moments_.size(); ++i) {
            if (!frames_[i]) capture(machine, i);
        }
    }
    const machine::Frame& frame(size_t i = 0) const { return *frames_[i]; }

  private:
    void capture(const machine::Machine& machine, size_t i) {
        frames_[i] = std::make_unique<machine::Frame>();
        machine::render_screen(machine.vga(), *frames_[i]);
    }
    std::vector<machine::Cycles> moments_;
    std::vector<std::unique_ptr<machine::Frame>> frames_;
};

// Writes a 320x200 screen; false after printing why it could not.
bool save_screen_png(const machine::Frame& frame, const std::string& path);

void add_trace_command(CLI::App& app);
void add_snapshot_command(CLI::App& app);
void add_texts_command(CLI::App& app);
void add_check_command(CLI::App& app);
void add_scr2png_command(CLI::App& app);
void add_png2scr_command(CLI::App& app);
void add_font_command(CLI::App& app);
void add_contact_sheet_command(CLI::App& app);
void add_play_command(CLI::App& app);
void add_record_command(CLI::App& app);

}  // namespace host
