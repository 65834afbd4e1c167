// check: whether a data directory can be played, with every fault it has, and what
// will play but not look as meant, as warnings.
#include <iostream>

#include "host/common/presentation.h"
#include "host/formats/output_set.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"
#include "host/tool/data_warnings.h"
#include "system/assets/load_faults.h"

namespace host {

namespace {

// Runs the check in stages and stops at the first that finds a fault: choosing the texts, then
// loading and judging the data. Warnings are gathered only from data without faults. Faults and
// warnings are written to standard error and the closing verdict to standard output, except under
// --strict, where warnings turn it into an error line and status 1.
struct CheckOptions {
    DataOptions data;
    bool strict = false;
};

// Whether the loaded data plays as meant: the loader's faults, else those check adds.
Result<void, Faults> playable(const machine::Machine& machine) {
    HOST_TRY(load_presentation());
    return data_faults(machine);
}

int run_check(const CheckOptions& options) {
    if (auto texts = use_texts(options.data); !texts) return fail(texts.fault());
    Session session(options.data);
    // Noted before the faults are looked for, so leftovers are told even when the check then
    // fails. They are not counted among the warnings and leave the exit status alone, with
    // --strict too.
    for (const auto& directory : session.machine->data_directories())
        note_leftovers(std::cerr, leftovers_in(directory.string()));
    if (auto sound = playable(*session.machine); !sound) return fail(sound.fault());
    const std::vector<DataWarning> warnings = data_warnings(*session.machine);
    for (const DataWarning& warning : warnings)
        std::cerr << Fault{warning.path, "warning: " + warning.message} << "\n";
    const std::string name = describe_directories(options.data);
    if (warnings.empty()) {
        std::cout << name << ": the font and all twelve pictures are usable\n";
        return 0;
    }
    const std::string count = with_commas(static_cast<long long>(warnings.size())) +
                              (warnings.size() == 1 ? " warning" : " warnings");
    if (options.strict) {
        std::cerr << name << ": " << count << ", which --strict counts as faults\n";
        return 1;
    }
    std::cout << name << ": the font and all twelve pictures are usable, with " << count << "\n";
    return 0;
}

}  // namespace

void add_check_command(CLI::App& app) {
    // Shared because the options are filled and read at parse time, after this function has
    // returned: the callback's copy of the pointer keeps alive the struct that --strict is bound
    // to.
    auto options = std::make_shared<CheckOptions>();
    auto* command = app.add_subcommand(
        "check",
        "Check a data directory: every fault (exit status 1; among them a background\n"
        "wider than the view), then warnings of what will play but not look as meant (a\n"
        "short font or blank glyphs the texts use, bytes past what is read, frames that\n"
        "change nothing, colour in scene 1's caption band, backgrounds smaller than the\n"
        "view)");
    add_data_option(*command, options->data);
    add_texts_option(*command, options->data);
    command->add_flag("--strict", options->strict, "count warnings as faults (exit status 1)");
    command->callback([options] { exit_with(run_check(*options)); });
}

}  // namespace host
