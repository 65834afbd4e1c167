// What is made at build time from the commands' definitions: the manual pages and the
// shell completions, and the icons drawn from the default data. A hidden command,
// `intro-tool generate`, writes them.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace host {

// The commands under `command` that a user sees, in the order they were added.
std::vector<const CLI::App*> command_subcommands(const CLI::App& command);
// Its options and positionals, in the order they were added.
std::vector<const CLI::Option*> command_options(const CLI::App& command);
// "-h", "--help": every name of an option.
std::vector<std::string> option_names(const CLI::Option& option);
// Whether an option is followed by a value (--scale 2), unlike a flag (--verbose).
bool takes_value(const CLI::Option& option);

// The roff source of "intro" or "intro-tool"'s page; nothing for another name.
// `data_directory` is where the default data set is installed.
std::optional<std::string> man_page(const CLI::App& app, const std::string& program,
                                    const std::string& data_directory);
// The completion script of "bash", "zsh" or "fish"; nothing for another shell.
std::optional<std::string> completion_script(const CLI::App& app, const std::string& shell);

void add_generate_command(CLI::App& app);

}  // namespace host
