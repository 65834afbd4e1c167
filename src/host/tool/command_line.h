// The tool's command lines: how a command ends, its usage errors, and the arguments and
// options several commands take (files by extension, moments, steps, choices).
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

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
// The usage error that a trace of `steps` lines, numbered from 0, has no line `step`.
[[noreturn]] void no_such_step(long steps, long step);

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

}  // namespace host
