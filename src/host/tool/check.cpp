// check: whether a data directory can be played, with every fault it has.
#include <iostream>

#include "host/common/presentation.h"
#include "host/tool/tool_support.h"

namespace host {

namespace {

int run_check(const std::string& directory) {
    Session session(directory);
    if (!load_presentation(std::cerr)) return 1;
    std::cout << directory << ": the font and all twelve pictures are usable\n";
    return 0;
}

}  // namespace

void add_check_command(CLI::App& app) {
    auto directory = std::make_shared<std::string>(".");
    auto* command = app.add_subcommand(
        "check", "Check a data directory and report every problem; exit status 1 if there is any");
    add_data_option(*command, *directory);
    command->callback([directory] { exit_with(run_check(*directory)); });
}

}  // namespace host
