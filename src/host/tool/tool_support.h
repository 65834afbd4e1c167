// What the tool's commands share: the --data option, a virtual machine bound to the
// platform operations, a capture of the screen at one moment, PNG output.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/player_display.h"
#include "host/common/presentation.h"
#include "host/formats/output_file.h"
#include "host/formats/texts_file.h"
#include "host/play/data_search.h"
#include "host/record/record_window.h"
#include "machine/machine.h"
#include "machine/render.h"

namespace host {

// Prints "PATH: MESSAGE" as the one line of a fault; returns the exit status 1.
inline int fail(const std::string& path, const std::string& message) {
    std::cerr << path << ": " << message << "\n";
    return 1;
}
inline int fail(const Fault& fault) {
    std::cerr << fault << "\n";
    return 1;
}

// What to say of a palette name that names none.
inline std::string unknown_palette_message(const std::string& name) {
    return "there is no palette \"" + name +
           "\"; try scene1_palettes[0] to [7], scene2_palette, scene3_palettes[0] to [9], "
           "scene4_palette or scene5_palette";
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

// A command called in a way it cannot be run. main prints it, as every fault CLI11 finds
// in a command line, as one line naming the command with a hint to its --help, and
// exits with status 2.
class UsageError : public CLI::ParseError {
  public:
    explicit UsageError(const std::string& message) : CLI::ParseError(message, 2) {}
};
[[noreturn]] inline void usage_error(const std::string& message) {
    throw UsageError(message);
}

// The exit status for `error`, after printing it: its help, its version, or the one
// line of a usage error (status 2) naming the deepest command `app` had reached.
int report_parse_error(const CLI::App& app, const CLI::ParseError& error);
// A usage error when argv names a command that does not exist, before CLI11 sees it:
// "'bogus' is not a command; the commands are ...".
void refuse_unknown_commands(const CLI::App& app, int argc, const char* const* argv);

// Help that fits 80 columns: every description is wrapped to the space beside its name.
std::shared_ptr<CLI::FormatterBase> wrapping_formatter();

// The file extensions of an argument, for completions and man pages, travel in its
// type name: "FILE.png", "FILE.gif|mp4|png", "DIR", "FILE".
std::vector<std::string> type_extensions(const std::string& type_name);
// A file argument read by the command; `extension` (".scr") is what completions offer.
CLI::Option* add_input_argument(CLI::App& command, const std::string& name, std::string& path,
                                const std::string& description, const std::string& extension);
// A file the command writes, in the format its extension names: a name ending in none
// of `extensions` (".png") is a usage error.
CLI::Option* add_output_argument(CLI::App& command, const std::string& name, std::string& path,
                                 const std::string& description,
                                 const std::vector<std::string>& extensions);
// The lower-case extension of a path, with its dot: ".png".
std::string extension_of(const std::string& path);

// A moment of the presentation in seconds: a usage error unless it is a number from 0
// to the presentation's length, the error naming that length.
CLI::Option* add_moment_option(CLI::App& command, const std::string& name, double& seconds,
                               const std::string& description);
CLI::Option* add_moment_option(CLI::App& command, const std::string& name,
                               std::optional<double>& seconds, const std::string& description);

// --step N: a trace line's number, from 0 (its end checked once the trace is known).
CLI::Option* add_step_option(CLI::App& command, std::optional<long>& step,
                             const std::string& description);
// Says that a trace of `steps` lines has no line `step`; returns the exit status 1.
int no_such_step(const std::string& command, long steps, long step);

// An option that takes one of a few names. The names are its type name
// ("sharp|nearest|crt"), which the help, the manual pages and the shells' completions
// show and offer; anything else, another case included, is a usage error in the same
// words ("--scaling: sharp, nearest or crt, not foo").
CLI::Option* take_only_names(CLI::Option* option, const std::vector<std::string>& names);
// The names of a type name that lists them, as take_only_names writes it; none for
// another type (a file, a number).
std::vector<std::string> type_choices(const std::string& type_name);

// A choice option whose names stand for values: `target` takes the value of the name.
template <typename T>
CLI::Option* add_choice_option(CLI::App& command, const std::string& name, T& target,
                               const std::string& description,
                               const std::vector<std::pair<std::string, T>>& choices) {
    std::vector<std::string> names;
    for (const auto& choice : choices) names.push_back(choice.first);
    return take_only_names(command.add_option_function<std::string>(
                               name,
                               [&target, choices](const std::string& value) {
                                   for (const auto& [choice, meaning] : choices) {
                                       if (choice == value) target = meaning;
                                   }
                               },
                               description),
                           names);
}

// The check of --data: a path that is not a directory is one line and exit status 1,
// a fault in the data as a missing file is.
std::string data_directory_fault(const std::string& path);

// Where a command reads the thirteen data files from.
struct DataOptions {
    // Each file from the first that has it; none means the current directory.
    std::vector<std::filesystem::path> directories;
    // Say on standard error which directory each file comes from.
    bool verbose = false;
    // Texts to show in place of the built-in ones, for commands that offer --texts.
    std::string texts;
    // Without --data, where it looked when no place held any data file.
    std::optional<std::string> looked_in;
};

// Ends the command with one message, status 1, when there was no --data and no data
// was found where it looked, rather than a fault for each of the thirteen files.
inline void require_data(const DataOptions& data) {
    if (!data.looked_in) return;
    std::cerr << "intro-tool: no data found in " << *data.looked_in
              << "; give the directory of opfont.fnt and the twelve pictures with --data DIR\n";
    throw CLI::RuntimeError(1);
}

inline void add_texts_option(CLI::App& command, DataOptions& data) {
    command
        .add_option("--texts", data.texts,
                    "texts to show in place of the built-in ones, as a JSON object of name ->\n"
                    "text in the form `texts` prints (all eight or some); default: texts.json\n"
                    "of the data directories, when one holds it")
        ->type_name("FILE.json");
}

// The texts file a command shows: the one --texts gives, else texts.json from the
// first data directory that has one, else none ("").
std::string texts_source(const DataOptions& data);

// Puts the texts of texts_source in place, when there is one; false after printing one
// line per fault on `err`. Saying where they come from with --verbose.
bool use_texts(const DataOptions& data, std::ostream& err = std::cerr);

enum class Verbose { Offered, NotOffered };

inline void add_data_option(CLI::App& command, DataOptions& data,
                            Verbose verbose = Verbose::Offered) {
    command
        .add_option("--data", data.directories,
                    "a directory of data files (default: the current one when it holds any,\n"
                    "else the installed default data); given again, each file is read from the\n"
                    "first that has it, so a mod can sit over the defaults")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("DIR")
        ->check(data_directory_fault, "", "directory");
    if (verbose == Verbose::Offered)
        command.add_flag("--verbose", data.verbose,
                         "say which directory each data file comes from");
    command.parse_complete_callback([&data] {
        if (!data.directories.empty()) return;
        data.directories = default_data_directories();
        data.looked_in = places_without_data();
    });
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
        require_data(data);
        machine->set_data_directories(data.directories);
        if (data.verbose) print_data_sources(std::cerr, *machine);
        bound.emplace(*machine);
    }
    explicit Session(const std::filesystem::path& directory)
        : Session(DataOptions{{directory}, false, {}, {}}) {}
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

// Writes the screen at `size`; false after printing why it could not.
[[nodiscard]] bool save_screen_png(const machine::Frame& frame, const std::string& path,
                                   OutputSize size = {machine::SCREEN_WIDTH,
                                                      machine::SCREEN_HEIGHT});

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
void add_unpack_command(CLI::App& app);
void add_pack_command(CLI::App& app);
void add_why_command(CLI::App& app);

}  // namespace host
