#include "host/play/play.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "host/common/player.h"
#include "host/common/presentation.h"
#include "host/common/program_end.h"
#include "host/headless/headless_host.h"
#include "host/play/data_watch.h"
#include "host/terminal/terminal_host.h"
#include "machine/clock.h"
#include "system/intro/run_intro.h"

namespace host {

namespace {

int run_on(machine::Machine& machine, machine::Host& host) {
    machine.set_host(&host);
    int status = run_intro();
    if (status != 0) print_load_faults(std::cerr, machine);
    return status;
}

// With --watch, every change of the data starts the presentation again, at the moment
// it has reached, from the data as it is now.
int run_on(machine::Machine& machine, machine::Host& host, const PlayOptions& options) {
    if (!options.watch) return run_on(machine, host);
    DataWatch watch(host, options.data_directories, {options.texts_file, options.reload_texts},
                    std::cerr);
    Player player(machine, presentation_length());
    return player.run(machine::seconds_to_cycles(options.from_seconds),
                      [&] { return run_on(machine, watch); });
}

std::unique_ptr<machine::Machine> machine_for(const PlayOptions& options) {
    if (options.virtual_clock) return machine::Machine::virtual_machine();
    if (options.from_seconds > 0) {
        return std::make_unique<machine::Machine>(std::make_unique<machine::FastForwardClock>(
            machine::seconds_to_cycles(options.from_seconds)));
    }
    return machine::Machine::real_time_machine();
}

}  // namespace

int play_intro(const PlayOptions& options) {
    if (!(options.from_seconds >= 0)) {
        std::cerr << "play: --from is seconds from the start, never negative\n";
        return 1;
    }
    auto machine = machine_for(options);
    machine->set_data_directories(options.data_directories);
    if (options.verbose) print_data_sources(std::cerr, *machine);
    machine::BoundMachine bound(*machine);

    FrontEnd front_end = options.front_end;
    if (front_end == FrontEnd::Automatic || front_end == FrontEnd::Window) {
        std::string error;
        if (auto window = WindowHost::start(options.window, error)) {
            return window->run([&] { return run_on(*machine, *window, options); });
        }
        if (front_end == FrontEnd::Window) {
            std::cerr << "play: no window can be opened: " << error << "\n";
            return 1;
        }
        front_end = isatty(STDOUT_FILENO) ? FrontEnd::Terminal : FrontEnd::Headless;
    }
    if (front_end == FrontEnd::Terminal) {
        TerminalHost terminal(STDIN_FILENO, STDOUT_FILENO,
                              colour_depth_for(std::getenv("COLORTERM")));
        try {
            return run_on(*machine, terminal, options);
        } catch (const ProgramEnded& end) {
            return end.status;
        }
    }
    HeadlessHost headless;
    return run_on(*machine, headless, options);
}

}  // namespace host
