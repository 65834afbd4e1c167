// Where a command reads its data from (--data, --verbose, --texts), and a virtual machine
// on it, bound to the platform operations.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/presentation.h"
#include "host/formats/result.h"
#include "host/formats/texts_file.h"
#include "host/play/data_search.h"
#include "machine/machine.h"

namespace host {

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

// Puts the texts of texts_source in place, when there is one, saying on `notes` where
// they come from with --verbose; when they have faults, changes nothing.
[[nodiscard]] Result<void, Faults> use_texts(const DataOptions& data,
                                             std::ostream& notes = std::cerr);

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

}  // namespace host
