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

bool named_display() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

int run_on(machine::Machine& machine, machine::Host& host) {
    machine.set_host(&host);
    int status = run_intro();
    if (status != 0) std::cerr << fault_lines(load_faults_of(machine));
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

// What every front end plays: a machine holding the data, read once and checked before
// anything is shown, so that every start after it, a seek's or a reload's, plays the
// same bytes whatever becomes of the files.
class Presentation {
  public:
    explicit Presentation(const PlayOptions& options)
        : options_(options), machine_(machine_for(options)) {
        machine_->set_data_directories(options.data_directories);
    }

    [[nodiscard]] Result<void, Faults> read_data() {
        if (options_.verbose) print_data_sources(std::cerr, *machine_);
        auto files = read_sound_data(options_.data_directories);
        if (!files) return std::move(files).fault();
        machine_->hold_files(std::move(*files));
        bound_.emplace(*machine_);
        return {};
    }

    // The player, when the front end offers its controls and they were asked for, or
    // the watch needs its seeks; else null. Every start, and each seek, plays from the
    // start on the virtual clock up to the moment it begins at; with --watch, a change
    // of the data is such a seek, to the moment it has reached.
    Player* player(bool offers_controls) {
        const bool wanted = options_.watch || (offers_controls && options_.controls);
        if (wanted && !options_.virtual_clock) player_.emplace(*machine_, presentation_length());
        // Paused, the files are looked at still, and a change shows at the same moment.
        if (player_ && options_.watch) player_->set_hold_for(WATCH_LOOK_EVERY);
        return player_ ? &*player_ : nullptr;
    }

    // Plays it through `host`, watched for changes of the data when asked for, and
    // says what the watch finds on `messages`; returns the exit status.
    int play_on(machine::Host& host, std::ostream& messages) {
        std::optional<DataWatch> watch;
        if (options_.watch) {
            watch.emplace(host, options_.data_directories,
                          WatchedTexts{options_.texts_files, options_.reload_texts}, messages);
        }
        machine::Host& shown = watch ? static_cast<machine::Host&>(*watch) : host;
        if (!player_) return run_on(*machine_, shown);
        return player_->run(machine::seconds_to_cycles(options_.from_seconds),
                            [&] { return run_on(*machine_, shown); });
    }

  private:
    const PlayOptions& options_;
    std::unique_ptr<machine::Machine> machine_;
    std::optional<machine::BoundMachine> bound_;
    std::optional<Player> player_;
};

// Nothing when no window can be opened and another front end may play instead.
std::optional<int> play_in_window(Presentation& presentation, const PlayOptions& options) {
    auto started = WindowHost::start(options.window);
    if (!started) {
        const std::string& error = started.fault().message;
        if (options.front_end == FrontEnd::Window) {
            std::cerr << options.program << ": no window can be opened: " << error << "\n";
            return 1;
        }
        // A display that was named and does not answer is worth a word; none named is
        // the usual way to the terminal.
        if (named_display()) {
            std::cerr << options.program << ": " << error << "; playing "
                      << (isatty(STDOUT_FILENO) ? "in the terminal" : "without showing it")
                      << " instead\n";
        }
        return std::nullopt;
    }
    WindowHost* window = started->get();
    window->set_player(presentation.player(true));
    return window->run([&] { return presentation.play_on(*window, std::cerr); });
}

int play_in_terminal(Presentation& presentation, const PlayOptions& options) {
    TerminalHost terminal(STDIN_FILENO, STDOUT_FILENO, colour_depth_for(std::getenv("COLORTERM")),
                          options.window.show);
    terminal.set_player(presentation.player(true));
    try {
        return presentation.play_on(terminal, terminal.messages());
    } catch (const ProgramEnded& end) {
        return end.status;
    }
}

int play_headless(Presentation& presentation) {
    HeadlessHost headless;
    presentation.player(false);
    return presentation.play_on(headless, std::cerr);
}

// What makes the options unplayable before anything is read, in one line.
std::optional<std::string> options_fault(const PlayOptions& options) {
    if (!(options.from_seconds >= 0)) return "--from is seconds from the start, never negative";
    if (options.front_end == FrontEnd::Terminal && !isatty(STDOUT_FILENO))
        return "--terminal shows the intro on standard output, which is not a terminal";
    return std::nullopt;
}

}  // namespace

int play_intro(const PlayOptions& options) {
    if (auto fault = options_fault(options)) {
        std::cerr << options.program << ": " << *fault << "\n";
        return 1;
    }
    Presentation presentation(options);
    if (auto read = presentation.read_data(); !read) {
        std::cerr << fault_lines(read.fault());
        return 1;
    }
    FrontEnd front_end = options.front_end;
    if (front_end == FrontEnd::Automatic || front_end == FrontEnd::Window) {
        if (auto status = play_in_window(presentation, options)) return *status;
        front_end = isatty(STDOUT_FILENO) ? FrontEnd::Terminal : FrontEnd::Headless;
    }
    if (front_end == FrontEnd::Terminal) return play_in_terminal(presentation, options);
    return play_headless(presentation);
}

}  // namespace host
