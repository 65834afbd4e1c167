// play: the intro for a person, with the front end chosen on the command line.
#include <map>

#include "host/common/player_keys.h"
#include "host/play/play.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"
#include "host/tool/mod_files.h"

namespace host {

// Binds each option to a field of one shared Flags. The callback, run after parsing, turns those
// fields into the PlayOptions that play_intro takes.
void add_play_command(CLI::App& app) {
    // Options that map straight onto PlayOptions are bound inside it. The others stand apart
    // because the callback has to translate them.
    struct Flags {
        DataOptions data;
        bool window = false;
        bool terminal = false;
        bool headless = false;
        bool no_osd = false;
        PlayOptions options;
    };
    // Parsing happens after this function has returned, while the options still write into these
    // fields. The callback's copy of the pointer keeps them alive until then.
    auto flags = std::make_shared<Flags>();
    auto* command = app.add_subcommand(
        "play",
        "Play the intro in real time: in a window when there is a display, else in the\n"
        "terminal, else without showing it; a key ends the final wait");
    add_data_option(*command, flags->data);
    add_texts_option(*command, flags->data);
    auto* window = command->add_flag("--window", flags->window, "show it in a window");
    auto* terminal = command->add_flag("--terminal", flags->terminal, "show it in this terminal");
    auto* headless = command->add_flag("--headless", flags->headless, "show nothing");
    // No two of the three can be given together, so at most one of the callback's front end
    // assignments takes effect.
    window->excludes(terminal, headless);
    terminal->excludes(window, headless);
    headless->excludes(window, terminal);
    command->add_flag("--fullscreen", flags->options.window.fullscreen,
                      "open the window full screen (Alt+Enter or F11 switch)");
    command->add_flag("--integer-scale", flags->options.window.integer_scale,
                      "show every screen row as a whole number of the window's rows, the width "
                      "at 4:3");
    add_choice_option<Scaling>(
        *command, "--scaling", flags->options.window.scaling,
        "sharp: each pixel unblended but for the window pixel across its edge (default; "
        "--integer-scale for rows all alike); nearest: nearest neighbour; crt: sharp with "
        "scanlines and a mask",
        {{"sharp", Scaling::Sharp}, {"nearest", Scaling::Nearest}, {"crt", Scaling::Crt}});
    command->add_flag("--subtitles", flags->options.window.show.subtitles,
                      "show the captions' meanings in English (S switches them)");
    command->add_flag("--no-osd", flags->no_osd,
                      "show no on-screen display, controls overlay or hint");
    command
        ->add_option("--screenshots", flags->options.window.screenshots,
                     "where F12 saves (default: your pictures directory)")
        ->type_name("DIR");
    command->footer(controls_paragraph());
    // Kept in a variable because --from and --watch, declared below, both exclude it: a clock that
    // never waits has no real time to start within or to watch files in.
    auto* virtual_clock = command->add_flag("--virtual-clock", flags->options.virtual_clock,
                                            "let every wait end at once (for previews and tests)");
    add_moment_option(*command, "--from", flags->options.from_seconds,
                      "start this many seconds into the presentation, what comes before drawn "
                      "at once")
        ->excludes(virtual_clock);
    command
        ->add_flag("--watch", flags->options.watch,
                   "when a data file (or the --texts file) changes, check it and play it from "
                   "the same moment; a fault is printed and the data before plays on")
        ->excludes(virtual_clock);
    command->callback([flags] {
        // The data is checked before the texts are put to use, and both before anything is played.
        require_data(flags->data);
        if (auto texts = use_texts(flags->data); !texts) exit_with(fail(texts.fault()));
        // A copy, so the parsed flags stay as the command line left them for the reload function,
        // which reads them again later.
        PlayOptions options = flags->options;
        options.program = "intro-tool play";
        options.controls = true;
        // The flag says what to leave out and the option what to show, hence the negation.
        options.window.show.osd = !flags->no_osd;
        options.data_directories = flags->data.directories;
        options.verbose = flags->data.verbose;
        // A file named with --texts is the only one listed. Without it each data directory adds
        // one path, in the order given, so two directories give two paths. Whether a file exists
        // there is not looked at here.
        if (!flags->data.texts.empty()) {
            options.texts_files.emplace_back(flags->data.texts);
        } else {
            for (const auto& directory : flags->data.directories)
                options.texts_files.push_back(directory / TEXTS_NAME);
        }
        // Holds the shared flags itself, so it can be called for as long as the options live. It
        // sends its messages to the stream it is given.
        options.reload_texts = [flags](std::ostream& err) { return use_texts(flags->data, err); };
        // With none of the three flags, front_end keeps the default that PlayOptions gives it, and
        // the choice is left to play_intro.
        if (flags->window) options.front_end = FrontEnd::Window;
        if (flags->terminal) options.front_end = FrontEnd::Terminal;
        if (flags->headless) options.front_end = FrontEnd::Headless;
        exit_with(play_intro(options));
    });
}

}  // namespace host
