// check: whether a data directory can be played, with every fault it has.
#include <iostream>

#include "host/common/presentation.h"
#include "host/tool/tool_support.h"

namespace host {

namespace {

int run_check(const DataOptions& data) {
    Session session(data);
    if (!load_presentation(std::cerr)) return 1;
    std::cout << describe_directories(data) << ": the font and all twelve pictures are usable\n";
    return 0;
}

}  // namespace

void add_check_command(CLI::App& app) {
    auto data = std::make_shared<DataOptions>();
    auto* command = app.add_subcommand(
        "check", "Check a data directory and report every problem; exit status 1 if there is any");
    add_data_option(*command, *data);
    command->callback([data] { exit_with(run_check(*data)); });
}

}  // namespace host
