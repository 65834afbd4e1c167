// The intro itself: reads its thirteen files from the current directory (or, when it
// holds none, the default data installed with it), plays in real time and ends after
// the first key. It takes no command line: --help and
// --version alone say what it is without playing, and any other argument is ignored.
#include <iostream>
#include <string_view>

#include "host/common/version.h"
#include "host/play/data_search.h"
#include "host/play/play.h"

int main(int argc, char** argv) {
    const std::string_view word = argc > 1 ? argv[1] : "";
    if (argc == 2 && word == "--version") {
        std::cout << host::version_text("intro") << "\n";
        return std::cout.flush() ? 0 : 1;
    }
    if (argc == 2 && (word == "--help" || word == "-h")) {
        std::cout << "Usage: intro\n"
                     "Plays the intro in real time from opfont.fnt and the twelve pictures in the\n"
                     "current directory, or the installed default data when it holds none: in\n"
                     "a window when there is a display, else in the terminal, else without\n"
                     "showing it. A key ends the final wait.\n"
                     "intro-tool play has the options (--fullscreen, --from, --data...).\n"
                     "\n"
                     "  -h,--help    print this help and exit\n"
                     "  --version    print the version and exit\n";
        return std::cout.flush() ? 0 : 1;
    }
    // One line for no data at all, rather than a fault for each of the thirteen files.
    if (const auto places = host::places_without_data()) {
        std::cerr << "intro: no data found in " << *places
                  << "; put opfont.fnt and the twelve pictures in the current directory\n";
        return 1;
    }
    host::PlayOptions options;
    options.data_directories = host::default_data_directories();
    return host::play_intro(options);
}
