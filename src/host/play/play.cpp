#include "host/play/play.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "host/common/player.h"
#include "host/common/presentation.h"
#include "host/common/program_end.h"
#include "host/headless/headless_host.h"
#include "host/play/data_watch.h"
#include "host/terminal/terminal_host.h"
#include "machine/player_clock.h"
#include "system/intro/run_intro.h"

namespace host {

namespace {

int run_on(machine::Machine& machine, machine::Host& host) {
    machine.set_host(&host);
    int status = run_intro();
    if (status != 0) print_load_faults(std::cerr, machine);
    return status;
}

std::unique_ptr<machine::Machine> machine_for(const PlayOptions& options) {
    if (options.virtual_clock) return machine::Machine::virtual_machine();
    if (options.from_seconds > 0) {
        return std::make_unique<machine::Machine>(std::make_unique<machine::PlayerClock>(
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
    FrontEnd front_end = options.front_end;
    if (front_end == FrontEnd::Terminal && !isatty(STDOUT_FILENO)) {
        std::cerr << "play: --terminal shows the intro on standard output, which is not a "
                     "terminal\n";
        return 1;
    }
    auto machine = machine_for(options);
    machine->set_data_directories(options.data_directories);
    if (options.verbose) print_data_sources(std::cerr, *machine);
    // Read once and checked before anything is shown; every start after it, a seek's
    // or a reload's, plays the same bytes, whatever becomes of the files.
    auto files = read_sound_data(options.data_directories, std::cerr);
    if (!files) return 1;
    machine->hold_files(std::move(files));
    machine::BoundMachine bound(*machine);

    // The player's controls: every start, and each seek, plays from the start on the
    // virtual clock up to the moment it begins at. With --watch, a change of the data
    // is such a seek, to the moment it has reached.
    std::optional<Player> player;
    auto make_player = [&] {
        if ((options.controls || options.watch) && !options.virtual_clock)
            player.emplace(*machine, presentation_length());
    };
    auto play_on = [&](machine::Host& host, std::ostream& messages) {
        std::optional<DataWatch> watch;
        if (options.watch) {
            watch.emplace(host, options.data_directories,
                          WatchedTexts{options.texts_file, options.reload_texts}, messages);
        }
        machine::Host& shown = watch ? static_cast<machine::Host&>(*watch) : host;
        if (!player) return run_on(*machine, shown);
        return player->run(machine::seconds_to_cycles(options.from_seconds),
                           [&] { return run_on(*machine, shown); });
    };

    if (front_end == FrontEnd::Automatic || front_end == FrontEnd::Window) {
        std::string error;
        if (auto window = WindowHost::start(options.window, error)) {
            make_player();
            if (player) window->set_player(&*player);
            return window->run([&] { return play_on(*window, std::cerr); });
        }
        if (front_end == FrontEnd::Window) {
            std::cerr << "play: no window can be opened: " << error << "\n";
            return 1;
        }
        front_end = isatty(STDOUT_FILENO) ? FrontEnd::Terminal : FrontEnd::Headless;
    }
    if (front_end == FrontEnd::Terminal) {
        TerminalHost terminal(STDIN_FILENO, STDOUT_FILENO,
                              colour_depth_for(std::getenv("COLORTERM")), options.window.show);
        make_player();
        if (player) terminal.set_player(&*player);
        try {
            return play_on(terminal, terminal.messages());
        } catch (const ProgramEnded& end) {
            return end.status;
        }
    }
    HeadlessHost headless;
    if (options.watch) make_player();
    return play_on(headless, std::cerr);
}

}  // namespace host
