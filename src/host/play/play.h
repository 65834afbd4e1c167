// Playing the intro for a person: in a window when there is a display, else in the
// terminal when standard output is one, else without showing it.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/formats/result.h"
#include "host/window/window_host.h"

namespace host {

enum class FrontEnd { Automatic, Window, Terminal, Headless };

struct PlayOptions {
    // The program's name, which begins each message it prints: "intro", "intro-tool play".
    std::string program = "intro";
    FrontEnd front_end = FrontEnd::Automatic;
    WindowOptions window;
    // The player's controls (pause, seek, subtitles...) in the window and the terminal;
    // without them every key but the window's own goes to the program.
    bool controls = false;
    // Every wait ends at once instead of taking its real time.
    bool virtual_clock = false;
    // Seconds into the presentation at which real time begins: what comes before is
    // drawn as fast as it can be.
    double from_seconds = 0;
    // Each data file is read from the first of these that has it.
    std::vector<std::filesystem::path> data_directories{"."};
    // Says on standard error which directory each data file comes from.
    bool verbose = false;
    // Reloads the data when a file changes, and goes on at the same moment; when
    // one of `texts_files` changes too, `reload_texts` puts the texts in place (saying
    // any note on the stream it is given).
    bool watch = false;
    std::vector<std::filesystem::path> texts_files;
    std::function<Result<void, Faults>(std::ostream&)> reload_texts;
};

// Plays the whole intro, up to and including the final key; returns the exit status.
int play_intro(const PlayOptions& options);

}  // namespace host
